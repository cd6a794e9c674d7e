#pragma once

#include "platform/graphics/geometry.h"
#include "platform/views/screen.h"

class UIViewController;
class UIViewControllerTransitionCoordinator;

/// The orientation a view of this size is drawn in.
UIInterfaceOrientation UIInterfaceOrientationForSize(CGSize size);

/// Tells a controller of a size change that turns the interface, in the older three steps: before the change, inside
/// its animation (after the new layout) and once it has ended. A change that keeps the orientation tells nothing.
void UIForwardInterfaceRotation(UIViewController& controller, CGSize size,
                                UIViewControllerTransitionCoordinator& coordinator);

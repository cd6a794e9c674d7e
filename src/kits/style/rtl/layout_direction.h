#pragma once

#include "platform/graphics/attributed_string.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

/// The direction in which the device's or the region's language is written.
enum class XEJLanguageDirection { kUnknown = 0, kLeftToRight = 1, kRightToLeft = 2 };

/// Whether the interface runs right to left. Decided on first use, for the life of the process.
bool TKVx_XEJUseRTL();
XEJLanguageDirection TKVx_XEJDeviceLanguageDirection();
/// Right in a right-to-left interface, otherwise left.
NSTextAlignment TKVx_XEJNaturalTextAlignment();

/// The direction of the current locale's language, which need not be the interface's.
bool TKVx_XEJIsRegionLanguageDirectionRTL();
XEJLanguageDirection TKVx_XEJRegionLanguageDirection();

/// The search bar mirrors only when it has been switched on and the interface does.
bool XEJCUseSearchBarRTL();
void XEJCSetSearchBarRTL(bool enabled);

// These four mirror whatever the interface's direction is.

constexpr CGRect TKVx_XEJRTLFrame(const CGRect& container, const CGRect& frame) {
  return {{container.maxX() - frame.origin.x - frame.size.width, frame.origin.y}, frame.size};
}
constexpr CGPoint TKVx_XEJRTLPoint(CGPoint point, const CGRect& container) {
  return {container.maxX() - point.x, point.y};
}
constexpr UIEdgeInsets TKVx_XEJFlippedEdgeInsetsForRTL(const UIEdgeInsets& insets) { return insets.mirrored(); }
UIImage XEJFlippedImage(const UIImage& image);

/// Mirrored only in a right-to-left interface.
UIImage XEJImageFlippedForRTL(const UIImage& image);

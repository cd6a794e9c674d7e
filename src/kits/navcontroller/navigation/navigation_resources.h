#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/control_state.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/views/screen.h"
#include "platform/views/view.h"

class UIViewController;

// The pictures, fonts, colours and texts of the kit's navigation bar. The pictures are drawn here; the texts come from
// the bundle "VorbelkitUINavigation.bundle".

inline constexpr char kXUBUINavigationBundleName[] = "VorbelkitUINavigation.bundle";
inline constexpr char TKVx_kXUBUINavigationBackButtonAutomationIdentifier[] =
    "XUBUINavigationBackButtonAutomationIdentifier";

/// No image for a name the bundle does not have.
UIImage uinavigationImageWithResourceName(std::string_view name, const UIColor& tint = {});
UIImage uinavigationImageForFloatingHeader();
UIImage uinavigationImageForSmallNavigationBarBackground();
UIImage uinavigationImageForSmallNavigationBarLandscapeBackground();
UIImage uinavigationImageForLargeNavigationBarBackground();
UIImage uinavigationImageForLargeNavigationBarLandscapeBackground();
UIImage uinavigationImageForNavigationBarBottomShadow();
/// Only the normal state has one; it points the other way in a right-to-left layout.
UIImage uinavigationImageForNavigationBarBackButtonWithState(UIControlState state);
/// The normal and the highlighted states have one.
UIImage uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlState state);
UIFont uinavigationFontForNavigationBarTitle();
UIFont uinavigationFontForNavigationBarLandscapeTitle();
UIFont uinavigationFontForNavigationBarButtonTitle();
UIColor uinavigationColorForViewBackground();
/// What shows under the bar's background: white by day, the bar's dark grey by night.
UIColor uinavigationColorForNavigationBar();
// The bar's colours and pictures have a day and a night look, taken from the appearance they are drawn in.
UIColor uinavigationColorForNavigationBarTitle();
UIColor uinavigationColorForNavigationBarButtonTitle();
/// None for an id outside the string table.
std::optional<std::string> uinavigationStringForId(int id);
std::string uinavigationBackString();

/// Indents every line after the first by two blanks, so that a description nests in another.
std::string TKVx_XUBIndentedDescription(std::string_view description);
/// A list of descriptions as "[", one indented element a line followed by a comma, "]", itself indented.
std::string TKVx_XUBIndentedDescription(const std::vector<std::string>& elements);
/// A list of lists: each inner list is described as a list, not as a text of its own, so that every level of nesting
/// sits two blanks further in than the one around it.
template <std::ranges::input_range Lists>
  requires std::ranges::input_range<std::ranges::range_value_t<Lists>> &&
           (!std::convertible_to<std::ranges::range_value_t<Lists>, std::string_view>)
std::string TKVx_XUBIndentedDescription(const Lists& lists) {
  std::string text = "[\n";
  for (const auto& list : lists) text += "  " + TKVx_XUBIndentedDescription(list) + ",\n";
  return TKVx_XUBIndentedDescription(text + "]");
}

UIInterfaceOrientation TKVx_XUBInferredInterfaceOrientation(const UIViewController& controller);
/// Landscape left when wider than high, else portrait.
UIInterfaceOrientation TKVx_XUBInferredInterfaceOrientationFromTargetSize(CGFloat width, CGFloat height);

/// An overlay view that a navigation state keeps over its content, and how to place it.
struct TKVx_XUBUIOverlay {
  /// Takes the overlay's current frame and the content view's frame; gives the overlay's new frame.
  using LayoutBlock = std::function<CGRect(const CGRect& overlayFrame, const CGRect& viewFrame)>;

  std::shared_ptr<UIView> view;
  LayoutBlock layoutBlock;

  /// Two records are equal when they hold the same view.
  bool operator==(const TKVx_XUBUIOverlay& other) const { return view == other.view; }
};

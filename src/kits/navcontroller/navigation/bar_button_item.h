#pragma once

#include <functional>
#include <memory>
#include <string>

#include "map_framework/components/support/icons.h"
#include "platform/views/controllers/navigation_item.h"

inline constexpr char kXUBBarButtonItemsBundleName[] = "VorbelkitBarButtonItems.bundle";

/// The kit's ready-made bar button item images.
enum class XUBUIBarButtonItemType { kClear = 0 };

/// A bar button item that runs an action when tapped and may ask for extra room around its view.
class TKVx_XUBUIBarButtonItem : public UIBarButtonItem {
 public:
  using Action = std::function<void()>;

  TKVx_XUBUIBarButtonItem() = default;
  TKVx_XUBUIBarButtonItem(const UIImage& image, Action action);
  explicit TKVx_XUBUIBarButtonItem(std::shared_ptr<UIView> customView);

  /// Runs on each tap; an empty action stops that.
  void setAction(Action action);
  UIEdgeInsets layoutInsets;

  // Ready-made items.
  /// A button of the bundle's image for the type, dimmed to 0.6 and to 0.9 while pressed.
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> itemWithType(XUBUIBarButtonItemType type, Action action);
  /// The bundle's image for the type, drawn by the bar.
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> headerBarButtonItemWithType(XUBUIBarButtonItemType type,
                                                                              Action action);
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> barButtonItemWithImage(const UIImage& image, Action action);
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> barButtonItemWithTemplatedType(HWQIconType type, Action action);
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> barButtonItemWithType(HWQIconType type, const UIColor& color,
                                                                        Action action);
  /// In the colour that is legible on the background.
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> barButtonItemWithTypeOnBackgroundColor(HWQIconType type,
                                                                                         const UIColor& background,
                                                                                         Action action);

  /// "system_icons/clear" for the clear type; none for any other.
  static std::optional<std::string> imageNameForBarButtonItemType(XUBUIBarButtonItemType type);
  static std::optional<std::string> accessibilityIdentifierForBarButtonItemType(XUBUIBarButtonItemType type) {
    return imageNameForBarButtonItemType(type);
  }
  /// Only the "more" icon is given room: it moves 3 points in from the left and 7, or 11 on a pad, on the right.
  static void applyLayoutInsetsForType(HWQIconType type, TKVx_XUBUIBarButtonItem& item);

 private:
  static std::shared_ptr<TKVx_XUBUIBarButtonItem> withIcon(HWQIconType type, const UIImage& image, Action action);

  Observation actionObservation_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/attributed_string.h"
#include "platform/views/controls/control.h"
#include "platform/views/view.h"

/// Describes a button of a bar; whoever shows the bar makes the view. Made with `std::make_shared`.
class UIBarButtonItem : public UIAccessibilityElement {
 public:
  enum class Property { kTitle, kImage, kCustomView, kEnabled, kTintColor, kTitleTextAttributes, kBackgroundImage };

  /// Sent each time a property is set.
  Signal<Property> didChange;
  /// Sent by the bar.
  Signal<> tapped;

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { set(title_, title, Property::kTitle); }
  const UIImage& image() const { return image_; }
  void setImage(const UIImage& image) { set(image_, image, Property::kImage); }
  const std::shared_ptr<UIView>& customView() const { return customView_; }
  void setCustomView(const std::shared_ptr<UIView>& view) { set(customView_, view, Property::kCustomView); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { set(enabled_, enabled, Property::kEnabled); }
  const UIColor& tintColor() const { return tintColor_; }
  void setTintColor(const UIColor& color) { set(tintColor_, color, Property::kTintColor); }

  // How the bar draws the item in one control state. A state has only what was set for it, with no fall-back to the
  // normal state's, so that the bar's own look shows wherever the item sets none.
  TextAttributes titleTextAttributesForState(UIControlState state) const { return own(titleTextAttributes_, state); }
  void setTitleTextAttributes(const TextAttributes& attributes, UIControlState state = UIControlStateNormal) {
    titleTextAttributes_.set(state, attributes);
    didChange.emit(Property::kTitleTextAttributes);
  }
  UIImage backgroundImageForState(UIControlState state) const { return own(backgroundImages_, state); }
  void setBackgroundImage(const UIImage& image, UIControlState state = UIControlStateNormal) {
    backgroundImages_.set(state, image);
    didChange.emit(Property::kBackgroundImage);
  }

  /// 0 leaves the width to the content.
  CGFloat width = 0;
  int tag = 0;

 private:
  template <typename T>
  void set(T& member, const T& value, Property property) {
    member = value;
    didChange.emit(property);
  }
  template <typename T>
  static T own(const UIControlStateValues<T>& values, UIControlState state) {
    return values.has(state) ? values.get(state) : T();
  }

  std::string title_;
  UIImage image_;
  std::shared_ptr<UIView> customView_;
  bool enabled_ = true;
  UIColor tintColor_;
  UIControlStateValues<TextAttributes> titleTextAttributes_;
  UIControlStateValues<UIImage> backgroundImages_;
};

/// What a view controller wants shown in the bar above it.
class UINavigationItem {
 public:
  using Items = std::vector<std::shared_ptr<UIBarButtonItem>>;
  enum class Property { kTitle, kTitleView, kLeftBarButtonItems, kRightBarButtonItems };

  /// Sent each time a property is set.
  Signal<Property> didChange;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::shared_ptr<UIView>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<UIView> view);
  /// Outermost first. Null items are dropped.
  const Items& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(Items items);
  const Items& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(Items items);
  /// The first item of a side, or null.
  std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }

  bool hidesBackButton = false;

 private:
  std::string title_;
  std::shared_ptr<UIView> titleView_;
  Items left_;
  Items right_;
};

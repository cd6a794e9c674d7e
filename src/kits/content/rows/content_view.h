#pragma once

#include <any>
#include <memory>
#include <string>

#include "map_framework/appearance/style_metrics.h"
#include "map_framework/components/collections/collection_object.h"
#include "map_framework/components/support/right_to_left.h"
#include "map_framework/services/logging/view_logging.h"
#include "platform/views/screen.h"

// Each row of a list is an object that describes it and a view that draws it. A new kind of row derives from
// `TKVx_DRUXBaseContentViewObject`, whose `contentViewClass` names a subclass of `TKVx_DRUXBaseContentView`.

struct ContentViewClass;
class TKVx_DRUXBaseContentViewObject;

/// An object that the kit's cell can show.
class TKVx_DRUXContentViewObject : public CollectionObject {
 public:
  virtual const ContentViewClass& contentViewClass() const = 0;
  const CollectionCellClass* collectionViewCellClass() const override;
  /// The width at which a cell measures the row when `available` is there.
  virtual CGFloat widthForMeasuring(CGFloat available) const { return available; }
};

using ContentViewObjectPtr = std::shared_ptr<TKVx_DRUXContentViewObject>;

/// A view that shows one content view object after another. A subclass may add a static `heightForObject`.
class TKVx_XUBContentView : public UIView {
 public:
  using UIView::UIView;

  virtual void updateViewWithObject(const ContentViewObjectPtr& object) = 0;
  virtual void prepareForReuse() {}

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

 private:
  bool selected_ = false;
  bool highlighted_ = false;
};

/// What can be done with a class of content view before there is a view.
struct ContentViewClass {
  const std::type_info& type;
  std::shared_ptr<TKVx_XUBContentView> (*make)();
  /// Null when the class does not measure.
  CGFloat (*heightForObject)(const TKVx_DRUXContentViewObject& object, CGFloat width) = nullptr;

  template <std::derived_from<TKVx_XUBContentView> View>
  static const ContentViewClass& of() {
    static const ContentViewClass viewClass = [] {
      ContentViewClass made{typeid(View), []() -> std::shared_ptr<TKVx_XUBContentView> { return MakeView<View>(); }};
      if constexpr (requires { &View::heightForObject; }) made.heightForObject = &View::heightForObject;
      return made;
    }();
    return viewClass;
  }
};

/// As the object's view class measures it; 0 when that does not.
CGFloat HeightOfContentViewObject(const TKVx_DRUXContentViewObject& object, CGFloat width);
std::shared_ptr<TKVx_XUBContentView> TKVx_DRUXCreateViewFromContentViewObject(const ContentViewObjectPtr& object);

/// Ends the `layoutSubviews` of class `View`. A subclass is left to mirror itself, so that it happens only once.
template <typename View>
void MirrorIfExactClass(View& view) {
  if (typeid(view) == typeid(View)) TKVx_xub_relayoutSubviewsForRTL(view);
}

/// The line under a row.
enum class DRUXCellDividerType { kNone = 0, kInset = 1, kFullWidth = 2 };
/// Whether the content controller chooses a row's divider from its place in the list.
enum class DRUXCellDividerPolicy { kAutomatic = 0, kCustom = 1 };

/// Gives the insets of a part of a row for the traits it is shown with.
using DRUXInsetsProvider = UIEdgeInsets (*)(const TKVx_DRUXBaseContentViewObject& object,
                                            const UITraitCollection& traits);

/// A tablet held upright, either way up, is large; held any other way, or when the way is unknown, medium.
DRUXDeviceStyle DRUXDeviceStyleForInterfaceOrientation(UIInterfaceOrientation orientation);
/// For the device as it is held now.
DRUXDeviceStyle DRUXCurrentDeviceStyle();

/// What every row has. Its accessibility values go to its view. A change shows once the item is reloaded.
class TKVx_DRUXBaseContentViewObject : public TKVx_DRUXContentViewObject, public UIAccessibilityElement {
 public:
  TKVx_DRUXBaseContentViewObject() { setIsAccessibilityElement(false); }

  int32_t veType = TKVx_kDRUXTypeForLoggingNone;
  std::string ved;
  TKVx_DRUXViewLogging::Params autoLoggingParams;
  /// Read when the object enters a model.
  bool visibilityRepressed = false;
  UIColor backgroundColor;
  DRUXCellDividerPolicy cellDividerPolicy = DRUXCellDividerPolicy::kAutomatic;
  DRUXCellDividerType cellDividerType = DRUXCellDividerType::kNone;
  bool omitSectionHairlineDivider = false;
  /// Ignores the safe area and the side margins of a wide tablet.
  bool alwaysDrawContentViewFullWidth = false;
  /// Passed to the insets providers.
  UITraitCollection traitCollection;
  DRUXInsetsProvider paddingProvider = nullptr;
  std::any userInfo;

  const ContentViewClass& contentViewClass() const override;
  bool isVisibilityRepressed() const override { return visibilityRepressed; }
  /// Where an inset divider starts.
  virtual CGFloat insetDividerMargin() const { return TKVx_DRUXStyle::pdContent(); }
};

/// What the object's padding provider answers; zero without one.
UIEdgeInsets TKVx_DRUXPaddingFromContentViewObject(const TKVx_DRUXContentViewObject& object);

/// An empty row that takes over its object's background, logging and accessibility. Overrides call their base first.
class TKVx_DRUXBaseContentView : public TKVx_XUBContentView {
 public:
  using TKVx_XUBContentView::TKVx_XUBContentView;

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat /*width*/) {
    return TKVx_DRUXPaddingFromContentViewObject(object).vertical();
  }

  /// The one last shown; reuse does not clear it.
  const std::shared_ptr<TKVx_DRUXBaseContentViewObject>& object() const { return object_; }
  /// Null unless the object is of that class.
  template <typename Object>
  Object* objectAs() const {
    return dynamic_cast<Object*>(object_.get());
  }
  int32_t veType() const { return object_ ? object_->veType : TKVx_kDRUXTypeForLoggingNone; }

  /// Ignores an object that is not a `TKVx_DRUXBaseContentViewObject`.
  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void prepareForReuse() override;
  CGSize sizeThatFits(CGSize size) const override;
  std::string accessibilityLabel() const override;
  UIAccessibilityTraits accessibilityTraits() const override;

 protected:
  /// Empty when the object has no label of its own.
  std::string objectAccessibilityLabel() const { return object_ ? object_->accessibilityLabel() : std::string(); }

 private:
  std::shared_ptr<TKVx_DRUXBaseContentViewObject> object_;
};

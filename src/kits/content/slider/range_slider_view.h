#pragma once

#include <array>
#include <memory>
#include <optional>

#include "kits/content/slider/range_slider_geometry.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/views/controls/label.h"
#include "platform/views/layers/shape_layer.h"

class TKVx_DRUXRangeSliderContentView;

/// A screen reader's handle on one thumb of a slider view: it reads the thumb's value and steps it by a twentieth of
/// the whole range. Made without an endpoint, it reports the misuse when adjusted and changes nothing.
class TKVx_DRUXRangeSliderThumbAccessibilityElement : public UIAccessibilityElement {
 public:
  TKVx_DRUXRangeSliderThumbAccessibilityElement(std::weak_ptr<TKVx_DRUXRangeSliderContentView> container,
                                                DRUXRangeSliderEndpoint endpoint);

  DRUXRangeSliderEndpoint endpoint() const { return endpoint_; }
  std::string accessibilityLabel() const override;
  CGRect accessibilityFrame() const override;
  void accessibilityIncrement() override { adjustObjectRangeForIncrement(true); }
  void accessibilityDecrement() override { adjustObjectRangeForIncrement(false); }

 private:
  void adjustObjectRangeForIncrement(bool increment) const;

  std::weak_ptr<TKVx_DRUXRangeSliderContentView> container_;
  DRUXRangeSliderEndpoint endpoint_;
};

/// A track with two thumbs under a bubble. A screen reader finds the whole slider, and then each thumb.
class TKVx_DRUXRangeSliderContentView : public TKVx_DRUXBaseContentView {
 public:
  using Endpoint = DRUXRangeSliderEndpoint;

  explicit TKVx_DRUXRangeSliderContentView(const CGRect& frame = {});

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);

  /// None without a slider object.
  std::optional<DRUXRangeSliderGeometry> geometry() const;
  Endpoint touchingEndpoint() const { return touching_; }

  void layoutSubviews() override;
  /// Keeps drags and sideways swipes from the views around it.
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
  void touchesBegan(const UITouch& touch) override;
  void touchesMoved(const UITouch& touch) override;
  void touchesEnded(const UITouch& touch) override;
  void touchesCancelled(const UITouch& touch) override;
  bool isAccessibilityElement() const override { return false; }
  Elements accessibilityElements() const override { return elements_; }

 protected:
  void setUp() override;

 private:
  friend class TKVx_DRUXRangeSliderThumbAccessibilityElement;
  class SliderElement;

  struct Thumb {
    Thumb();
    void place(CGPoint center) const;
    void animatePressed(bool pressed) const;

    std::shared_ptr<CAShapeLayer> ripple;
    std::shared_ptr<TKVx_FLXShadowLayer> shadow;
    std::shared_ptr<CAShapeLayer> disc;
  };

  std::shared_ptr<TKVx_DRUXRangeSliderContentViewObject> slider() const;
  const Thumb& thumb(Endpoint endpoint) const { return thumbs_[endpoint == Endpoint::kMaximum]; }
  void follow(const UITouch& touch);
  void letGo();

  std::shared_ptr<CALayer> track_ = std::make_shared<CALayer>();
  std::shared_ptr<CALayer> selectedTrack_ = std::make_shared<CALayer>();
  std::array<Thumb, 2> thumbs_;
  std::shared_ptr<TKVx_FLXShadowLayer> calloutShadow_;
  std::shared_ptr<CAShapeLayer> callout_ = std::make_shared<CAShapeLayer>();
  std::shared_ptr<UILabel> calloutLabel_ = MakeView<UILabel>();
  Elements elements_;
  Endpoint touching_ = Endpoint::kNone;
};

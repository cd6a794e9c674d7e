#include "kits/content/slider/range_slider_view.h"

#include "kits/tokens/design_system.h"
#include "map_framework/components/support/view_helpers.h"
#include "map_framework/services/error_reporter.h"
#include "platform/views/input/gesture_recognizer.h"

using Slider = TKVx_DRUXRangeSliderContentViewObject;
using View = TKVx_DRUXRangeSliderContentView;

namespace {

std::shared_ptr<TKVx_FLXShadowLayer> MakeShadow() {
  auto shadow = std::make_shared<TKVx_FLXShadowLayer>();
  shadow->setShadowMaskEnabled(false);
  shadow->setElevation(TKVx_DRUXRangeSliderShadowElevation);
  shadow->drux_applyBrand();
  return shadow;
}

std::shared_ptr<CAShapeLayer> MakeDisc(CGFloat radius, const UIColor& color) {
  auto disc = std::make_shared<CAShapeLayer>();
  disc->setBounds({0, 0, 2 * radius, 2 * radius});
  disc->setPath(CGPath::withEllipse(disc->bounds()));
  disc->setFillColor(color);
  return disc;
}

}  // namespace

/// The whole slider, read as one labelled element; only its thumbs are adjustable.
class View::SliderElement : public UIAccessibilityElement {
 public:
  explicit SliderElement(std::weak_ptr<View> view) : view_(std::move(view)) {}

  std::string accessibilityLabel() const override {
    const auto view = view_.lock();
    const auto shown = view ? view->slider() : nullptr;
    return shown ? shown->sliderAccessibilityLabel() : std::string();
  }
  CGRect accessibilityFrame() const override {
    const auto view = view_.lock();
    return view && view->slider() ? view->convertRectToView(view->bounds(), nullptr) : CGRect();
  }

 private:
  std::weak_ptr<View> view_;
};

using ThumbElement = TKVx_DRUXRangeSliderThumbAccessibilityElement;

ThumbElement::TKVx_DRUXRangeSliderThumbAccessibilityElement(std::weak_ptr<View> container,
                                                            DRUXRangeSliderEndpoint endpoint)
    : container_(std::move(container)), endpoint_(endpoint) {
  setAccessibilityTraits(UIAccessibilityTraitAdjustable);
}

std::string ThumbElement::accessibilityLabel() const {
  const auto view = container_.lock();
  const auto shown = view ? view->slider() : nullptr;
  return shown && endpoint_ != DRUXRangeSliderEndpoint::kNone ? shown->thumbAccessibilityLabel(endpoint_)
                                                              : std::string();
}

CGRect ThumbElement::accessibilityFrame() const {
  const auto view = container_.lock();
  const auto places = view ? view->geometry() : std::nullopt;
  if (!places || endpoint_ == DRUXRangeSliderEndpoint::kNone) return {};
  return view->convertRectToView(places->thumbAccessibilityFrame(endpoint_), nullptr);
}

void ThumbElement::adjustObjectRangeForIncrement(bool increment) const {
  const auto view = container_.lock();
  if (!view) return;
  view->setNeedsLayout();
  const auto shown = view->slider();
  if (!shown) return;
  if (endpoint_ == DRUXRangeSliderEndpoint::kNone)
    return TKVReportErrorInternal("The endpoint argument must be given.");
  shown->stepEndpoint(endpoint_, increment);
  UIAccessibility::shared().announce(shown->thumbAccessibilityLabel(endpoint_));
}

View::Thumb::Thumb()
    : ripple(MakeDisc(TKVx_DRUXRangeSliderRippleRadiusUnpressed, TKVx_DRUXRangeSliderRippleColor())),
      shadow(MakeShadow()),
      disc(MakeDisc(TKVx_DRUXRangeSliderThumbRadiusUnpressed, TKVx_DRUXRangeSliderThumbColor())) {
  shadow->setBounds(disc->bounds());
  shadow->setShadowPath(disc->path());
}

void View::Thumb::place(CGPoint center) const {
  ripple->setPosition(center);
  shadow->setPosition(center);
  disc->setPosition(center);
}

void View::Thumb::animatePressed(bool pressed) const {
  const CGFloat rippleScale = pressed ? TKVx_DRUXRangeSliderRippleRadiusRatio : 1;
  const CGFloat discScale = pressed ? TKVx_DRUXRangeSliderThumbRadiusRatio : 1;
  TKVx_ZUWMotionAnimator::animateWithTraits({TKVx_DRUXRangeSliderAnimationDurationSeconds}, [&] {
    ripple->setValueForKey(TKVx_ZUWKeyPathScale, rippleScale);
    shadow->setValueForKey(TKVx_ZUWKeyPathScale, discScale);
    disc->setValueForKey(TKVx_ZUWKeyPathScale, discScale);
  });
}

View::TKVx_DRUXRangeSliderContentView(const CGRect& frame)
    : TKVx_DRUXBaseContentView(frame), calloutShadow_(MakeShadow()) {
  track_->setBackgroundColor(TKVx_DRUXRangeSliderTrackUnselectedColor());
  selectedTrack_->setBackgroundColor(TKVx_DRUXRangeSliderTrackSelectedColor());
  callout_->setFillColor(TKVx_DRUXRangeSliderCalloutBackgroundColor());
  callout_->setFillRule(FillRule::kEvenOdd);
  calloutLabel_->setFont(TKVx_DRUXRangeSliderCalloutTextFont());
  calloutLabel_->setTextColor(TKVx_DRUXRangeSliderCalloutTextColor());
  calloutLabel_->setTextAlignment(NSTextAlignment::kCenter);
  calloutLabel_->setLineBreakMode(NSLineBreakMode::kClipping);

  const auto& [first, second] = thumbs_;
  const std::shared_ptr<CALayer> backToFront[] = {track_,         selectedTrack_, first.ripple, second.ripple,
                                                  first.shadow,   second.shadow,  first.disc,   second.disc,
                                                  calloutShadow_, callout_};
  for (const auto& part : backToFront) layer().addSublayer(part);
  addSubview(calloutLabel_);
}

void View::setUp() {
  TKVx_DRUXBaseContentView::setUp();
  const auto self = shared(this);
  elements_ = {std::make_shared<SliderElement>(self), std::make_shared<ThumbElement>(self, Endpoint::kMinimum),
               std::make_shared<ThumbElement>(self, Endpoint::kMaximum)};
}

CGFloat View::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const auto* slider = dynamic_cast<const Slider*>(&object);
  return slider ? DRUXRangeSliderGeometry(*slider, width, false).rowHeight() : 0;
}

std::shared_ptr<Slider> View::slider() const { return std::dynamic_pointer_cast<Slider>(object()); }

std::optional<DRUXRangeSliderGeometry> View::geometry() const {
  if (!slider()) return std::nullopt;
  return DRUXRangeSliderGeometry(*slider(), bounds().width(), isRightToLeft());
}

void View::layoutSubviews() {
  const auto places = geometry();
  if (!places) return;
  track_->setFrame(places->track());
  selectedTrack_->setFrame(places->selectedTrack());
  for (const Endpoint endpoint : {Endpoint::kMinimum, Endpoint::kMaximum})
    thumb(endpoint).place(places->thumbCenter(endpoint));

  const CGRect bubble = places->calloutFrame();
  callout_->setPath(TKVx_DRUXRangeSliderCalloutPath(bubble, places->selectedTrack().midX()));
  calloutShadow_->setShadowPath(callout_->path());
  calloutLabel_->setFrame(bubble.inset({.bottom = TKVx_DRUXRangeSliderCalloutCaretSize.height}));
  calloutLabel_->setText(slider()->labelText);
}

bool View::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  // One-finger drags and sideways strokes of the views around would take the thumb's movement.
  if (const auto* swipe = dynamic_cast<UISwipeGestureRecognizer*>(&recognizer)) {
    return swipe->numberOfTouchesRequired != 1 || (swipe->direction != UISwipeGestureRecognizerDirectionLeft &&
                                                   swipe->direction != UISwipeGestureRecognizerDirectionRight);
  }
  if (const auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&recognizer)) return pan->minimumNumberOfTouches != 1;
  return TKVx_DRUXBaseContentView::gestureRecognizerShouldBegin(recognizer);
}

void View::touchesBegan(const UITouch& touch) {
  TKVx_DRUXBaseContentView::touchesBegan(touch);
  const auto touched = slider();
  if (!touched) return;
  touching_ = geometry()->manipulatedEndpointForTouchX(touch.locationInView(this).x);
  if (const auto told = touched->delegate.lock()) told->beganTouchesForEndpoint(*touched, touching_);
  thumb(touching_).animatePressed(true);
  setNeedsLayout();
}

void View::touchesMoved(const UITouch& touch) {
  TKVx_DRUXBaseContentView::touchesMoved(touch);
  follow(touch);
}

void View::touchesEnded(const UITouch& touch) {
  TKVx_DRUXBaseContentView::touchesEnded(touch);
  follow(touch);
  letGo();
}

void View::touchesCancelled(const UITouch& touch) {
  TKVx_DRUXBaseContentView::touchesCancelled(touch);
  letGo();
}

void View::follow(const UITouch& touch) {
  if (const auto touched = slider())
    touched->moveEndpoint(touching_, geometry()->valueFromScreenX(touch.locationInView(this).x));
  setNeedsLayout();
}

void View::letGo() {
  if (std::exchange(touching_, Endpoint::kNone) == Endpoint::kNone) return;
  const auto touched = slider();
  if (const auto told = touched ? touched->delegate.lock() : nullptr) told->endedTouches(*touched);
  for (const Thumb& each : thumbs_) each.animatePressed(false);
  setNeedsLayout();
}

#include "kits/components/progress/progress_view.h"

#include <cmath>

#include "map_framework/components/support/right_to_left.h"
#include "map_framework/components/theming/schemes.h"

namespace {

constexpr char kStrings[] = "FabrineProgressView";
constexpr char kBundle[] = "FabrineProgressView.bundle";
constexpr double kAnnouncementDelaySeconds = 1;
constexpr double kSweepCycleSeconds = 1.8;
constexpr CGFloat kTrackSaturation = 0.3;

float Clamped(float progress) { return progress > 0 ? std::min(progress, 1.0f) : 0; }

UIViewAnimation LinearAnimation(bool animated) {
  return {.duration = animated ? TKVx_FLXProgressView::animationDuration() : 0,
          .curve = CAMediaTimingFunction::linear()};
}

/// One end of a segment crossing the track.
CAAnimation Crossing(const char* keyPath, double begin, double seconds, CAMediaTimingFunction curve, CAFillMode fill) {
  return {.keyPath = keyPath,
          .fromValue = 0.0,
          .toValue = 1.0,
          .beginTime = begin,
          .duration = seconds,
          .timingFunction = curve,
          .fillMode = fill};
}

CAAnimation Sweep(CAAnimation head, CAAnimation tail) {
  return {.animations = {std::move(head), std::move(tail)},
          .duration = kSweepCycleSeconds,
          .repeatCount = kCARepeatForever};
}

}  // namespace

UIColor TKVx_FLXProgressView::defaultTrackTintColorForProgressTintColor(const UIColor& color) {
  if (!color || color.isPattern()) return UIColor::clearColor();
  const ColorComponents c = color.components();
  const CGFloat brightness = std::max({c.red, c.green, c.blue});
  const auto paler = [&](CGFloat channel) { return std::lerp(brightness, channel, kTrackSaturation); };
  return {paler(c.red), paler(c.green), paler(c.blue), c.alpha};
}

TKVx_FLXProgressView::TKVx_FLXProgressView(const CGRect& frame) : UIView(frame) {
  setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  setClipsToBounds(true);
  setIsAccessibilityElement(true);
  for (const auto& part :
       std::initializer_list<std::shared_ptr<UIView>>{track_, bar_, secondSegment_, bands_, stopMarkBar_})
    addSubview(part);
  const UIColor blue = TKVx_FLXPalette::bluePalette().tint500;
  setGradientColors({blue, blue});
  track_->setBackgroundColor(defaultTrackTintColorForProgressTintColor(blue));
  showPartsOfCurrentLook();
}

void TKVx_FLXProgressView::setProgress(float progress) {
  if (!stopMarkEnabled_) progress_ = Clamped(progress);
  if (mode_ == Mode::kIndeterminate) return;
  if (stopMarkEnabled_) stopMarkBar_->setProgress(Clamped(progress), /*animated=*/false, {});
  accessibilityValueDidChange();
  setNeedsLayout();
}

void TKVx_FLXProgressView::setProgress(float progress, bool animated, Completion completion) {
  if (mode_ == Mode::kIndeterminate) {
    setProgress(progress);
    if (completion) completion(false);
    return;
  }
  layoutIfNeeded();
  if (stopMarkEnabled_) return stopMarkBar_->setProgress(Clamped(progress), animated, std::move(completion));
  if (progress_ > progress && backwardMode_ == FLXProgressViewBackwardAnimationMode::kReset) {
    progress_ = 0;
    bar_->layer().removeAllAnimations();
    bar_->shapeLayer().removeAllAnimations();
    updateBarFrame();
  }
  setProgress(progress);
  animate(LinearAnimation(animated), [this] { updateBarFrame(); }, std::move(completion));
}

void TKVx_FLXProgressView::setMode(Mode mode) {
  if (updateLayout(mode_, mode)) showPartsOfCurrentLook();
}

void TKVx_FLXProgressView::setEnableDeterminateStopMark(bool enable) {
  const float current = progress();
  if (!updateLayout(stopMarkEnabled_, enable)) return;
  progress_ = current;
  stopMarkBar_->setProgress(current, /*animated=*/false, {});
  showPartsOfCurrentLook();
}

void TKVx_FLXProgressView::startAnimating() {
  const bool wasAnimating = !updateLayout(animating_, true);
  showPartsOfCurrentLook();
  if (showsBands()) {
    bands_->setLayoutFrame(bounds());
    return bands_->startAnimating();
  }
  bands_->stopAnimating();
  if (mode_ == Mode::kDeterminate || (wasAnimating && secondSegment_->shapeLayer().hasAnimations())) return;
  using enum CAFillMode;
  bar_->shapeLayer().addAnimation(Sweep(Crossing("strokeEnd", 0, 0.75, {0.2, 0, 0.8, 1}, kBackwards),
                                        Crossing("strokeStart", 0.333, 0.85, {0.4, 0, 1, 1}, kForwards)),
                                  "kProgressViewAnimation");
  secondSegment_->shapeLayer().addAnimation(Sweep(Crossing("strokeEnd", 1, 0.567, {0, 0, 0.65, 1}, kBackwards),
                                                  Crossing("strokeStart", 1.267, 0.533, {0.1, 0, 0.45, 1}, kBackwards)),
                                            "kIndeterminateProgressViewAnimation");
}

void TKVx_FLXProgressView::stopAnimating() {
  updateLayout(animating_, false);
  bar_->shapeLayer().removeAllAnimations();
  secondSegment_->shapeLayer().removeAllAnimations();
  bands_->stopAnimating();
  showPartsOfCurrentLook();
}

void TKVx_FLXProgressView::setGradientColors(const std::vector<UIColor>& colors) {
  bar_->setColors(colors);
  secondSegment_->setColors(colors);
}

void TKVx_FLXProgressView::setProgressTintColor(const UIColor& color) {
  tintColor_ = color;
  tintColors_.clear();
  setGradientColors(std::vector(color ? 2 : 0, color));
  stopMarkBar_->setBarColor(color);
  if (animating_) startAnimating();
}

void TKVx_FLXProgressView::setProgressTintColors(const std::vector<UIColor>& colors) {
  tintColors_ = colors;
  setGradientColors(colors);
  bands_->setColors(colors);
  if (showsStopMark() && !colors.empty()) stopMarkBar_->setBarColor(tintColor_ = colors.front());
  if (!stopMarkEnabled_) tintColor_ = {};
  if (animating_) startAnimating();
}

void TKVx_FLXProgressView::setTrackTintColor(const UIColor& color) {
  track_->setBackgroundColor(color);
  stopMarkBar_->setBackgroundColor(color);
}

void TKVx_FLXProgressView::setCornerRadius(CGFloat radius) {
  for (UIView* part : std::initializer_list<UIView*>{track_.get(), bar_.get(), secondSegment_.get()}) {
    part->layer().setCornerRadius(radius);
    part->setClipsToBounds(radius != 0);
  }
  stopMarkBar_->setCornerRadius(radius);
}

void TKVx_FLXProgressView::setHidden(bool hidden) {
  UIView::setHidden(hidden);
  setNeedsLayout();
}

void TKVx_FLXProgressView::setHidden(bool hidden, bool animated, Completion completion) {
  if (hidden == isHidden()) {
    if (completion) completion(true);
    return;
  }
  layoutIfNeeded();
  animatingHide_ = hidden;
  if (!hidden) setHidden(false);
  const CGFloat height = bounds().height();
  const auto resize = [&] {
    for (UIView* part : {track_.get(), static_cast<UIView*>(bar_.get())})
      part->setFrame({part->frame().minX(), hidden ? height : 0, part->frame().width(), hidden ? 0 : height});
  };
  const auto finishHiding = guarded([this] {
    animatingHide_ = false;
    setHidden(true);
  });
  animate(LinearAnimation(animated), resize, [hidden, finishHiding, completion = std::move(completion)](bool finished) {
    if (hidden) finishHiding();
    if (completion) completion(finished);
  });
}

void TKVx_FLXProgressView::showPartsOfCurrentLook() {
  stopMarkBar_->setHidden(!showsStopMark());
  track_->setHidden(showsStopMark());
  bar_->setHidden(showsStopMark() || showsBands());
  secondSegment_->setHidden(mode_ == Mode::kDeterminate || showsBands());
  bands_->setHidden(!showsBands());
}

void TKVx_FLXProgressView::updateBarFrame() {
  const CGRect box = bounds();
  CGRect frame = animating_ ? box : CGRectZero;
  if (mode_ == Mode::kDeterminate) {
    const CGFloat scale = MainScreenScale();
    frame = {0, 0, std::round(box.width() * progress_ * scale) / scale, box.height()};
  }
  bar_->setFrame(isRightToLeft() ? TKVx_ZUQRectFlippedHorizontally(frame, box.width()) : frame);
  bar_->layoutIfNeeded();  // So that its mask moves with it.
}

void TKVx_FLXProgressView::layoutSubviews() {
  if (animatingHide_) return;
  const CGRect box = bounds();
  updateBarFrame();
  secondSegment_->setFrame(animating_ ? box : CGRectZero);
  track_->setFrame(isHidden() ? CGRect(0, box.height(), box.width(), 0) : box);
  for (UIView* part : std::initializer_list<UIView*>{bands_.get(), stopMarkBar_.get()}) {
    part->setTransform(CGAffineTransform::scale(isRightToLeft() ? -1 : 1, 1));
    part->setLayoutFrame(box);
  }
}

void TKVx_FLXProgressView::traitCollectionDidChange(const UITraitCollection& previous) {
  if (const auto block = traitCollectionDidChangeBlock) block(*this, previous);
}

const foundation::Bundle& TKVx_FLXProgressView::bundle() {
  static const foundation::Bundle texts(bundlePathWithName(kBundle));
  return texts;
}

const std::shared_ptr<UIProgressView>& TKVx_FLXProgressView::accessibilityProgressView() {
  static const auto shared = MakeView<UIProgressView>();
  return shared;
}

std::string TKVx_FLXProgressView::accessibilityLabel() const {
  const std::string label = UIView::accessibilityLabel();
  if (!label.empty()) return label;
  const std::string platform = accessibilityProgressView()->accessibilityLabel();
  if (!platform.empty()) return platform;
  return bundle().findString("FabrineProgressViewAccessibilityLabel", kStrings).value_or("");
}

std::string TKVx_FLXProgressView::accessibilityValue() const {
  // The platform's own bar words the percentage, in the way of the current locale.
  accessibilityProgressView()->setProgress(progress());
  return accessibilityProgressView()->accessibilityValue();
}

void TKVx_FLXProgressView::accessibilityValueDidChange() {
  announcement_.cancel();
  announcement_ = dispatch::MainQueue().after(kAnnouncementDelaySeconds, guarded([this] {
                                                if (UIAccessibility::shared().focusedElement().get() == this)
                                                  UIAccessibility::shared().announce(accessibilityValue());
                                              }));
}

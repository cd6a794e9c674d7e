#include "kits/components/progress/progress_bars.h"

#include <cmath>

namespace {

constexpr double kBandGrowthSeconds = 0.667;
constexpr double kBandIntervalSeconds = 0.333;
constexpr double kSecondsForWholeBar = 1.6;
constexpr double kGapLagSeconds = 0.01;
constexpr char kBarAnimationKey[] = "kProgressViewLayerAnimation";
constexpr char kGapAnimationKey[] = "kProgressViewGapAnimation";

}  // namespace

TKVx_FLXProgressGradientView::TKVx_FLXProgressGradientView() : UIView({}, std::make_shared<CAGradientLayer>()) {
  gradientLayer().setStartPoint({0, 0.5});
  gradientLayer().setEndPoint({1, 0.5});
  shapeLayer_->setFillColor({});
  shapeLayer_->setStrokeColor(UIColor::blackColor());
  layer().setMask(shapeLayer_);
}

void TKVx_FLXProgressGradientView::layoutSubviews() {
  const CGRect box = bounds();
  CGPath line;
  line.moveTo({isRightToLeft() ? box.width() : 0, box.midY()});
  line.addLineTo({isRightToLeft() ? 0 : box.width(), box.midY()});
  shapeLayer_->setFrame(box);
  shapeLayer_->setLineWidth(box.height());
  shapeLayer_->setPath(line);
}

void TKVx_FLXProgressLayerView::setColors(std::vector<UIColor> colors) {
  const bool wasAnimating = isAnimating();
  stopAnimating();
  colors_ = std::move(colors);
  if (wasAnimating) startAnimating();
}

void TKVx_FLXProgressLayerView::startAnimating() {
  if (isAnimating() || colors_.empty()) return;
  for (const UIColor& color : colors_) {
    const auto& band = bands_.emplace_back(std::make_shared<CALayer>());
    band->setAnchorPoint({0, 1});
    band->setBackgroundColor(color);
    layer().addSublayer(band);
  }
  layoutSubviews();
  growBand(0, 0);
}

void TKVx_FLXProgressLayerView::stopAnimating() {
  for (const auto& band : std::exchange(bands_, {})) {
    band->removeAllAnimations();
    band->removeFromSuperlayer();
  }
}

void TKVx_FLXProgressLayerView::growBand(size_t index, double delay) {
  const auto didStart = guarded([this, index, started = std::weak_ptr(bands_[index])] {
    if (index >= bands_.size() || bands_[index] != started.lock()) return;
    layer().addSublayer(bands_[index]);  // To the front.
    // A lone band has to finish before it can start again.
    if (bands_.size() > 1) growBand((index + 1) % bands_.size(), kBandIntervalSeconds);
  });
  bands_[index]->addAnimation({.keyPath = "bounds.size.width",
                               .toValue = bounds().width(),
                               .beginTime = CACurrentMediaTime() + delay,
                               .duration = kBandGrowthSeconds,
                               .timingFunction = {0.4, 0, 0.2, 1},
                               .repeatCount = bands_.size() > 1 ? 1 : kCARepeatForever,
                               .fillMode = CAFillMode::kForwards,
                               .removedOnCompletion = false,
                               .didStart = didStart},
                              "kGrowAnimation");
}

void TKVx_FLXProgressLayerView::layoutSubviews() {
  for (const auto& band : bands_) band->setFrame({bounds().origin, {0, bounds().height()}});
}

StopMarkProgressBar::StopMarkProgressBar() {
  setClipsToBounds(true);
  for (const auto& shape : {bar_, gap_, stopMark_}) {
    shape->setFillColor({});
    layer().addSublayer(shape);
  }
}

void StopMarkProgressBar::setBarColor(const UIColor& color) {
  bar_->setFillColor(color);
  stopMark_->setFillColor(color);
}

void StopMarkProgressBar::setCornerRadius(CGFloat radius) {
  layer().setCornerRadius(radius);
  setNeedsLayout();
}

CGPath StopMarkProgressBar::barPath() const {
  const CGFloat radius = std::max(layer().cornerRadius(), 0.0);
  // Never quite empty, so that the path keeps the corners that an animation blends.
  const CGRect rect(0, 0, std::max(progress_ * bounds().width() - radius / 2, 1e-3), bounds().height());
  return radius > 0 ? CGPath::withRoundedRect(rect, radius) : CGPath::withRect(rect);
}

// Made for a bar 4 points high: it rounds the end of the bar and the start of the track.
CGPath StopMarkProgressBar::gapPath() const {
  CGPath notch;
  notch.addLines(std::array<CGPoint, 3>{{{8, -1}, {0, -1}, {0, 0}}});
  notch.addCurveTo({1, 0}, {2, 1}, {2, 2});
  notch.addCurveTo({2, 3}, {1, 4}, {0, 4});
  for (const CGPoint point : {CGPoint{0, 5}, {8, 5}, {8, 4}}) notch.addLineTo(point);
  notch.addCurveTo({7, 4}, {6, 3}, {6, 2});
  notch.addCurveTo({6, 1}, {7, 0}, {8, 0});
  notch.addLineTo({8, -1});
  notch.closeSubpath();
  const CGFloat x = (bounds().width() + 1) * progress_ - (progress_ == 0 ? 7 : 3);
  return notch.applying(CGAffineTransform::translation(x, 0));
}

void StopMarkProgressBar::showProgress(float progress) {
  progress_ = progress;
  performWithoutAnimation([this] {
    bar_->setPath(barPath());
    gap_->setPath(gapPath());
  });
}

void StopMarkProgressBar::layoutSubviews() {
  const CGFloat height = bounds().height();
  stopMark_->setPath(CGPath::withEllipse({bounds().width() - height, 0, height, height}));
  showProgress(progress_);
}

void StopMarkProgressBar::setProgress(float progress, bool animated, Completion completion) {
  const Completion superseded = std::exchange(completion_, animated ? completion : nullptr);
  if (!animated) {
    queuedProgress_.reset();
    runningAnimation_.reset();
    bar_->removeAllAnimations();
    gap_->removeAllAnimations();
    showProgress(progress);
  } else if (runningAnimation_) {
    queuedProgress_ = progress;
  } else {
    animateTo(progress);
  }
  if (superseded) superseded(false);
  if (!animated && completion) completion(true);
}

void StopMarkProgressBar::animateTo(float progress) {
  const double seconds = std::abs(progress - progress_) * kSecondsForWholeBar;
  const auto didStop = guarded([this, id = ++animationCount_](bool finished) {
    if (runningAnimation_ == id) animationDidStop(finished);
  });
  runningAnimation_ = animationCount_;
  bar_->addAnimation({.keyPath = "path", .fromValue = barPath(), .duration = seconds, .didStop = didStop},
                     kBarAnimationKey);
  gap_->addAnimation({.keyPath = "path", .fromValue = gapPath(), .duration = seconds + kGapLagSeconds},
                     kGapAnimationKey);
  showProgress(progress);
}

void StopMarkProgressBar::animationDidStop(bool finished) {
  runningAnimation_.reset();
  // A queued request's completion waits for the end of its own animation.
  if (const auto queued = std::exchange(queuedProgress_, std::nullopt)) return animateTo(*queued);
  if (const Completion completion = std::exchange(completion_, nullptr)) completion(finished);
}

#pragma once

#include <optional>
#include <vector>

#include "platform/views/layers/shape_layer.h"
#include "platform/views/view.h"

// The parts of a progress view.

/// A gradient that shows along the stroked part of its mask, a line from the leading to the trailing edge.
class TKVx_FLXProgressGradientView : public UIView {
 public:
  TKVx_FLXProgressGradientView();

  CAGradientLayer& gradientLayer() const { return static_cast<CAGradientLayer&>(layer()); }
  CAShapeLayer& shapeLayer() const { return *shapeLayer_; }
  const std::vector<UIColor>& colors() const { return gradientLayer().colors(); }
  void setColors(const std::vector<UIColor>& colors) { gradientLayer().setColors(colors); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<CAShapeLayer> shapeLayer_ = std::make_shared<CAShapeLayer>();
};

/// Bands of colour that grow from the left, each over the one before, for as long as it is animating.
class TKVx_FLXProgressLayerView : public UIView {
 public:
  TKVx_FLXProgressLayerView() { setClipsToBounds(true); }

  void setColors(std::vector<UIColor> colors);
  bool isAnimating() const { return !bands_.empty(); }
  void startAnimating();
  void stopAnimating();

  void layoutSubviews() override;

 private:
  void growBand(size_t index, double delay);

  std::vector<UIColor> colors_;
  std::vector<std::shared_ptr<CALayer>> bands_;
};

/// A bar from the left over its background, with a notch at its end and a dot at the right.
class StopMarkProgressBar : public UIView {
 public:
  StopMarkProgressBar();

  /// What the bar shows or is moving to; a queued request does not count.
  float progress() const { return progress_; }
  /// An animated request waits for a running animation and then runs its own, at whose end its completion runs. A
  /// later request takes its place, and its completion is told that it did not finish.
  void setProgress(float progress, bool animated, Completion completion);
  void setBarColor(const UIColor& color);
  void setGapColor(const UIColor& color) { gap_->setFillColor(color); }
  void setCornerRadius(CGFloat radius);

  void layoutSubviews() override;

 private:
  CGPath barPath() const;
  CGPath gapPath() const;
  void showProgress(float progress);
  void animateTo(float progress);
  void animationDidStop(bool finished);

  std::shared_ptr<CAShapeLayer> bar_ = std::make_shared<CAShapeLayer>();
  std::shared_ptr<CAShapeLayer> gap_ = std::make_shared<CAShapeLayer>();
  std::shared_ptr<CAShapeLayer> stopMark_ = std::make_shared<CAShapeLayer>();
  float progress_ = 0;
  std::optional<float> queuedProgress_;
  Completion completion_;
  int animationCount_ = 0;
  std::optional<int> runningAnimation_;
};

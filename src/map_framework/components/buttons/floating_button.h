#pragma once

#include <array>

#include "map_framework/components/buttons/button.h"

/// The two sizes of round button: 56 points across, or 40 for the mini one.
enum class FLXFloatingButtonShape { kDefault = 0, kMini = 1 };
/// An expanded button is a pill with its title beside its image.
enum class FLXFloatingButtonMode { kNormal = 0, kExpanded = 1 };

/// A round, raised button. Its size limits and insets are kept for each shape and mode.
class TKVx_FLXFloatingButton : public TKVx_FLXButton {
 public:
  using Shape = FLXFloatingButtonShape;
  using Mode = FLXFloatingButtonMode;

  explicit TKVx_FLXFloatingButton(const CGRect& frame = {}, Shape shape = Shape::kDefault);

  Shape shape() const { return shape_; }
  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  CGFloat imageTitleSpace() const { return imageTitleSpace_; }
  void setImageTitleSpace(CGFloat space) { updateLayout(imageTitleSpace_, space); }

  void setMinimumSize(CGSize size, Shape shape, Mode mode);
  void setMaximumSize(CGSize size, Shape shape, Mode mode);
  using TKVx_FLXButton::setContentEdgeInsets;
  void setContentEdgeInsets(const UIEdgeInsets& insets, Shape shape, Mode mode);

  CGRect titleRectForContentRect(const CGRect& contentRect) const override;
  CGRect imageRectForContentRect(const CGRect& contentRect) const override;
  void layoutSubviews() override;

 protected:
  CGSize naturalSize(CGSize size) const override;

 private:
  struct Metrics {
    CGSize minimumSize;
    CGSize maximumSize;
    UIEdgeInsets contentInsets;
  };

  Metrics& metrics(Shape shape, Mode mode) { return metrics_[shape == Shape::kMini][mode == Mode::kExpanded]; }
  void applyMetrics();
  /// The space that is left between image and title now.
  CGFloat gap() const;
  CGRect roomInside(const CGRect& contentRect) const;

  std::array<std::array<Metrics, 2>, 2> metrics_ = {};
  Shape shape_;
  Mode mode_ = Mode::kNormal;
  CGFloat imageTitleSpace_ = 8;
};

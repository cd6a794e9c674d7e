#pragma once

#include "kits/components/progress/progress_bars.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/bundle.h"
#include "platform/views/controls/progress_view.h"

/// Whether the bar shows how far something has come, or only that it is under way.
enum class FLXProgressViewMode { kDeterminate = 0, kIndeterminate = 1 };

/// How an animated bar shows progress that goes back.
enum class FLXProgressViewBackwardAnimationMode {
  kReset = 0,  ///< Drops to 0 and grows from there.
  kAnimate = 1,
};

/// A thin bar over a track that shows how far something has come or, while animating, that it is under way.
class TKVx_FLXProgressView : public UIView {
 public:
  using Mode = FLXProgressViewMode;

  static constexpr double animationDuration() { return 0.25; }
  /// The same colour, paler.
  static UIColor defaultTrackTintColorForProgressTintColor(const UIColor& color);
  /// The view's texts, found once.
  static const foundation::Bundle& bundle();
  /// Where the kit's resource bundle of that name lies.
  static std::string bundlePathWithName(std::string_view name) { return std::string(name); }
  /// The platform's own bar, shared by every view, that words a progress for a screen reader.
  static const std::shared_ptr<UIProgressView>& accessibilityProgressView();

  explicit TKVx_FLXProgressView(const CGRect& frame = {});
  ~TKVx_FLXProgressView() override { announcement_.cancel(); }

  /// From 0 to 1.
  float progress() const { return stopMarkEnabled_ ? stopMarkBar_->progress() : progress_; }
  void setProgress(float progress);
  void setProgress(float progress, bool animated, Completion completion = {});
  FLXProgressViewBackwardAnimationMode backwardProgressAnimationMode() const { return backwardMode_; }
  void setBackwardProgressAnimationMode(FLXProgressViewBackwardAnimationMode mode) { backwardMode_ = mode; }

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  bool isAnimating() const { return animating_; }
  void startAnimating();
  void stopAnimating();

  /// One colour or several, which make a gradient or, without a known progress, take turns. Each replaces the other.
  const UIColor& progressTintColor() const { return tintColor_; }
  void setProgressTintColor(const UIColor& color);
  const std::vector<UIColor>& progressTintColors() const { return tintColors_; }
  void setProgressTintColors(const std::vector<UIColor>& colors);
  UIColor trackTintColor() const { return stopMarkBar_->backgroundColor(); }
  void setTrackTintColor(const UIColor& color);
  CGFloat cornerRadius() const { return track_->layer().cornerRadius(); }
  void setCornerRadius(CGFloat radius);

  /// The look with a dot at the end of the track, and a gap after the bar. It has no default colours.
  bool enableDeterminateStopMark() const { return stopMarkEnabled_; }
  void setEnableDeterminateStopMark(bool enable);
  const UIColor& gapColor() const { return gapColor_; }
  void setGapColor(const UIColor& color) { stopMarkBar_->setGapColor(gapColor_ = color); }

  void setHidden(bool hidden) override;
  /// Collapses onto the bottom edge, or grows from it.
  void setHidden(bool hidden, bool animated, Completion completion = {});

  std::function<void(TKVx_FLXProgressView&, const UITraitCollection& previous)> traitCollectionDidChangeBlock;

  void layoutSubviews() override;
  std::string accessibilityLabel() const override;
  std::string accessibilityValue() const override;

 protected:
  void traitCollectionDidChange(const UITraitCollection& previous) override;
  void willMoveToSuperview(UIView* /*superview*/) override { announcement_.cancel(); }

 private:
  bool showsStopMark() const { return stopMarkEnabled_ && mode_ == Mode::kDeterminate; }
  bool showsBands() const { return animating_ && mode_ == Mode::kIndeterminate && !tintColor_ && !tintColors_.empty(); }
  void setGradientColors(const std::vector<UIColor>& colors);
  void showPartsOfCurrentLook();
  void updateBarFrame();
  /// Speaks the value once it has been still for a second, if a screen reader is on the view.
  void accessibilityValueDidChange();

  std::shared_ptr<UIView> track_ = MakeView();
  std::shared_ptr<TKVx_FLXProgressGradientView> bar_ = MakeView<TKVx_FLXProgressGradientView>();
  std::shared_ptr<TKVx_FLXProgressGradientView> secondSegment_ = MakeView<TKVx_FLXProgressGradientView>();
  std::shared_ptr<TKVx_FLXProgressLayerView> bands_ = MakeView<TKVx_FLXProgressLayerView>();
  std::shared_ptr<StopMarkProgressBar> stopMarkBar_ = MakeView<StopMarkProgressBar>();
  UIColor tintColor_;
  std::vector<UIColor> tintColors_;
  UIColor gapColor_;
  float progress_ = 0;
  Mode mode_ = Mode::kDeterminate;
  FLXProgressViewBackwardAnimationMode backwardMode_ = FLXProgressViewBackwardAnimationMode::kReset;
  bool stopMarkEnabled_ = false;
  bool animating_ = false;
  bool animatingHide_ = false;
  dispatch::ScheduledTask announcement_;
};

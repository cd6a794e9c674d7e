#pragma once

#include <functional>
#include <memory>

#include "kits/navcontroller/navigation/navigation_state.h"
#include "kits/style/views/buttons/private_override_button.h"
#include "map_framework/services/timing_clock.h"
#include "platform/views/controls/progress_view.h"

/// An outlined pill on a prompt's card. Its selected state is its night look.
class TKVx_XEJNavPromptButton : public TKVx_XEJPrivateOverrideButton, public TKVx_XUBUINavigationOverlayView {
 public:
  explicit TKVx_XEJNavPromptButton(const CGRect& frame = {});

  /// A prompt belongs to the screen it was shown on.
  bool shouldBePreservedBetweenViewController(const UIViewController* /*from*/,
                                              const UIViewController* /*to*/) const override {
    return false;
  }

  /// Runs on a tap. May be unset.
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  bool nightMode() const { return isSelected(); }
  void setNightMode(bool nightMode);
  void setDayImage(const UIImage& dayImage, const UIImage& nightImage);

  void setTitle(const std::string& title, UIControlState state = UIControlStateNormal) override;
  void setImage(const UIImage& image, UIControlState state = UIControlStateNormal) override;
  CGFloat cornerRadius() const override { return frame().height() / 2; }
  void layoutSubviews() override;

 private:
  void updateContentEdgeInsets();

  std::function<void()> action_;
};

/// The colours of a countdown button; undefined leaves it to the button's role, green to accept and blue to dismiss.
enum class XEJNavPromptCountdownPalette : int64_t { kUndefined = 0, kBlue = 1, kGreen = 2, kRed = 3 };

/// A prompt's default button. It fills up, and acts by itself when it is full.
class TKVx_XEJNavPromptCountdownButton : public TKVx_XEJNavPromptButton {
 public:
  using Palette = XEJNavPromptCountdownPalette;

  explicit TKVx_XEJNavPromptCountdownButton(std::shared_ptr<TKVTimingClock> clock);
  ~TKVx_XEJNavPromptCountdownButton() override { stopCountdown(); }

  /// Seconds; 0 for no countdown. Users of a screen reader get a fixed, longer time.
  double timeoutInterval() const;
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
  void setTimeoutAction(std::function<void()> action) { timeoutAction_ = std::move(action); }
  void startCountdown();
  void stopCountdown() { clock_->cancelTask(clockTask_); }

  float progressRatio() const { return progressView_->progress(); }
  void setProgressRatio(float ratio) { progressView_->setProgress(ratio); }

  Palette palette() const { return palette_; }
  void setPalette(Palette palette) { updateLayout(palette_, palette); }
  UIColor progressTintColorForNightMode(bool nightMode) const { return shade(nightMode ? 2 : 1); }
  UIColor trackTintColorForNightMode(bool nightMode) const { return shade(nightMode ? 1 : 0); }

  void layoutSubviews() override;

 private:
  /// One of the palette's three colours, from light to dark.
  UIColor shade(size_t darkness) const;
  void tick();

  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<UIProgressView> progressView_ = MakeView<UIProgressView>();
  dispatch::ScheduledTask clockTask_;
  int64_t startTimeMs_ = 0;
  Palette palette_ = Palette::kBlue;
  double timeoutInterval_ = 0;
  std::function<void()> timeoutAction_;
};

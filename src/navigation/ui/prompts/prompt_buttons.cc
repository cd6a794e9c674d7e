#include "navigation/ui/prompts/prompt_buttons.h"

#include <array>

#include "kits/style/appearance/style.h"
#include "kits/style/environment/probes.h"
#include "kits/style/rtl/layout_direction.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/services/error_reporter.h"

namespace {

constexpr double kTickSeconds = 0.1;
constexpr double kTickToleranceSeconds = 0.01;
constexpr double kScreenReaderTimeoutSeconds = 30;

}  // namespace

TKVx_XEJNavPromptButton::TKVx_XEJNavPromptButton(const CGRect& frame) : TKVx_XEJPrivateOverrideButton(frame) {
  setBackgroundColor(TKVx_InjectWEFColor()->transparentSurface());
  setTitleColor(XEJStyleMediumTextColorForColorScheme(XEJColorScheme::kLight), UIControlStateNormal);
  setTitleColor(XEJStyleMediumTextColorForColorScheme(XEJColorScheme::kNight), UIControlStateSelected);
  titleLabel()->setNumberOfLines(1);
  titleLabel()->setFont(TKVx_InjectWEFFont()->titleMedium());
  setUppercaseTitle(false);
  setPaddingBetweenImageAndText(4);
  setClipsToBounds(true);
  updateContentEdgeInsets();
  observe(tapped, [this] {
    if (const auto action = action_) action();
  });
}

void TKVx_XEJNavPromptButton::setNightMode(bool nightMode) {
  if (nightMode == isSelected()) return;
  setSelected(nightMode);
  setNeedsLayout();
}

void TKVx_XEJNavPromptButton::setDayImage(const UIImage& dayImage, const UIImage& nightImage) {
  // Night first: the base ignores a value that the normal state has, so it could not be cleared afterwards.
  setImage(nightImage, UIControlStateSelected);
  setImage(dayImage, UIControlStateNormal);
}

void TKVx_XEJNavPromptButton::setTitle(const std::string& title, UIControlState state) {
  TKVx_XEJPrivateOverrideButton::setTitle(title, state);
  updateContentEdgeInsets();
}

void TKVx_XEJNavPromptButton::setImage(const UIImage& image, UIControlState state) {
  TKVx_XEJPrivateOverrideButton::setImage(image, state);
  updateContentEdgeInsets();
}

void TKVx_XEJNavPromptButton::updateContentEdgeInsets() {
  const bool hasBoth = currentImage() && !currentTitle().empty();
  setContentEdgeInsets(hasBoth ? UIEdgeInsets{0, 14, 0, 18} : UIEdgeInsets{0, 16, 0, 16});
}

void TKVx_XEJNavPromptButton::layoutSubviews() {
  TKVx_XEJPrivateOverrideButton::layoutSubviews();
  layer().setCornerRadius(cornerRadius());
  layer().setBorderWidth(nightMode() ? 2 : 1);
  layer().setBorderColor(titleLabel()->textColor());
}

TKVx_XEJNavPromptCountdownButton::TKVx_XEJNavPromptCountdownButton(std::shared_ptr<TKVTimingClock> clock)
    : clock_(std::move(clock)) {
  setShouldRaiseOnTouch(false);
  setBackgroundColor({});
  setTitleColor(TKVx_XEJStyle::countdownButtonTextColorForNightMode(false), UIControlStateNormal);
  setTitleColor(TKVx_XEJStyle::countdownButtonTextColorForNightMode(true), UIControlStateSelected);
  progressView_->setUserInteractionEnabled(false);
  progressView_->setClipsToBounds(true);
  progressView_->layer().setCornerRadius(5);
  // The bar fills the way the kit lays out, as the button does, whatever the system's direction is now.
  progressView_->setSemanticContentAttribute(TKVx_XEJUseRTL() ? UISemanticContentAttribute::kForceRightToLeft
                                                              : UISemanticContentAttribute::kForceLeftToRight);
  insertSubview(progressView_, 0);
}

double TKVx_XEJNavPromptCountdownButton::timeoutInterval() const {
  return timeoutInterval_ > 0 && TKVx_IsVoiceOverRunning() ? kScreenReaderTimeoutSeconds : timeoutInterval_;
}

void TKVx_XEJNavPromptCountdownButton::startCountdown() {
  stopCountdown();
  if (!(timeoutInterval() > 0)) return;
  startTimeMs_ = clock_->relativeTimeMillis();
  clockTask_ =
      clock_->scheduleRepeatingTaskWithTimeInterval(kTickSeconds, kTickToleranceSeconds, guarded([this] { tick(); }));
}

void TKVx_XEJNavPromptCountdownButton::tick() {
  const double elapsed = TKVTimeMsToTimeInterval(clock_->relativeTimeMillis() - startTimeMs_);
  if (elapsed <= timeoutInterval()) {
    setProgressRatio(static_cast<float>(elapsed / timeoutInterval()));
    return;
  }
  stopCountdown();
  if (const auto action = timeoutAction_) action();
}

UIColor TKVx_XEJNavPromptCountdownButton::shade(size_t darkness) const {
  const auto& colors = TKVx_DRUXNonDynamicPalette::sharedInstance();
  switch (palette_) {
    case Palette::kBlue:
      return std::array{colors.blue600(), colors.blue700(), colors.blue800()}[darkness];
    case Palette::kGreen:
      return std::array{colors.green600(), colors.green700(), colors.green800()}[darkness];
    case Palette::kRed:
      return std::array{colors.red600(), colors.red700(), colors.red800()}[darkness];
    case Palette::kUndefined:
      TKVReportErrorInternal("Color palette not defined.");
      return TKVx_InjectWEFColor()->onConstantDarkVariant();
  }
  return {};
}

void TKVx_XEJNavPromptCountdownButton::layoutSubviews() {
  TKVx_XEJNavPromptButton::layoutSubviews();
  layer().setBorderWidth(0);
  progressView_->setFrame(bounds());
  progressView_->setProgressTintColor(progressTintColorForNightMode(nightMode()));
  progressView_->setTrackTintColor(trackTintColorForNightMode(nightMode()));
}

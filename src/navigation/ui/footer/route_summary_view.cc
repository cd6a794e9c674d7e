#include "navigation/ui/footer/route_summary_view.h"

#include <cmath>
#include <limits>
#include <utility>

#include "kits/style/appearance/style_colors.h"
#include "kits/style/text/attributed_text.h"
#include "kits/style/text/separators.h"
#include "kits/style/views/view_helpers.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/text.h"
#include "map_framework/resources/core_resources.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "util/saturating_cast.h"

namespace {

constexpr double kSecondsPerDay = 24 * 60 * 60;
/// From here on a weekday would be ambiguous.
constexpr double kDateOnlySeconds = 6 * kSecondsPerDay;
/// From here on the distance says more than the time of arrival does.
constexpr int32_t kPreferDistanceSeconds = 11 * 60 * 60;
constexpr CGFloat kDotSpacing = 4;

std::string DurationText(int32_t seconds, XEJDurationStyle style) {
  return TKVx_XEJCStringFromDurationSecondsAbbreviated(TKVCoreResources(), seconds, style).value_or("");
}

std::string ArrivalText(double seconds, const std::optional<foundation::TimeZone>& zone,
                        const std::optional<foundation::TimeZone>& systemZone, const TKVTimingClock& clock) {
  std::string fields = "MMMd";
  if (seconds < kDateOnlySeconds) {
    fields = seconds > kSecondsPerDay ? "EEEjmm" : "jmm";
    const foundation::Date now = TKVDateWithTimeIntervalSinceNow(clock, 0);
    if (zone && systemZone && zone->secondsFromGMT(now) != systemZone->secondsFromGMT(now)) fields += "z";
  }
  const foundation::DateFormatter formatter{.timeZone = zone,
                                            .pattern = foundation::DateFormatter::patternFromTemplate(fields)};
  return formatter.format(TKVDateWithTimeIntervalSinceNow(clock, seconds));
}

}  // namespace

TKVNavFooterRouteSummaryView::TKVNavFooterRouteSummaryView(const CGRect& frame, bool navKV8Enabled)
    : TKVx_XUBMultiLineView(frame), navKV8Enabled_(navKV8Enabled) {
  setEdgeInsets({});
  setIsAccessibilityElement(true);
  for (const auto& label : {timeRemainingLabel_, arrivalTimeLabel_}) {
    label->setTextAlignment(NSTextAlignment::kLeft);
    label->setAdjustsFontSizeToFitWidth(true);
    addSubview(label);
  }
  setLabelMinimumScaleFactor(0.8f);
  dotLabel_->setTextAlignment(NSTextAlignment::kCenter);
  dotLabel_->setText(TKVx_kXEJCMiddleDotSeparatorNoSpace);
  dotLabel_->setIsAccessibilityElement(false);
  addSubview(dotLabel_);
  updateTextColor();
}

bool TKVNavFooterRouteSummaryView::setTimeRemaining(double seconds, const std::optional<std::string>& distanceRemaining,
                                                    const std::optional<std::string>& distanceAccessible,
                                                    const std::optional<foundation::TimeZone>& arrivalTimeZone,
                                                    const std::optional<foundation::TimeZone>& systemTimeZone,
                                                    const TKVTimingClock& timingClock) {
  bool changed = updateTime(seconds);
  if (seconds >= 0 && distanceRemaining) {
    distance_ = *distanceRemaining;
    arrivalTime_ = ArrivalText(seconds, arrivalTimeZone, systemTimeZone, timingClock);
    changed |= updateArrival(distanceAccessible.value_or(distance_));
  } else {
    changed |= clearArrival();
  }
  if (changed) setNeedsLayout();
  return changed;
}

bool TKVNavFooterRouteSummaryView::updateTime(double seconds) {
  const bool leftMessage = std::exchange(showingMessage_, false);
  const bool isKnown = seconds >= 0;
  secondsRemaining_ = isKnown ? util::SaturatingCast<int32_t>(seconds) : 0;
  const std::string text = isKnown ? DurationText(secondsRemaining_, XEJDurationStyle::kAbbreviated) : "";
  if (text == timeRemainingLabel_->text()) return leftMessage;
  timeRemainingLabel_->setHidden(!isKnown);
  timeRemainingLabel_->setText(text);
  applyBoldStyleToDigits();
  return true;
}

bool TKVNavFooterRouteSummaryView::updateArrival(const std::string& spokenDistance) {
  arrivalTimeLabel_->setHidden(false);
  const std::string text = fullArrivalText();
  if (text == arrivalTimeLabel_->text()) return false;
  arrivalTimeLabel_->setText(text);
  arrivalTimeLabel_->setAccessibilityLabel(
      TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings({spokenDistance, arrivalTime_}));
  return true;
}

bool TKVNavFooterRouteSummaryView::clearArrival() {
  if (arrivalTimeLabel_->text().empty()) return false;
  arrivalTimeLabel_->setHidden(true);
  arrivalTimeLabel_->setText("");
  arrivalTimeLabel_->setAccessibilityLabel("");
  distance_.clear();
  arrivalTime_.clear();
  return true;
}

std::string TKVNavFooterRouteSummaryView::fullArrivalText() const {
  return distance_ + TKVx_kXEJMiddleDotSeparator + arrivalTime_;
}

bool TKVNavFooterRouteSummaryView::showMessage(const std::string& message) {
  setDelayCategory(TKVDDelayCategory::kUnrated);
  timeRemainingLabel_->setHidden(false);
  timeRemainingLabel_->setText(message);
  clearArrival();
  setNeedsLayout();
  return !std::exchange(showingMessage_, true);
}

void TKVNavFooterRouteSummaryView::showArrivedAtDestination() {
  showMessage(TKVDLocalizedString(directions_strings::kDaDestinationReached));
}

bool TKVNavFooterRouteSummaryView::showRerouting() {
  if (expanded_) return showMessage(TKVDLocalizedString(directions_strings::kReroutingToastLabel));
  return setTimeRemaining(secondsRemaining_, {}, {}, {}, {}, *TKVx_InjectTKVTimingClock());
}

void TKVNavFooterRouteSummaryView::setDelayCategory(TKVDDelayCategory category) {
  delayCategory_ = category;
  updateTextColor();
}

void TKVNavFooterRouteSummaryView::setNightMode(bool nightMode) {
  if (std::exchange(nightMode_, nightMode) != nightMode) updateTextColor();
}

void TKVNavFooterRouteSummaryView::updateTextColor() {
  const UIColor delayColor = TKVx_XEJTextColorForDelayCategory(
      static_cast<XEJDelayCategory>(delayCategory_), XEJColorSchemeForNightMode(nightMode_), *TKVx_InjectWEFColor());
  const UIColor plainColor = nightMode_ ? UIColor::whiteColor() : UIColor::blackColor();
  timeRemainingLabel_->setTextColor(delayColor ? delayColor : plainColor);
  const UIColor secondaryColor = TKVx_XEJStyleMediumTextColorForNightMode(nightMode_);
  arrivalTimeLabel_->setTextColor(secondaryColor);
  dotLabel_->setTextColor(secondaryColor);
}

void TKVNavFooterRouteSummaryView::setLabelMinimumScaleFactor(CGFloat factor) {
  if (std::abs(factor - labelMinimumScaleFactor_) <= std::numeric_limits<float>::epsilon()) return;
  labelMinimumScaleFactor_ = factor;
  timeRemainingLabel_->setMinimumScaleFactor(factor);
  arrivalTimeLabel_->setMinimumScaleFactor(factor);
}

bool TKVNavFooterRouteSummaryView::showInOneLine() const {
  if (displayMode_ != TKVNavFooterDisplayMode::kAutomatic) return displayMode_ != TKVNavFooterDisplayMode::kTwoLines;
  return !navKV8Enabled_ && !UIScreen::main().isPad() && UIInterfaceOrientationIsLandscape(interfaceOrientation_);
}

UIFont TKVNavFooterRouteSummaryView::headlineFont() const {
  return showInOneLine() ? TKVx_InjectWEFFont()->headlineMedium() : TKVx_InjectWEFFont()->displayMedium();
}

UIFont TKVNavFooterRouteSummaryView::headlineFontBold() const {
  return showInOneLine() ? headlineFont() : headlineFont().withWeight(UIFontWeight::kBold);
}

UIFont TKVNavFooterRouteSummaryView::subtitleFont() const {
  return showInOneLine() ? TKVx_InjectWEFFont()->headlineMedium() : TKVx_InjectWEFFont()->titleLarge();
}

void TKVNavFooterRouteSummaryView::applyBoldStyleToDigitsInLabel(UILabel& label, const UIFont& normalFont,
                                                                 const UIFont& boldFont) {
  if (const auto styled = TKVx_XEJNSAttributedStringWithBoldDigitsFromString(label.text(), normalFont, boldFont)) {
    label.setAttributedText(*styled);
  }
}

void TKVNavFooterRouteSummaryView::applyBoldStyleToDigits() const {
  timeRemainingLabel_->setFont(headlineFont());
  applyBoldStyleToDigitsInLabel(*timeRemainingLabel_, headlineFont(), headlineFontBold());
}

void TKVNavFooterRouteSummaryView::updateTimeRemainingLabel(XEJDurationStyle style) {
  timeRemainingLabel_->setText(DurationText(secondsRemaining_, style));
  applyBoldStyleToDigits();
}

bool TKVNavFooterRouteSummaryView::fits(const UILabel& label) const {
  return label.sizeThatFits({kCGFloatMax, label.font().lineHeight()}).width <= bounds().width();
}

void TKVNavFooterRouteSummaryView::adjustContent() {
  if (showingMessage_ || secondsRemaining_ <= 0) return;
  for (const auto style :
       {XEJDurationStyle::kAbbreviated, XEJDurationStyle::kCompact, XEJDurationStyle::kBareMinutes}) {
    updateTimeRemainingLabel(style);
    if (fits(*timeRemainingLabel_)) break;
  }
  if (distance_.empty()) return;
  arrivalTimeLabel_->setFont(subtitleFont());
  arrivalTimeLabel_->setText(fullArrivalText());
  if (fits(*arrivalTimeLabel_)) return;
  arrivalTimeLabel_->setText(secondsRemaining_ >= kPreferDistanceSeconds ? distance_ : arrivalTime_);
}

TKVx_XUBMultiLineView::Lines TKVNavFooterRouteSummaryView::lines() const {
  applyBoldStyleToDigits();
  arrivalTimeLabel_->setFont(subtitleFont());
  dotLabel_->setFont(subtitleFont());
  dotLabel_->setHidden(arrivalTimeLabel_->text().empty() || !showInOneLine());
  if (!isValidLabel(*timeRemainingLabel_)) return {};

  const bool hasArrival = isValidLabel(*arrivalTimeLabel_);
  const auto finished = [&](Line line) {
    if (hasLeftAlignedLayout_) return line;
    if (showInOneLine()) line.insert(line.begin(), Metric::metricWithFlexibleSpace());
    line.push_back(Metric::metricWithFlexibleSpace());
    return line;
  };
  if (!hasArrival) return {finished({timeRemainingLabel_})};
  if (!showInOneLine()) return {finished({timeRemainingLabel_}), finished({arrivalTimeLabel_})};
  const Metric space = Metric::metricWithSpace(kDotSpacing);
  return {finished({timeRemainingLabel_, space, dotLabel_, space, arrivalTimeLabel_})};
}

void TKVNavFooterRouteSummaryView::layoutSubviews() {
  if (navKV8Enabled_) adjustContent();
  TKVx_XUBMultiLineView::layoutSubviews();
  TKVx_xej_relayoutSubviewsForRTL(*this);
}

std::string TKVNavFooterRouteSummaryView::accessibilityLabel() const {
  return TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings(
      {timeRemainingLabel_->accessibilityLabel(), arrivalTimeLabel_->accessibilityLabel()});
}

std::string TKVNavFooterRouteSummaryView::accessibilityHint() const {
  return TKVDLocalizedString(expanded_ ? directions_strings::kBackHint : directions_strings::kExpandHint);
}

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kits/navcontroller/controls/multi_line_view.h"
#include "kits/style/time/durations.h"
#include "navigation/directions/model/route_types.h"
#include "platform/foundation/date.h"
#include "platform/views/controls/label.h"
#include "platform/views/screen.h"

class TKVTimingClock;

/// How the summary is laid out; automatic decides by the screen and its orientation.
enum class TKVNavFooterDisplayMode { kAutomatic = 0, kOneLine = 1, kTwoLines = 2 };

/// The time that remains, coloured by the traffic, with the distance and the time of arrival; or else a message.
class TKVNavFooterRouteSummaryView : public TKVx_XUBMultiLineView {
 public:
  TKVNavFooterRouteSummaryView(const CGRect& frame, bool navKV8Enabled);

  /// Negative seconds clear the view; without a distance only the time shows. The arrival names its zone when that
  /// differs from the system's. Returns whether anything changed.
  bool setTimeRemaining(double seconds, const std::optional<std::string>& distanceRemaining,
                        const std::optional<std::string>& distanceAccessible,
                        const std::optional<foundation::TimeZone>& arrivalTimeZone,
                        const std::optional<foundation::TimeZone>& systemTimeZone, const TKVTimingClock& timingClock);
  void setDelayCategory(TKVDDelayCategory category);

  /// Shows until the next time is set. Returns whether the view showed no message before.
  bool showMessage(const std::string& message);
  void showArrivedAtDestination();
  /// A message when expanded; otherwise the time stays and the arrival goes. Returns whether anything changed.
  bool showRerouting();
  CGFloat arrivedAtDestinationLabelHeight() const { return timeRemainingLabel_->frame().height(); }

  bool nightMode() const { return nightMode_; }
  void setNightMode(bool nightMode);
  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded) { expanded_ = expanded; }
  /// Nothing animates.
  void setExpanded(bool expanded, bool /*animated*/) { setExpanded(expanded); }
  CGFloat labelMinimumScaleFactor() const { return labelMinimumScaleFactor_; }
  /// Both labels'; a change below single precision is ignored.
  void setLabelMinimumScaleFactor(CGFloat factor);

  // These three take effect with the next layout.
  UIInterfaceOrientation interfaceOrientation() const { return interfaceOrientation_; }
  void setInterfaceOrientation(UIInterfaceOrientation orientation) { interfaceOrientation_ = orientation; }
  TKVNavFooterDisplayMode displayMode() const { return displayMode_; }
  void setDisplayMode(TKVNavFooterDisplayMode mode) { displayMode_ = mode; }
  bool hasLeftAlignedLayout() const { return hasLeftAlignedLayout_; }
  void setHasLeftAlignedLayout(bool leftAligned) { hasLeftAlignedLayout_ = leftAligned; }

  /// Shown and not empty.
  static bool isValidLabel(const UILabel& label) { return !label.isHidden() && !label.text().empty(); }
  /// Sets the label's text again in `normalFont`, with its digits in `boldFont`; an empty label stays as it is.
  static void applyBoldStyleToDigitsInLabel(UILabel& label, const UIFont& normalFont, const UIFont& boldFont);

  Lines lines() const override;
  void layoutSubviews() override;
  std::string accessibilityLabel() const override;
  std::string accessibilityHint() const override;

 private:
  bool showInOneLine() const;
  UIFont headlineFont() const;
  UIFont headlineFontBold() const;
  UIFont subtitleFont() const;

  // Each returns whether it changed anything.
  bool updateTime(double seconds);
  bool updateArrival(const std::string& spokenDistance);
  bool clearArrival();

  void updateTimeRemainingLabel(XEJDurationStyle style);
  void applyBoldStyleToDigits() const;
  std::string fullArrivalText() const;
  bool fits(const UILabel& label) const;
  /// Shortens the texts until they fit.
  void adjustContent();
  void updateTextColor();

  const std::shared_ptr<UILabel> timeRemainingLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UILabel> arrivalTimeLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UILabel> dotLabel_ = MakeView<UILabel>();
  const bool navKV8Enabled_;
  int32_t secondsRemaining_ = 0;
  std::string distance_;
  std::string arrivalTime_;
  TKVDDelayCategory delayCategory_ = TKVDDelayCategory::kUnrated;
  UIInterfaceOrientation interfaceOrientation_ = UIScreen::main().interfaceOrientation();
  TKVNavFooterDisplayMode displayMode_ = TKVNavFooterDisplayMode::kAutomatic;
  bool showingMessage_ = false;
  bool expanded_ = false;
  bool nightMode_ = false;
  bool hasLeftAlignedLayout_ = false;
  CGFloat labelMinimumScaleFactor_ = 0;
};

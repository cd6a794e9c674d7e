#pragma once

#include <memory>
#include <optional>
#include <string>

#include "navigation/ui/speed_limit/speed_style.h"
#include "platform/views/view.h"

class TKVNSpeedLimitSignView;
class TKVNSpeedometerView;

inline constexpr double TKVNSpeedLimitAnimationDuration = 0.3;

/// The badge with the road's speed limit and, beside it, the driver's speed. It hides itself when it has nothing to
/// show. After each change its owner asks for `sizeThatFits` and calls `resizeToSize`.
class TKVNSpeedLimitView : public UIView {
 public:
  /// Without the capability the badge is a lone sign that names its unit.
  explicit TKVNSpeedLimitView(bool nightMode, bool speedometerCapable = true);

  const std::optional<TKVNSpeedLimitInfo>& speedLimitInfo() const { return info_; }
  void setSpeedLimitInfo(const std::optional<TKVNSpeedLimitInfo>& info);
  /// The limit that was shown last.
  const std::string& speedLimitValueString() const { return speedLimitValueString_; }

  bool nightMode() const { return nightMode_; }
  void setNightMode(bool nightMode);
  bool isSpeedometerCapable() const { return speedometerView_ != nullptr; }
  bool isSpeedometerEnabled() const { return speedometerEnabled_; }
  void setSpeedometerEnabled(bool enabled);

  // Only minor and major speeding have colours to set.
  void setSpeedometerTextColor(const UIColor& color, TKVNSpeedingType type, bool nightMode);
  using UIView::setBackgroundColor;
  void setBackgroundColor(const UIColor& color, TKVNSpeedingType type, bool nightMode);
  void resetAllColors();

  CGSize preferredSize() const;
  CGSize sizeThatFits(CGSize size) const override;
  /// A speedometer that has just been enabled appears once there is room for it.
  void resizeToSize(CGSize size, bool animated);
  void layoutSubviews() override;

 private:
  bool showsSpeedometer() const { return speedometerView_ && speedometerEnabled_; }
  bool isRound() const { return info_ && info_->style == TKVNSpeedLimitStyle::kStandard; }
  /// Null when there is no limit to show.
  TKVNSpeedLimitSignView* visibleSpeedLimitSignView() const;
  void createSignIfNeeded();
  void updateStyle();
  void updateSigns();
  void layoutWithSpeedometer();
  void layoutSignAlone();

  const std::shared_ptr<UIView> containerView_ = MakeView();
  std::shared_ptr<TKVNSpeedLimitSignView> standardView_;
  std::shared_ptr<TKVNSpeedLimitSignView> northAmericaView_;
  std::shared_ptr<TKVNSpeedometerView> speedometerView_;
  SpeedingColors backgroundColors_;
  std::optional<TKVNSpeedLimitInfo> info_;
  std::string speedLimitValueString_;
  bool nightMode_;
  bool speedometerEnabled_;
};

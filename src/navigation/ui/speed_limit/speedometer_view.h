#pragma once

#include <memory>
#include <string>

#include "navigation/ui/speed_limit/speed_style.h"
#include "platform/views/controls/label.h"

/// The driver's speed over its unit, coloured when it is too high.
class TKVNSpeedometerView : public UIView {
 public:
  TKVNSpeedometerView();

  void updateWithSpeedText(const std::string& text, TKVDSpeedUnits unit, TKVNSpeedLimitStyle style,
                           TKVNSpeedingType speedingType, bool nightMode);

  UIColor textColorForSpeedingType(TKVNSpeedingType type, bool nightMode) const;
  // These two show with the next update.
  void setTextColor(const UIColor& color, TKVNSpeedingType type, bool nightMode) {
    hostColors_.set(color, type, nightMode);
  }
  void resetAllColors() { hostColors_ = {}; }

  /// As high as the sign that it stands beside.
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 private:
  const std::shared_ptr<UILabel> speedLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UILabel> unitLabel_ = MakeView<UILabel>();
  TKVNSpeedLimitStyle style_ = TKVNSpeedLimitStyle::kNorthAmerican;
  SpeedingColors hostColors_;
};

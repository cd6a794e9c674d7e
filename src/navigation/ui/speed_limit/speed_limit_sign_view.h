#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "navigation/guidance/speed_limit/speed_limit_info.h"
#include "platform/views/controls/label.h"

/// A speed limit as its traffic sign: rectangular in North America, round with a red ring elsewhere.
class TKVNSpeedLimitSignView : public UIView {
 public:
  explicit TKVNSpeedLimitSignView(TKVNSpeedLimitStyle style);

  void updateWithValueText(const std::string& text, bool nightMode);
  void updateWithValueText(const std::string& text, TKVDSpeedUnits unit, bool nightMode);
  /// A limit of three digits or more takes a smaller font.
  void updateValueFontsWithLength(size_t length);

  bool showWithoutUnitLabel() const { return showWithoutUnitLabel_; }
  void setShowWithoutUnitLabel(bool withoutUnit) { showWithoutUnitLabel_ = withoutUnit; }

  void layoutSubviews() override;

 private:
  const bool isRectangular_;
  const std::shared_ptr<UIView> borderView_ = MakeView();
  const std::shared_ptr<UILabel> valueLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UILabel> unitLabel_ = MakeView<UILabel>();
  bool showWithoutUnitLabel_ = false;
};

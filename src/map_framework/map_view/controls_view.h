#pragma once

#include <memory>

#include "platform/views/controls/control.h"
#include "platform/views/controls/label.h"

/// Holds the compass and the logo. Touches beside the compass go through to the map.
class MapControlsView : public UIView {
 public:
  MapControlsView();

  UIControl& compass() const { return *compass_; }
  /// Where the compass sits in the bounds, also while it is hidden or before a layout.
  CGRect compassFrame() const;
  UIView& logo() const { return *logo_; }
  void setHidesCompassWhenNorth(bool hides);
  void setBearing(double radians);
  void setNightMode(bool night);

  void layoutSubviews() override;
  UIView* hitTest(CGPoint point) override;

 private:
  std::shared_ptr<UIControl> compass_;
  std::shared_ptr<UILabel> logo_ = MakeView<UILabel>();
  double bearing_ = 0;
  bool hidesCompassWhenNorth_ = true;
};

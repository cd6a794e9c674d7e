#pragma once

#include <memory>
#include <string>

#include "kits/content/rows/content_view.h"
#include "navigation/api/values/enums.h"
#include "navigation/directions/model/steps/step.h"
#include "platform/views/controls/label.h"

class TKVDDistanceFormatter;

/// The row above a step that says how far away it is.
struct TKVNavigationDistanceContentViewObject : TKVx_DRUXBaseContentViewObject {
  /// The distance counts only for the current step, and unless it is negative; otherwise the step's own is shown.
  TKVNavigationDistanceContentViewObject(const TKVDStep& step, double distanceInMeters, bool firstStepInPath,
                                         bool currentStep, TKVNavigationLightingMode lightingMode,
                                         TKVDDistanceFormatter& distanceFormatter);

  const ContentViewClass& contentViewClass() const override;

  const bool firstStepInPath;
  const bool currentStep;
  std::string distanceText;
  UIColor distanceTextColor;
  UIFont distanceTextFont;
  UIColor decorativeLineColor;
  /// The current step's row has no line.
  bool decorativeLineHidden = false;
};

/// The distance and, except for the current step, a thin line from there to the edge.
class TKVNavDistanceContentView : public TKVx_DRUXBaseContentView {
 public:
  explicit TKVNavDistanceContentView(const CGRect& frame = {});

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void prepareForReuse() override;
  void layoutSubviews() override;
  bool isAccessibilityElement() const override { return true; }
  std::string accessibilityLabel() const override { return distanceLabel_->text(); }

 private:
  const std::shared_ptr<UILabel> distanceLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UIView> decorativeLineView_ = MakeView();
};

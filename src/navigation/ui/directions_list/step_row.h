#pragma once

#include <memory>
#include <string>

#include "kits/content/rows/text_content_view.h"
#include "kits/content/rows/text_content_view_object.h"
#include "navigation/api/values/enums.h"
#include "navigation/directions/model/steps/step.h"

struct TKVDWaypoint;

/// A step's picture and instruction, with its notices as the subtitle and its tolls and restrictions as a warning.
struct TKVNavigationStepContentViewObject : TKVx_DRUXTextContentViewObject {
  /// The waypoint ends the step's leg, and names an arrival that has no instruction.
  TKVNavigationStepContentViewObject(const TKVDStep& step, const TKVDWaypoint& destinationWaypoint,
                                     bool firstStepInPath, bool currentStep, bool routeCompleted,
                                     TKVNavigationLightingMode lightingMode);

  const ContentViewClass& contentViewClass() const override;

  const bool firstStepInPath;
  const bool currentStep;
  const bool routeCompleted;
  std::string warningText;
  UIImage warningImage;
};

/// A row of the directions list: a step's instruction, and below it any warning, with its icon.
class TKVNavigationStepContentView : public TKVx_DRUXTextContentView {
 public:
  explicit TKVNavigationStepContentView(const CGRect& frame = {});

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void prepareForReuse() override;
  void layoutSubviews() override;
  std::string accessibilityLabel() const override;

 private:
  void layoutWarning(const CGRect& textBounds, CGFloat top);

  const std::shared_ptr<UILabel> warningLabel_ = MakeView<UILabel>();
  const std::shared_ptr<UIImageView> warningImageView_ = MakeView<UIImageView>();
};

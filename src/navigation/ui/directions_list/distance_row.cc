#include "navigation/ui/directions_list/distance_row.h"

#include <cmath>

#include "map_framework/components/support/text_measuring.h"
#include "map_framework/components/theming/typography.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/ui/style/navigation_colors.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

using Row = TKVNavigationDistanceContentViewObject;

constexpr CGFloat kTopPadding = 16;
constexpr CGFloat kGapBeforeLine = 5;

UIEdgeInsets Padding(const TKVx_DRUXBaseContentViewObject& object, const UITraitCollection& /*traits*/) {
  const auto& row = static_cast<const Row&>(object);
  return {.top = row.currentStep || row.firstStepInPath ? kTopPadding : 0, .left = TKVx_DRUXStyle::pdContent()};
}

CGSize TextSize(const Row& row, CGFloat width) {
  return TKVx_drux_sizeWithFont(row.distanceText, row.distanceTextFont, {width, kCGFloatMax});
}

}  // namespace

TKVNavigationDistanceContentViewObject::TKVNavigationDistanceContentViewObject(const TKVDStep& step,
                                                                               double distanceInMeters,
                                                                               bool firstStepInPath, bool currentStep,
                                                                               TKVNavigationLightingMode lightingMode,
                                                                               TKVDDistanceFormatter& distanceFormatter)
    : firstStepInPath(firstStepInPath), currentStep(currentStep) {
  const int32_t meters = currentStep && distanceInMeters >= 0 ? util::SaturatingCast<int32_t>(distanceInMeters)
                                                              : step.distanceFromPrevStepMeters;
  distanceText =
      distanceFormatter.stringFromMeters(meters, step.distanceUnits, /*abbreviate=*/true, /*compress=*/false);
  if (currentStep)
    distanceText = foundation::Format(TKVDLocalizedString(directions_strings::kCurrentStepDistanceLabel), distanceText);

  if (lightingMode == TKVNavigationLightingMode::kLowLight) {
    distanceTextColor = currentStep ? TKVNavigationWhiteColor() : TKVNavigationDistanceTextColor();
    decorativeLineColor = TKVNavigationLowLightDecorativeLineColor();
  } else {
    distanceTextColor = currentStep ? TKVNavigationDistanceTextColorCurrentStep() : TKVNavigationBlackColor();
    decorativeLineColor = TKVNavigationNormalLightDecorativeLineColor();
  }
  decorativeLineHidden = currentStep;
  distanceTextFont = currentStep ? TKVx_FLXTypography::body2Font() : TKVx_FLXTypography::body1Font();
  paddingProvider = Padding;
  cellDividerPolicy = DRUXCellDividerPolicy::kCustom;
}

const ContentViewClass& TKVNavigationDistanceContentViewObject::contentViewClass() const {
  return ContentViewClass::of<TKVNavDistanceContentView>();
}

TKVNavDistanceContentView::TKVNavDistanceContentView(const CGRect& frame) : TKVx_DRUXBaseContentView(frame) {
  decorativeLineView_->setBackgroundColor(TKVNavigationLightGrayColor());
  addSubview(distanceLabel_);
  addSubview(decorativeLineView_);
}

CGFloat TKVNavDistanceContentView::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const auto* row = dynamic_cast<const Row*>(&object);
  if (!row) return 0;
  const UIEdgeInsets padding = TKVx_DRUXPaddingFromContentViewObject(*row);
  return std::ceil(padding.vertical() + TextSize(*row, width - padding.horizontal()).height);
}

void TKVNavDistanceContentView::updateViewWithObject(const ContentViewObjectPtr& object) {
  const auto* row = dynamic_cast<const Row*>(object.get());
  if (!row) return;
  TKVx_DRUXBaseContentView::updateViewWithObject(object);
  distanceLabel_->setText(row->distanceText);
  distanceLabel_->setTextColor(row->distanceTextColor);
  distanceLabel_->setFont(row->distanceTextFont);
  decorativeLineView_->setBackgroundColor(row->decorativeLineColor);
  decorativeLineView_->setHidden(row->decorativeLineHidden);
  setNeedsLayout();
}

void TKVNavDistanceContentView::prepareForReuse() {
  TKVx_DRUXBaseContentView::prepareForReuse();
  distanceLabel_->setText("");
  setAccessibilityIdentifier("");
}

void TKVNavDistanceContentView::layoutSubviews() {
  const auto* row = objectAs<Row>();
  if (!row) return;
  const CGRect content = bounds().inset(TKVx_DRUXPaddingFromContentViewObject(*row));
  const CGFloat textWidth = TextSize(*row, content.width()).width;
  distanceLabel_->setFrame(CGRect(content.origin, {textWidth, content.height()}).integral());
  const CGRect rest = content.inset({.left = textWidth + kGapBeforeLine});
  decorativeLineView_->setFrame(CGRect(rest.origin.x, std::floor(rest.midY()), rest.size.width, 1).integral());
  MirrorIfExactClass(*this);
}

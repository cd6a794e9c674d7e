#include "navigation/ui/directions_list/step_row.h"

#include <algorithm>
#include <cmath>

#include "kits/style/images/asset_images.h"
#include "kits/style/resources/assets.h"
#include "kits/style/text/accessibility_text.h"
#include "map_framework/appearance/text.h"
#include "map_framework/components/theming/typography.h"
#include "navigation/api/values/resources.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/ui/style/navigation_colors.h"

namespace {

using Row = TKVNavigationStepContentViewObject;

/// Above the warning, and between its picture and its text.
constexpr CGFloat kWarningSpacing = 4;

bool IsWarning(TKVDNoticeType type) {
  return type == TKVDNoticeType::kToll || type == TKVDNoticeType::kPartialToll ||
         type == TKVDNoticeType::kRestrictedRoad;
}

/// The headlines of the step's warnings or of its other notices, one a line.
std::string Headlines(const TKVDStep& step, bool ofWarnings) {
  std::string lines;
  for (const auto& notice : step.notices) {
    if (notice->headline.empty() || IsWarning(notice->type) != ofWarnings) continue;
    if (!lines.empty()) lines += '\n';
    lines += notice->headline;
  }
  return lines;
}

}  // namespace

TKVNavigationStepContentViewObject::TKVNavigationStepContentViewObject(const TKVDStep& step,
                                                                       const TKVDWaypoint& destinationWaypoint,
                                                                       bool firstStepInPath, bool currentStep,
                                                                       bool routeCompleted,
                                                                       TKVNavigationLightingMode lightingMode)
    : firstStepInPath(firstStepInPath),
      currentStep(currentStep),
      routeCompleted(routeCompleted),
      warningText(Headlines(step, /*ofWarnings=*/true)),
      warningImage(TKVx_XEJCImageWithID(TKVNavigationResources::sharedResources(), asset_ids::kErrorExtraSmall)) {
  const bool lowLight = lightingMode == TKVNavigationLightingMode::kLowLight;
  const bool isArrival = step.maneuverType == TKVDManeuverType::kDestination;
  image = TKVDManeuverImageForStep(
      step, lowLight ? TKVDManeuverUtilsImageType::kWhite : TKVDManeuverUtilsImageType::kDark,
      currentStep ? TKVDManeuverUtilsImageSize::kLarge : TKVDManeuverUtilsImageSize::kRegular, /*kv8=*/true);
  title =
      step.text().empty() && isArrival ? TKVNavigationWaypointDisplayName(&destinationWaypoint) : step.text().string();
  subtitle = Headlines(step, /*ofWarnings=*/false);

  textFont = currentStep ? TKVx_FLXTypography::titleFont() : TKVx_FLXTypography::subheadFont();
  if (lowLight) {
    textColor = TKVNavigationWhiteColor();
    detailTextColor = currentStep ? TKVNavigationWhiteColor() : TKVNavigationDetailTextColor();
  } else {
    textColor = TKVNavigationStepViewDistanceTextColor();
    detailTextColor = TKVNavigationStepViewDistanceDetailTextColor();
  }
  numberOfTextLines = numberOfDetailTextLines = 0;
  textLineBreakMode = detailTextLineBreakMode = NSLineBreakMode::kWordWrapping;
  verticalDistanceBetweenLabels = 0;

  using Metric = DRUXStyledCGFloatMetric;
  const bool followsItsDistance = currentStep && !firstStepInPath && !routeCompleted;
  padding = {.top = Metric::constant(followsItsDistance ? 4 : 16), .bottom = Metric::constant(16)};
  const Metric imageMargin = Metric::constant(currentStep ? 12 : 24);
  imageViewInsets = {.left = imageMargin, .right = imageMargin};
  cellDividerType = isArrival ? DRUXCellDividerType::kFullWidth : DRUXCellDividerType::kNone;
  cellDividerPolicy = DRUXCellDividerPolicy::kCustom;
}

const ContentViewClass& TKVNavigationStepContentViewObject::contentViewClass() const {
  return ContentViewClass::of<TKVNavigationStepContentView>();
}

TKVNavigationStepContentView::TKVNavigationStepContentView(const CGRect& frame) : TKVx_DRUXTextContentView(frame) {
  warningLabel_->setNumberOfLines(0);
  warningLabel_->setLineBreakMode(NSLineBreakMode::kWordWrapping);
  addSubview(warningLabel_);
  addSubview(warningImageView_);
}

CGFloat TKVNavigationStepContentView::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const CGFloat height = TKVx_DRUXTextContentView::heightForObject(object, width);
  const auto* row = dynamic_cast<const Row*>(&object);
  if (!row || row->warningText.empty()) return height;
  const CGFloat warningWidth = width - TKVx_DRUXTextInsetsFromContentViewObject(*row).horizontal() -
                               row->warningImage.size().width - kWarningSpacing;
  const CGSize warning = TKVx_DRUXSizeOfString(row->warningText, row->detailTextFont, 0, row->detailTextLineBreakMode,
                                               {warningWidth, kCGFloatMax});
  return std::ceil(height + kWarningSpacing + warning.height);
}

void TKVNavigationStepContentView::updateViewWithObject(const ContentViewObjectPtr& object) {
  const auto* row = dynamic_cast<const Row*>(object.get());
  if (!row) return;
  TKVx_DRUXTextContentView::updateViewWithObject(object);
  warningLabel_->setText(row->warningText);
  warningLabel_->setFont(row->detailTextFont);
  warningLabel_->setTextColor(row->detailTextColor);
  warningLabel_->setHidden(row->warningText.empty());
  warningImageView_->setImage(row->warningImage);
  warningImageView_->setHidden(row->warningText.empty());
  setNeedsLayout();
}

void TKVNavigationStepContentView::prepareForReuse() {
  TKVx_DRUXTextContentView::prepareForReuse();
  warningLabel_->setText("");
  warningImageView_->setImage({});
  setAccessibilityIdentifier("");
}

void TKVNavigationStepContentView::layoutSubviews() {
  TKVx_DRUXTextContentView::layoutSubviews();
  const CGRect text = boundsForText();
  const CGFloat titleHeight = textLabel()->frame().height();
  const CGFloat detailHeight = detailTextLabel()->frame().height();
  const CGSize imageSize = imageView()->image().size();
  const CGFloat rowHeight = std::max(titleHeight, imageSize.height);

  const CGFloat top = text.minY() + std::max((rowHeight - titleHeight - detailHeight) / 2, 0.0);
  textLabel()->setFrame({text.minX(), top, text.width(), titleHeight});
  detailTextLabel()->setFrame({text.minX(), top + titleHeight, text.width(), detailHeight});
  imageView()->setFrame(
      {std::floor((TKVx_DRUXStyle::pdContent() - imageSize.width) / 2), text.minY(), imageSize.width, rowHeight});
  layoutWarning(text, detailTextLabel()->frame().maxY() + kWarningSpacing);
  MirrorIfExactClass(*this);
}

void TKVNavigationStepContentView::layoutWarning(const CGRect& textBounds, CGFloat top) {
  const CGSize iconSize = warningImageView_->image().size();
  const CGRect column = textBounds.inset({.left = iconSize.width + kWarningSpacing});
  const CGFloat height = warningLabel_->sizeThatFits({column.width(), kCGFloatMax}).height;
  warningImageView_->setFrame({{textBounds.minX(), top + (height - iconSize.height) / 2}, iconSize});
  warningLabel_->setFrame({column.minX(), top, column.width(), height});
}

std::string TKVNavigationStepContentView::accessibilityLabel() const {
  std::string label = TKVx_DRUXTextContentView::accessibilityLabel();
  TKVx_XEJCAccessibilityAppendToMutableStringIfNonEmpty(label, warningLabel_->text());
  return label;
}

#include "navigation/ui/header/banner_view.h"

#include <utility>

#include "kits/style/images/asset_images.h"
#include "kits/style/resources/assets.h"
#include "map_framework/services/analytics.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/ui/style/navigation_metrics.h"

namespace {

constexpr CGFloat kShadowRadius = 3;
constexpr CGSize kShadowOffset = {0, 3};
constexpr CGFloat kShadowOpacity = 0.23f;
constexpr CGSize kTextShadowOffset = {0, -1};
constexpr CGFloat kLeastTextScale = 0.5;
constexpr CGFloat kMinimalDistanceScale = 0.8f;
constexpr UIEdgeInsets kArrowButtonPadding = {.left = 5, .right = 5};
constexpr int32_t kMissingRoadShieldCounter = 1821;

/// The style gives the shadow its colour.
void SetUpLabel(UILabel& label) {
  label.setAdjustsFontSizeToFitWidth(true);
  label.setMinimumScaleFactor(kLeastTextScale);
  label.layer().setShadowOffset(kTextShadowOffset);
  label.layer().setShadowRadius(0);
}

std::shared_ptr<UIButton> MakeArrowButton(uint32_t assetID) {
  auto button = MakeView<UIButton>();
  button->setImage(TKVx_XEJCImageWithID(TKVDResources::shared(), assetID));
  button->setContentEdgeInsets(kArrowButtonPadding);
  button->sizeToFit();
  button->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleTopMargin |
                              UIViewAutoresizingFlexibleBottomMargin);
  return button;
}

}  // namespace

TKVNavHeaderBannerView::TKVNavHeaderBannerView(const TKVCoreClientParameters& clientParams,
                                               const std::shared_ptr<const TKVDUserDefaults>& userDefaults)
    : navKV8Enabled_(clientParams.navKV8Flag.isEnabled()),
      navigationColors_(TKVNavigationColorService()),
      formatter_(userDefaults),
      distanceFormatter_(TKVNInstructionDistanceFormatter(userDefaults)) {
  formatter_.maneuverImageProvider = [this](const TKVDStep& step) { return maneuverImageForStep(step); };
  layer().setShadowRadius(kShadowRadius);
  layer().setShadowOffset(kShadowOffset);
  layer().setShadowOpacity(kShadowOpacity);

  maneuverImageView_->setContentMode(UIViewContentMode::kScaleAspectFit);
  SetUpLabel(*distanceLabel_);
  SetUpLabel(*instructionLabel_);
  instructionLabel_->setNumberOfLines(0);
  if (nextStepView_) nextStepView_->setHidden(true);

  addSubview(nextStepView_);
  addSubview(laneView_);
  addSubview(background_);
  addSubview(instructionLabel_);
  addSubview(actionBackground_);
  addSubview(maneuverImageView_);
  addSubview(distanceLabel_);
  if (!navKV8Enabled_) addArrowButtons();
  didChangeVisualState();
}

void TKVNavHeaderBannerView::addArrowButtons() {
  arrowLeftButton_ = MakeArrowButton(asset_ids::kListArrowLeft);
  arrowRightButton_ = MakeArrowButton(asset_ids::kListArrow);
  // Until the first layout, the right arrow keeps to the banner's right edge.
  const CGSize right = arrowRightButton_->frame().size;
  arrowRightButton_->setFrame({bounds().width() - right.width, 0, right.width, right.height});
  addSubview(arrowLeftButton_);
  addSubview(arrowRightButton_);
}

void TKVNavHeaderBannerView::setArrowActions(std::function<void()> left, std::function<void()> right) {
  if (navKV8Enabled_) return;
  arrowActions_.clear();
  arrowActions_.push_back(arrowLeftButton_->tapped.observe(std::move(left)));
  arrowActions_.push_back(arrowRightButton_->tapped.observe(std::move(right)));
}

UIView* TKVNavHeaderBannerView::hitTest(CGPoint point) {
  UIView* hit = UIView::hitTest(point);
  return hit == this ? nullptr : hit;
}

void TKVNavHeaderBannerView::setStep(TKVDStep::Ptr step, TKVDTrip::Ptr trip, int64_t pathIndex, int32_t distanceMeters,
                                     std::shared_ptr<const TKVx_IconDictionary> iconDictionary,
                                     std::shared_ptr<const TKVDLaneIconResources> laneIconResources) {
  const bool sameStep = step == step_ && TKVDTripsSharePolyline(trip, trip_) && pathIndex == pathIndex_ &&
                        iconDictionary == iconDictionary_ && laneIconResources == laneIconResources_;
  if (sameStep && distanceMeters == distanceMeters_) return;

  step_ = std::move(step);
  trip_ = std::move(trip);
  pathIndex_ = pathIndex;
  const int32_t previousMeters = std::exchange(distanceMeters_, distanceMeters);
  iconDictionary_ = std::move(iconDictionary);
  laneIconResources_ = std::move(laneIconResources);
  updateLaneGuidanceViews();
  // 4901 m and 4900 m read alike, but only the first is told in the long-distance form.
  const auto longForm = [&](int32_t meters) {
    return step_ && formatter_.shouldUseLongDistanceFormatForStep(*step_, meters, current_);
  };
  if (sameStep && longForm(previousMeters) == longForm(distanceMeters) &&
      distanceAttributedTextForMeters(distanceMeters) == distanceLabel_->attributedText()) {
    return;
  }
  updateInstructionAndDistanceViews();
}

void TKVNavHeaderBannerView::setCurrent(bool current) {
  if (updateLayout(current_, current)) didChangeVisualState();
}

void TKVNavHeaderBannerView::updateInstructionAndDistanceViews() {
  TKVNFormattedInstruction instruction;
  if (step_) {
    updateInstructionFormatterAndShadow();
    instruction =
        formatter_.instructionsForStep(*step_, trip_, pathIndex_, distanceMeters_, current_, iconDictionary_.get());
    setAccessibilityIdentifier(TKVDLocalizedString(directions_strings::kRouteStepView) + ":" + step_->text().string());
  }
  updateInstructionsViewTextWithInstruction(instruction);
  setAccessibilityLabel(instruction.accessibilityLabel);

  // The long-distance form has the distance and the picture in its text.
  const bool showsAction = step_ && !instruction.usesLongDistanceFormat;
  maneuverImageView_->setImage(showsAction ? maneuverImageForStep(*step_) : UIImage());
  maneuverImageView_->setHidden(!maneuverImageView_->image());
  distanceLabel_->setHidden(!showsAction);
  distanceLabel_->setAttributedText(distanceAttributedTextForMeters(distanceMeters_));
  updateDistanceLabelScale();
  setNeedsLayout();
}

void TKVNavHeaderBannerView::updateInstructionsViewTextWithInstruction(const TKVNFormattedInstruction& instruction) {
  const NSAttributedString text =
      instruction.instructionsJoinedBySeparator(shouldUseVerticallyCompactLayout() ? "  " : " \n");
  if (!instruction.usesLongDistanceFormat && text.string() != instructionLabel_->text() &&
      TKVNFormattedInstruction::stringHasMissingIconAttribute(text)) {
    TKVx_InjectTKVAnalyticsLogging(TKVMapSessionIDMake())->incrementBucket(0, kMissingRoadShieldCounter);
  }
  instructionLabel_->setAttributedText(text);
}

NSAttributedString TKVNavHeaderBannerView::distanceAttributedTextForMeters(int32_t meters) const {
  const std::optional<DistanceStyle> style = distanceStyle();
  if (meters < 1 || !style || !step_) return {};
  TextRange value;
  NSAttributedString text(distanceFormatter_->stringFromMeters(meters, step_->distanceUnits, /*abbreviate=*/true,
                                                               /*compress=*/true, &value),
                          style->units);
  text.addAttributes(style->value, value);
  return text;
}

void TKVNavHeaderBannerView::updateDistanceLabelScale() {
  const CGFloat scale = isMinimalCompact() ? kMinimalDistanceScale : 1;
  distanceLabel_->setTransform(CGAffineTransform::scale(scale, scale));
}

#include <cmath>

#include "navigation/ui/header/banner_view.h"
#include "navigation/ui/lanes/lane_layout.h"

namespace {

constexpr double kSlideSeconds = 0.3;

bool FollowsClosely(const TKVDStep& step) {
  return step.timeFromPrevStepSeconds <= TKVNInstructionFormatterFollowTurnMaxTimeThreshold ||
         step.distanceFromPrevStepMeters <= TKVNInstructionFormatterFollowTurnMaxDistanceThreshold;
}

}  // namespace

void TKVNavHeaderBannerView::updateToNavGuidanceState(TKVNavGuidanceState::Ptr state) {
  if (state == guidanceState_) return;
  guidanceState_ = std::move(state);
  if (!guidanceState_) current_ = false;

  const TKVDStep::Ptr step = guidanceState_ ? guidanceState_->currentStep() : nullptr;
  nextStep_ = step ? step->nextStep() : nullptr;
  if (nextStep_ && nextStep_->maneuverType == TKVDManeuverType::kDestination) nextStep_ = nullptr;
  updateNextStepImage();
  // The lanes depend on the state too, and decide whether there is room for the next maneuver.
  prepareForDisplay();
}

void TKVNavHeaderBannerView::prepareForDisplay() {
  updateLaneGuidanceViews();
  updateNextStepView();
}

void TKVNavHeaderBannerView::prepareForReuse() {
  // The state goes with the step taken from it, or the same state would not bring that step back.
  guidanceState_ = nullptr;
  nextStep_ = nullptr;
  nextStepHidden_ = true;
  updateNextStepView();
  laneGuidanceHidden_ = true;
  laneView_->setHidden(true);
  laneView_->updateWithIcons({});
}

void TKVNavHeaderBannerView::minimizeHeader(bool minimize, bool animated) {
  alwaysHideNextAndLaneViews_ = minimize || style_ != TKVNavHeaderBannerStyle::kNavigation;
  setMinimalHeightVerticallyCompactMode(minimize);
  setLaneGuidanceHidden(minimize, animated);
  setNextStepHidden(minimize, animated);
}

void TKVNavHeaderBannerView::setMinimalHeightVerticallyCompactMode(bool minimal) {
  if (updateLayout(minimalHeight_, minimal)) updateDistanceLabelScale();
}

bool TKVNavHeaderBannerView::shouldShowLaneGuidanceView() const {
  if (!laneIconResources_ || minimalHeight_ || !step_ || step_->laneGuides.empty()) return false;
  if (!current_) return true;
  return !alwaysHideNextAndLaneViews_ && TKVNShouldShowLaneGuidanceForStep(*step_, guidanceState_.get());
}

void TKVNavHeaderBannerView::updateLaneGuidanceViews() {
  laneGuidanceHidden_ = !shouldShowLaneGuidanceView();
  laneView_->setHidden(laneGuidanceHidden_);
  if (!laneGuidanceHidden_) {
    colorLaneView();
    laneView_->updateWithIcons(TKVDLaneLayout::laneIconsForLaneGuides(step_->laneGuides, *laneIconResources_,
                                                                      /*includeLaneDividers=*/true,
                                                                      navigationColors_->onTurnByTurnSurfaceVariant()));
  } else if (!laneIconResources_ || !step_ || step_->laneGuides.empty()) {
    laneView_->updateWithIcons({});
  }
  setNeedsLayout();
}

void TKVNavHeaderBannerView::setLaneGuidanceHidden(bool hide, bool animated) {
  if (hide == laneGuidanceHidden_) return;
  laneGuidanceHidden_ = !shouldShowLaneGuidanceView();
  if (!laneGuidanceHidden_) updateLaneGuidanceViews();
  slideStrip(*laneView_, yPositionOfLaneIconsContainer() - laneView_->contentInsets().top, animated,
             [this] { updateLaneGuidanceViews(); });
}

bool TKVNavHeaderBannerView::shouldShowNextStep() const {
  if (alwaysHideNextAndLaneViews_ || minimalHeight_ || !laneGuidanceHidden_) return false;
  return nextStep_ && nextStepView_->actionImage() && FollowsClosely(*nextStep_) &&
         std::trunc(guidanceState_->metersToNextStep()) <= TKVNInstructionFormatterLongDistanceThreshold;
}

void TKVNavHeaderBannerView::updateNextStepImage() {
  if (!nextStepView_) return;
  nextStepView_->setActionImage(nextStep_ ? maneuverImageForStep(*nextStep_, TKVDManeuverUtilsImageType::kWhite,
                                                                 TKVDManeuverUtilsImageSize::kRegular)
                                          : UIImage());
}

void TKVNavHeaderBannerView::updateNextStepView() {
  if (nextStepView_) nextStepView_->setHidden(nextStepHidden_ || !laneGuidanceHidden_ || !nextStepView_->actionImage());
  setNeedsLayout();
}

void TKVNavHeaderBannerView::setNextStepHidden(bool hide, bool animated) {
  if (!nextStepView_ || !updateLayout(nextStepHidden_, hide || !shouldShowNextStep())) return;
  if (!nextStepHidden_) updateNextStepView();
  slideStrip(*nextStepView_, yPositionOfNextStepContainer(), animated, [this] { updateNextStepView(); });
}

void TKVNavHeaderBannerView::slideStrip(UIView& strip, CGFloat top, bool animated, std::function<void()> completion) {
  const auto move = [&] { strip.setFrame({{strip.frame().minX(), top}, strip.frame().size}); };
  if (animated) {
    animate({.duration = kSlideSeconds}, move, guarded([completion](bool /*finished*/) { completion(); }));
  } else {
    move();
    completion();
  }
}

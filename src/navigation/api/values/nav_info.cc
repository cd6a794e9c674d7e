#include "navigation/api/values/nav_info.h"

#include <algorithm>
#include <cmath>

#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/directions/model/formatting/distance_measurement.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/ui/instructions/instruction_formatter.h"

namespace {

constexpr double kSecondsPerMinute = 60;

struct SharedFormatter {
  TKVDDistanceFormatter distances{InjectTKVNUserDefaults(TKVMapSessionIDMake())};
};

TKVNavigationNavState NavState(const TKVNavGuidanceState& state, bool isRerouting) {
  if (isRerouting) return TKVNavigationNavState::kRerouting;
  return state.isOnRoute() ? TKVNavigationNavState::kEnroute : TKVNavigationNavState::kOffRoute;
}

/// Steps are numbered afresh in each leg, while the step infos run through all legs.
size_t StepsInEarlierLegs(const TKVNavGuidanceState& state) {
  const TKVDTrip::Ptr route = state.currentRoute();
  if (!route) return 0;
  const int64_t legs = std::min(state.routeState()->selectedPathIndexOfSelectedRoute(), std::ssize(route->paths));
  size_t count = 0;
  for (int64_t leg = 0; leg < legs; ++leg) count += route->paths[leg]->steps.size();
  return count;
}

TKVNavigationRoundedDistance::Unit PublicUnit(NSUnitLength unit) {
  using enum TKVNavigationRoundedDistance::Unit;
  switch (unit) {
    case NSUnitLength::kKilometers:
      return kKilometers;
    case NSUnitLength::kFeet:
      return kFeet;
    case NSUnitLength::kMiles:
      return kMiles;
    default:
      return kMeters;
  }
}

}  // namespace

TKVNavigationNavInfo::TKVNavigationNavInfo(TKVNavGuidanceState::Ptr guidanceState, bool routeChanged, bool isRerouting)
    : guidanceState_(std::move(guidanceState)),
      routeChanged_(routeChanged),
      navState_(NavState(*guidanceState_, isRerouting)),
      steps_(TKVNavigationStepInfoArray(guidanceState_->currentRoute())) {
  const int32_t stepInLeg = guidanceState_->currentStepIndex();
  const size_t next = StepsInEarlierLegs(*guidanceState_) + std::max(stepInLeg + 1, 0);
  firstRemaining_ = std::min(next, steps_->size());
  if (stepInLeg >= 0 && next <= steps_->size() && !isRerouting) currentStep_ = (*steps_)[next - 1];
}

double TKVNavigationNavInfo::distanceToCurrentStepMeters() const { return guidanceState_->metersToNextStep(); }
double TKVNavigationNavInfo::distanceToFinalDestinationMeters() const { return guidanceState_->metersRemaining(); }
double TKVNavigationNavInfo::timeToFinalDestinationSeconds() const { return guidanceState_->secondsRemaining(); }

double TKVNavigationNavInfo::timeToCurrentStepSeconds() const {
  if (!currentStep_ || currentStep_->distanceFromPrevStepMeters() == 0) return 0;
  return currentStep_->timeFromPrevStepSeconds() *
         (distanceToCurrentStepMeters() / currentStep_->distanceFromPrevStepMeters());
}

std::vector<NSAttributedString> TKVNavigationNavInfo::instructionsForStep(
    const TKVNavigationStepInfo& step, const TKVNavigationInstructionOptions& options) const {
  if (!options.instructionFormatter()) return {};
  return options.instructionFormatter()
      ->instructionsForStep(*step.step(), *guidanceState_)
      .attributedInstructionVariants();
}

double TKVNavigationNavInfo::roundedTime(double seconds) {
  return std::max(1.0, std::round(seconds / kSecondsPerMinute)) * kSecondsPerMinute;
}

TKVNavigationRoundedDistance TKVNavigationNavInfo::roundedDistance(double meters) const {
  const TKVDTrip::Ptr route = guidanceState_->currentRoute();
  const auto formatter = TKVx_QNVRegistry::shared().serviceOrDefault<SharedFormatter>();
  const NSMeasurement shown = TKVNMeasurementForDistance(
      route ? route->recommendedDistanceUnits : XEJDistanceUnit::kAutomatic, formatter->distances, meters);
  return {shown.doubleValue, PublicUnit(shown.unit)};
}

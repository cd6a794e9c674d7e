#pragma once

#include <memory>
#include <span>
#include <vector>

#include "navigation/api/values/step_info.h"

class TKVNavGuidanceState;

/// Whether the driver is on the route, off it, or waiting for a new one.
enum class TKVNavigationNavState : int64_t { kEnroute = 1, kRerouting = 2, kOffRoute = 3 };

/// A distance as the driver is shown it.
struct TKVNavigationRoundedDistance {
  enum class Unit { kMeters, kKilometers, kFeet, kMiles };

  double value = 0;
  Unit unit = Unit::kMeters;

  bool operator==(const TKVNavigationRoundedDistance&) const = default;
};

/// Turn-by-turn information at one moment of guidance, for a host that draws its own. Cheap to copy and safe to keep.
/// A distance or time that is not known is -1; the distance to the departure step is also negative (see `currentStep`).
class TKVNavigationNavInfo {
 public:
  TKVNavigationNavInfo(std::shared_ptr<const TKVNavGuidanceState> guidanceState, bool routeChanged, bool isRerouting);
  /// With the route unchanged.
  TKVNavigationNavInfo(std::shared_ptr<const TKVNavGuidanceState> guidanceState, bool isRerouting)
      : TKVNavigationNavInfo(std::move(guidanceState), /*routeChanged=*/false, isRerouting) {}

  TKVNavigationNavState navState() const { return navState_; }
  /// Since the information before this, a route has come, another has been chosen or driven onto, or the traffic along
  /// the route has been refreshed by a trip update, as one comes every minute or so, whether or not the traffic
  /// differs, or dropped as too old to trust. The step information objects are then new ones.
  bool routeChanged() const { return routeChanged_; }

  /// The step being followed: the one whose maneuver comes next, except over the first metres of a route (20 m, or half
  /// the way to the next maneuver where that is nearer), when it is the departure step, whose maneuver lies at the
  /// start, behind the driver. Null while rerouting, once guidance has lost the driver off the route, and once it has
  /// finished a route that stops at its arrival.
  const TKVNavigationStepInfo::Ptr& currentStep() const { return currentStep_; }
  /// Those after it, to the end of the last leg. Valid as long as this object.
  std::span<const TKVNavigationStepInfo::Ptr> remainingSteps() const {
    return std::span(*steps_).subspan(firstRemaining_);
  }

  /// To the current step's maneuver: for the departure step, less than 0 by the metres driven since the start.
  double distanceToCurrentStepMeters() const;
  /// 0 without a current step.
  double timeToCurrentStepSeconds() const;
  // To the end of the leg being driven.
  double distanceToFinalDestinationMeters() const;
  double timeToFinalDestinationSeconds() const;

  /// The step's instruction in several lengths, longest first, as it reads at this moment.
  std::vector<NSAttributedString> instructionsForStep(const TKVNavigationStepInfo& step,
                                                      const TKVNavigationInstructionOptions& options = {}) const;

  /// Whole minutes, at least one, in seconds.
  static double roundedTime(double seconds);
  /// In the user's units, or else the route's.
  TKVNavigationRoundedDistance roundedDistance(double meters) const;

  const std::shared_ptr<const TKVNavGuidanceState>& guidanceState() const { return guidanceState_; }

 private:
  std::shared_ptr<const TKVNavGuidanceState> guidanceState_;
  bool routeChanged_;
  TKVNavigationNavState navState_;
  std::shared_ptr<const std::vector<TKVNavigationStepInfo::Ptr>> steps_;
  TKVNavigationStepInfo::Ptr currentStep_;
  size_t firstRemaining_ = 0;
};

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "navigation/api/values/instruction_options.h"
#include "navigation/api/values/maneuver.h"

class TKVDTrip;
struct TKVDLaneGuide;
struct TKVDLaneTurn;

/// The shape of one arrow painted on a lane.
enum class TKVNavigationLaneShape : int64_t {
  kStraight = 1,
  kSlightLeft,
  kSlightRight,
  kLeft,
  kRight,
  kSharpLeft,
  kSharpRight,
  kUTurnLeft,
  kUTurnRight,
};

/// One arrow painted on a lane.
struct TKVNavigationLaneDirection {
  TKVNavigationLaneShape laneShape = TKVNavigationLaneShape::kStraight;
  /// It is the way to go, and this is a good lane for it.
  bool recommended = false;

  static TKVNavigationLaneDirection withLaneTurn(const TKVDLaneTurn& turn, bool recommended);

  bool operator==(const TKVNavigationLaneDirection&) const = default;
};

/// One lane at a step, with its arrows.
struct TKVNavigationLane {
  std::vector<TKVNavigationLaneDirection> laneDirections;

  static TKVNavigationLane withLaneGuide(const TKVDLaneGuide& guide);

  bool operator==(const TKVNavigationLane&) const = default;
};

/// One maneuver of a route, valid as long as it is held. A route hands out the same object for a step every time until
/// the route changes (`TKVNavigationNavInfo::routeChanged`): then the objects are new, also for the steps that a trip
/// update keeps, which keep their `step()`.
class TKVNavigationStepInfo {
 public:
  using Ptr = std::shared_ptr<const TKVNavigationStepInfo>;

  explicit TKVNavigationStepInfo(std::shared_ptr<const TKVDStep> step) : step_(std::move(step)) {}

  TKVNavigationManeuver maneuver() const;
  TKVNavigationDrivingSide drivingSide() const;
  /// "Turn right onto Mill Lane"
  const std::string& fullInstructionText() const;
  /// The road turned onto, or else where the signs point; empty when there is neither.
  std::string simpleRoadName() const;
  /// Both of those where there are both: "A3 / Chur".
  std::string fullRoadName() const;
  std::optional<std::string> exitNumber() const;
  /// Which exit of a roundabout to take; -1 for other steps and when it is not known.
  int64_t roundaboutTurnNumber() const;
  /// From left to right; empty when nothing is known about them.
  std::vector<TKVNavigationLane> lanes() const;

  /// Counts from 0 in each leg.
  int64_t stepNumber() const;
  double distanceFromPrevStepMeters() const;
  double timeFromPrevStepSeconds() const;

  // Pictures are drawn on first request and then kept. Main thread only.
  UIImage maneuverImageWithOptions(const TKVNavigationStepInfoImageOptions& options = {}) const;
  /// No image for a step without lanes. At most 50 points high.
  UIImage lanesImageWithOptions(const TKVNavigationStepInfoImageOptions& options = {}) const;

  const std::shared_ptr<const TKVDStep>& step() const { return step_; }

 private:
  using ImageCache = std::vector<std::pair<TKVNavigationStepInfoImageOptions, UIImage>>;

  const std::shared_ptr<const TKVDStep> step_;
  mutable ImageCache maneuverImages_;
  mutable ImageCache lanesImages_;
};

/// One for each step of every leg, made once and kept while the trip lives. Empty for null. Main thread only.
std::shared_ptr<const std::vector<TKVNavigationStepInfo::Ptr>> TKVNavigationStepInfoArray(
    const std::shared_ptr<const TKVDTrip>& trip);

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navigation/directions/model/route_state/route_state.h"

class TKVNavGuidanceState;
struct TKVDResponse;

/// A guidance state that is being put together. It starts as the empty state; -1 stands for "none".
struct TKVNavMutableGuidanceState {
  TKVx_RouteState::Ptr routeState = {};
  bool hasRerouted = false;
  /// The step whose maneuver is next.
  TKVDStep::Ptr currentStep = {};
  std::string currentRoadName = {};
  /// For each route, from the start of its selected path.
  std::vector<int32_t> metersFromStartForAllRoutes = {};
  double metersToNextStep = -1;
  /// To the end of the selected path.
  double metersRemaining = -1;
  double secondsRemaining = -1;
  TKVDDelayCategory delayCategory = TKVDDelayCategory::kUnrated;
  bool onRoute = false;
  TKVDSearch::Ptr directionsSearch = {};
  std::shared_ptr<const TKVDResponse> directionsResponse = {};
  /// For each route, the polyline segment that the driver is on.
  std::vector<int32_t> segmentIndicesForAllRoutes = {};
  /// Of the last guidance event given.
  int32_t currentGuidanceIndex = -1;

  /// The empty state when there is a route state whose selected route has no polyline.
  std::shared_ptr<const TKVNavGuidanceState> copy() const;

  bool operator==(const TKVNavMutableGuidanceState&) const = default;
};

/// How far the journey has come: the immutable snapshot that goes with every navigation event.
class TKVNavGuidanceState {
 public:
  using Ptr = std::shared_ptr<const TKVNavGuidanceState>;

  static const Ptr& emptyNavGuidanceState();
  TKVNavMutableGuidanceState mutableCopy() const { return fields_; }

  const TKVx_RouteState::Ptr& routeState() const { return fields_.routeState; }
  TKVDTrip::Ptr currentRoute() const { return routeState() ? routeState()->selectedRoute() : nullptr; }
  bool hasRoute() const { return currentRoute() != nullptr; }

  // Without a route these read as in the empty state.
  TKVDStep::Ptr currentStep() const { return progress().currentStep; }
  double metersToNextStep() const { return progress().metersToNextStep; }
  double metersRemaining() const { return progress().metersRemaining; }
  double secondsRemaining() const { return progress().secondsRemaining; }
  TKVDDelayCategory delayCategory() const { return progress().delayCategory; }
  bool isOnRoute() const { return progress().onRoute; }
  /// From the start of the selected path.
  double metersFromStart() const { return entryOfSelectedRoute(fields_.metersFromStartForAllRoutes); }
  int32_t currentSegmentIndex() const { return entryOfSelectedRoute(fields_.segmentIndicesForAllRoutes); }

  int32_t currentStepIndex() const { return fields_.currentStep ? fields_.currentStep->stepNumber : -1; }
  bool hasRerouted() const { return fields_.hasRerouted; }
  const std::string& currentRoadName() const { return fields_.currentRoadName; }
  const std::vector<int32_t>& metersFromStartForAllRoutes() const { return fields_.metersFromStartForAllRoutes; }
  const std::vector<int32_t>& segmentIndicesForAllRoutes() const { return fields_.segmentIndicesForAllRoutes; }
  int32_t currentGuidanceIndex() const { return fields_.currentGuidanceIndex; }
  const TKVDSearch::Ptr& directionsSearch() const { return fields_.directionsSearch; }
  const std::shared_ptr<const TKVDResponse>& directionsResponse() const { return fields_.directionsResponse; }

  std::string stringValue() const;
  std::string description() const;
  bool operator==(const TKVNavGuidanceState&) const = default;

 private:
  friend struct TKVNavMutableGuidanceState;

  explicit TKVNavGuidanceState(TKVNavMutableGuidanceState fields) : fields_(std::move(fields)) {}
  const TKVNavMutableGuidanceState& progress() const { return hasRoute() ? fields_ : emptyNavGuidanceState()->fields_; }
  int32_t entryOfSelectedRoute(const std::vector<int32_t>& entries) const;

  TKVNavMutableGuidanceState fields_;
};

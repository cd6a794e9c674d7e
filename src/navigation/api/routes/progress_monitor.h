#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "navigation/api/state/state_dispatcher.h"
#include "navigation/api/values/enums.h"
#include "navigation/api/values/route_values.h"
#include "navigation/guidance/location_pipeline.h"
#include "platform/location/location_manager.h"

/// Hears what the progress monitor works out, each time it has changed by more than the thresholds.
class TKVNavigationRouteProgressMonitorDelegate {
 public:
  virtual ~TKVNavigationRouteProgressMonitorDelegate() = default;

  virtual void routeProgressMonitorDidChangeRoute() = 0;
  virtual void routeProgressMonitorDidUpdateTrafficData() = 0;
  virtual void routeProgressMonitorDidUpdateRemainingTime(double seconds) = 0;
  virtual void routeProgressMonitorDidUpdateRemainingDistance(double meters) = 0;
  virtual void routeProgressMonitorDidUpdateDelayCategory(TKVNavigationDelayCategory category) = 0;
  // The smallest change to report. Nothing switches the report off.
  virtual std::optional<double> routeProgressMonitorTimeUpdateThreshold() const = 0;
  virtual std::optional<double> routeProgressMonitorDistanceUpdateThreshold() const = 0;
};

/// Works out from the plan and the guidance state what is left of the journey, and reports when that has changed
/// enough. A time or distance that is not known is the largest `double`. Main thread only.
class TKVNavigationRouteProgressMonitor final : public TKVNavigationGuidanceStateListener {
 public:
  static std::shared_ptr<TKVNavigationRouteProgressMonitor> create(
      std::shared_ptr<Provider> stateProvider, std::shared_ptr<GuidanceLocationPipeline> locationPipeline);

  void setDelegate(std::weak_ptr<TKVNavigationRouteProgressMonitorDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  double distanceToNextDestination() const { return distanceToDestination(0); }
  double timeToNextDestination() const { return timeToDestination(0); }
  double distanceToWaypoint(const TKVNavigationWaypoint& waypoint) const {
    return distanceToDestination(indexOf(waypoint));
  }
  double timeToWaypoint(const TKVNavigationWaypoint& waypoint) const { return timeToDestination(indexOf(waypoint)); }
  TKVNavigationDelayCategory delayCategoryToNextDestination() const;
  TKVCoordinate coordinateOnRouteForWaypoint(const TKVNavigationWaypoint& waypoint) const;
  std::optional<TKVRouteLeg> currentRouteLeg() const;
  std::vector<TKVRouteLeg> routeLegs() const;
  TKVPath traveledPath() const;

  void stateProviderDidChangeJourneyPlan(Provider&, const TKVNavigationJourneyPlan::Ptr& plan) override;
  void stateProviderDidChangeNavigationState(Provider&, const TKVNavGuidanceState::Ptr& state) override;
  void stateProviderDidChangeGuidanceActive(Provider&, bool active) override;

 private:
  /// Counts from the next destination; nothing for a waypoint that is not one.
  using DestinationIndex = std::optional<size_t>;

  static constexpr double kUnknown = CLTimeIntervalMax;

  TKVNavigationRouteProgressMonitor(std::shared_ptr<Provider> stateProvider,
                                    std::shared_ptr<GuidanceLocationPipeline> locationPipeline);

  TKVx_RouteState::Ptr routeState() const;
  /// The latest guidance state, if it was measured along the plan's current leg.
  TKVNavGuidanceState::Ptr progress() const;
  DestinationIndex indexOf(const TKVNavigationWaypoint& waypoint) const;
  /// Null where the route has no such leg.
  TKVDPath::Ptr pathToDestination(DestinationIndex index) const;
  double distanceToDestination(DestinationIndex index) const;
  double timeToDestination(DestinationIndex index) const;
  void reportChanges();

  const std::shared_ptr<Provider> stateProvider_;
  const std::shared_ptr<GuidanceLocationPipeline> locationPipeline_;
  std::weak_ptr<TKVNavigationRouteProgressMonitorDelegate> delegate_;
  TKVNavGuidanceState::Ptr mostRecentNavGuidanceState_;
  TKVx_RouteState::Ptr lastReportedRouteState_;
  double lastReportedTime_ = kUnknown;
  double lastReportedDistance_ = kUnknown;
  TKVNavigationDelayCategory lastReportedDelayCategory_ = TKVNavigationDelayCategory::kNoData;
  std::vector<TKVPoint2D> traveledPoints_;
  Observation locations_;
};

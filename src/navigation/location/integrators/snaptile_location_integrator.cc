#include "navigation/location/integrators/snaptile_location_integrator.h"

#include <utility>

#include "map_framework/services/analytics.h"
#include "map_framework/services/client_parameters.h"
#include "maps/prw/snapping/integrators/patchwork_snaptile_integrator.h"
#include "navigation/location/integrators/engine_support.h"
#include "navigation/location/integrators/result_conversion.h"
#include "navigation/location/road_graph/snaptile_graph_provider.h"
#include "navigation/location/route_list/route_list_for_route_state.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "proto/snapping/follow_up_work.pb.h"

namespace roadsnapping = directions_location_roadsnapping;

std::shared_ptr<TKVDSnaptileLocationIntegrator> TKVDSnaptileLocationIntegrator::create(
    std::shared_ptr<TKVDSnaptileGraphProvider> graphProvider, dispatch::Queue workQueue,
    std::shared_ptr<TKVTimingClock> timingClock, const TKVCoreClientParameters& params) {
  const std::shared_ptr<TKVDSnaptileLocationIntegrator> self(
      new TKVDSnaptileLocationIntegrator(std::move(graphProvider), std::move(timingClock), params));
  self->prefetchVersionObservation_ = foundation::NotificationCenter::defaultCenter().observe(
      TKVx_kRoadGraphV2PrefetchDataVersionUpdated, self->graphProvider_->dataVersionTracker().get(),
      [weakSelf = std::weak_ptr(self), workQueue](const foundation::Notification&) {
        workQueue.async([weakSelf] {
          if (const auto strongSelf = weakSelf.lock()) strongSelf->onPrefetchVersionUpdate();
        });
      });
  return self;
}

TKVDSnaptileLocationIntegrator::TKVDSnaptileLocationIntegrator(std::shared_ptr<TKVDSnaptileGraphProvider> graphProvider,
                                                               std::shared_ptr<TKVTimingClock> timingClock,
                                                               const TKVCoreClientParameters& params)
    : graphProvider_(std::move(graphProvider)),
      clock_(std::move(timingClock)),
      filter_(roadsnapping::CoreLocationFilterForClientParams(params)) {
  TKVNavigationParameters navigation = params.navigationParameters();
  gpsAccuracyThresholdMeters_ = navigation.gaussianMixtureFilterParams.locationFromGpsAccuracyThresholdMeters;
  fuzzingEnabled_ = navigation.enableRoadSnappingParameterFuzzing;
  snappingParameters_ = std::move(navigation.snappingParameters);
}

TKVDSnaptileLocationIntegrator::~TKVDSnaptileLocationIntegrator() { reset(); }

int64_t TKVDSnaptileLocationIntegrator::randomFuzzingSeed() { return static_cast<int64_t>(foundation::RandomUInt64()); }

maps_prw_snapping::Fuzzer TKVDSnaptileLocationIntegrator::fuzzer() const {
  return {fuzzingEnabled_ ? randomFuzzingSeed() : 0, ""};
}

maps_prw_snapping::SnaptileLocationIntegratorOptions TKVDSnaptileLocationIntegrator::integratorOptions() const {
  const prw::SnappingParameters parameters = roadsnapping::ParseSnappingParameters(snappingParameters_);
  return maps_prw_snapping::SnaptileLocationIntegratorOptions(maps_prw_snapping::BuildFlavor::kNavigation, &parameters);
}

maps_prw_snapping::SnaptileLocationIntegrator* TKVDSnaptileLocationIntegrator::integrator() {
  if (engine_ || !isReadyToProcessLocations()) return engine_.get();
  tiles_ = graphProvider_->offlineTileProvider();
  engine_ = std::make_unique<maps_prw_snapping::PatchworkSnaptileIntegrator>(tiles_.get(), &executor_, fuzzer(),
                                                                             integratorOptions());
  onPrefetchVersionUpdate();
  sendNavigatingToEngine();
  if (routeState_) sendRoutesToEngine();
  return engine_.get();
}

bool TKVDSnaptileLocationIntegrator::isReadyToProcessLocations() const { return graphProvider_->started(); }

TKVDLocationIntegrator::CoreLocationObservation TKVDSnaptileLocationIntegrator::addObservation(
    const CoreLocationObservation& observation, const TKVx_RouteState::Ptr&) {
  if (!integrator()) return observation;
  return filter_.AddObservation(observation, gpsAccuracyThresholdMeters_, engine_.get());
}

TKVDLocation::Ptr TKVDSnaptileLocationIntegrator::roadSnappedLocationWithTimestamp(
    int64_t timestamp, const TKVx_RouteState::Ptr& routeState, const TKVDLocation::Ptr& mostRecentObservedLocation) {
  if (!integrator()) return nullptr;

  const int64_t startCpuMs = roadsnapping::GetThreadUserCpuMs();
  maps_prw_snapping::LocationIntegratorResult result;
  engine_->GetLocation(timestamp, &result);
  executor_.ExecuteQueue();
  const int64_t cpuMs = roadsnapping::GetThreadUserCpuMs() - startCpuMs;

  roadsnapping::ReportMapTrackingResultAnalytics(*engine_->GetMutableMetrics(), cpuMs,
                                                 *TKVx_InjectTKVAnalyticsLogging());
  return roadsnapping::LocationForLocationIntegratorResult(*engine_, result, mostRecentObservedLocation, routeState,
                                                           clock_->currentTimeMillis(), cpuMs);
}

void TKVDSnaptileLocationIntegrator::roadSnappedLocationWasDispatched() {
  if (!engine_) return;
  engine_->DoFollowUpWork(clock_->relativeTimeMillis(), /*compute_lanes=*/false);
  executor_.ExecuteQueue();
  prefetchOnlineTilesNeededButMissing();
}

void TKVDSnaptileLocationIntegrator::prefetchOnlineTilesNeededButMissing() {
  const auto missing = engine_->GetAndClearOnlineTilesNeededButMissing(clock_->relativeTimeMillis());
  if (!missing.empty()) graphProvider_->prefetchSnaptilesWithIDs(missing);
}

void TKVDSnaptileLocationIntegrator::onPrefetchVersionUpdate() {
  if (engine_) engine_->UpdatePrefetchingVersion(graphProvider_->prefetchVersion());
}

void TKVDSnaptileLocationIntegrator::setRouteState(const TKVx_RouteState::Ptr& routeState) {
  routeState_ = routeState;
  sendRoutesToEngine();
}

void TKVDSnaptileLocationIntegrator::sendRoutesToEngine() {
  if (!engine_) return;
  engine_->ReplaceRoutes(clock_->relativeTimeMillis(),
                         directions_location_roadsnapping_roadgraph::RouteListForRouteState(routeState_.get()));
}

void TKVDSnaptileLocationIntegrator::didStartNavigation() {
  navigating_ = true;
  sendNavigatingToEngine();
}

void TKVDSnaptileLocationIntegrator::didEndNavigation() {
  navigating_ = false;
  sendNavigatingToEngine();
}

void TKVDSnaptileLocationIntegrator::sendNavigatingToEngine() {
  if (!engine_) return;
  engine_->EnableAcausalResolver(navigating_);
  if (navigating_) engine_->RestartAcausalStats();
}

void TKVDSnaptileLocationIntegrator::willReroute() {
  if (engine_) engine_->DidReroute();
}

void TKVDSnaptileLocationIntegrator::reset() {
  if (engine_) {
    engine_->CancelAllBackgroundWork();
    executor_.ExecuteQueue();
    engine_ = nullptr;
    executor_.ExecuteQueue();
  }
  filter_.Reset();
}

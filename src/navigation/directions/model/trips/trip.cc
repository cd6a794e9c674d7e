#include "navigation/directions/model/trips/trip.h"

#include <algorithm>
#include <atomic>

#include "map_framework/messages/trip.pb.h"
#include "navigation/directions/model/route_state/eta_map.h"
#include "platform/foundation/format.h"
#include "util/check.h"
#include "util/saturating_cast.h"

namespace {

/// The first vertex of the path that holds the point `meters` along the trip, or else of the last path.
int32_t StartOfPathAt(const std::vector<TKVDPath::Ptr>& paths, double meters) {
  double pathEnd = 0;
  for (const TKVDPath::Ptr& path : paths) {
    pathEnd += path->distanceMeters;
    if (pathEnd > meters || &path == &paths.back()) return path->startPointIndex();
  }
  return 0;
}

MessagePtr<TKVx_QELVDTrafficReportPrompt> ShiftedPrompt(MessagePtr<TKVx_QELVDTrafficReportPrompt> prompt,
                                                        int32_t meters) {
  if (!prompt || !prompt->camera_hints().has_route_portion_of_current_trip()) return prompt;
  TKVx_QELVDTrafficReportPrompt shifted = *prompt;
  auto& portion = *shifted.mutable_camera_hints()->mutable_route_portion_of_current_trip();
  portion.set_along_the_route_offset_meters(
      util::SaturatingCast<int32_t>(static_cast<double>(portion.along_the_route_offset_meters()) + meters));
  return ShareMessage(std::move(shifted));
}

TKVx_DirectionsNotice::Ptr ShiftedNotice(TKVx_DirectionsNotice notice, void (TKVx_DirectionsNotice::*adjust)(int32_t),
                                         int32_t meters) {
  (notice.*adjust)(meters);
  return TKVx_DirectionsNotice::create(std::move(notice));
}

/// Gives the paths from `firstIndex` on the delay categories of `updated`, provided that they pair up.
void UpdateDelayCategories(std::vector<TKVDPath::Ptr>& paths, const std::vector<TKVDPath::Ptr>& updated,
                           int64_t firstIndex) {
  if (std::ssize(paths) - std::ssize(updated) != firstIndex) return;
  for (int64_t i = std::max<int64_t>(firstIndex, 0); i < std::ssize(paths); ++i) {
    const TKVDDelayCategory category = updated[i - firstIndex]->delayCategory;
    if (paths[i]->delayCategory != category) paths[i] = paths[i]->pathWithDelayCategory(category);
  }
}

}  // namespace

int64_t TKVDGenerateTripId() {
  static std::atomic<int64_t> next = 1;
  return next++;
}

void TKVDFixIncorrectPathAndWaypointCounts(std::vector<TKVDPath::Ptr>& paths,
                                           std::vector<TKVDWaypoint::Ptr>& waypoints) {
  VORBEL_CHECK(!waypoints.empty());
  const size_t legs = std::min(paths.size(), waypoints.size() - 1);
  paths.resize(legs);
  waypoints.resize(legs + 1);
}

TKVDTrip::Ptr TKVDTrip::create(TKVDTripValues values) { return Ptr(new TKVDTrip(std::move(values))); }

TKVDTrip::TKVDTrip(TKVDTripValues values) : TKVDTripValues(std::move(values)) {
  indexContents();
  for (const TKVDPath::Ptr& path : paths) chainSteps(path->steps);
  etaMap_ = makeETAMap();
}

void TKVDTrip::indexContents() {
  if (!paths.empty() && !waypoints.empty()) TKVDFixIncorrectPathAndWaypointCounts(paths, waypoints);
  for (const TKVDPath::Ptr& path : paths) {
    allSteps_.insert(allSteps_.end(), path->steps.begin(), path->steps.end());
    allStepGroups_.insert(allStepGroups_.end(), path->stepGroups.begin(), path->stepGroups.end());
  }
  if (trafficData && trafficData->has_on_route_traffic_trend_notice()) {
    onRouteTrafficTrendNotice_ = TKVx_DirectionsNotice::create(TKVx_DirectionsNotice::withProto(
        trafficData->on_route_traffic_trend_notice(), trafficReportIconDictionary.get(), travelMode));
  }
}

std::shared_ptr<const TKVx_ETAMap> TKVDTrip::makeETAMap() const {
  if (trafficData && !trafficData->speed_reading().empty() && polyline && polyline->numberOfVertices() > 0) {
    // The path is found by the paths' whole metres, which can put its first vertex a little beyond the offset on the
    // line: traffic that begins at the path's start begins at that vertex.
    const int32_t pathStart = StartOfPathAt(paths, trafficDataOffset);
    const double offset = std::max(trafficDataOffset, polyline->metersAlongPolylineToVertexIndex(pathStart));
    if (auto map = TKVx_ETAMap::mapWithSpeedReadings(trafficData->speed_reading(), pathStart, offset, polyline))
      return map;
  }
  return TKVx_ETAMap::mapWithPaths(paths, polyline);
}

TKVDTrip::Ptr TKVDTrip::tripWithTrafficFromTrip(const TKVDTrip& update, int64_t selectedPathIndex,
                                                int32_t routeOffsetFromStartMeters, std::optional<std::string> updateEi,
                                                std::optional<std::string> updateTripIdForLogging) const {
  TKVDTripValues merged = values();
  static_cast<TKVDTripConditions&>(merged) = update;
  UpdateDelayCategories(merged.paths, update.paths, selectedPathIndex);
  if (update.hasTrafficData()) merged.lastUpdateTimeMs = update.lastUpdateTimeMs;

  // The update measures from where the driver is, this trip from its origin.
  const auto driven =
      util::SaturatingCast<int32_t>(std::max(0.0, static_cast<double>(distanceMeters) - update.distanceMeters));
  merged.trafficDataOffset = driven;
  merged.tripUpdateTokenStartingOffset = driven;
  merged.trafficReportPrompt = ShiftedPrompt(update.trafficReportPrompt, driven);
  if (update.dominantNotice) {
    merged.dominantNotice =
        ShiftedNotice(*update.dominantNotice, &TKVx_DirectionsNotice::adjustJamStretchForOffsetMeters, driven);
  }
  for (TKVx_DirectionsNotice::Ptr& fixture : merged.routeFixtureNotices) {
    fixture =
        ShiftedNotice(*fixture, &TKVx_DirectionsNotice::adjustRouteFixtureForOffsetMeters, routeOffsetFromStartMeters);
  }

  merged.isReconstructedFromTripUpdateToken = true;
  merged.isInitialRequest = false;
  merged.ei = std::move(updateEi);
  merged.tripIdForLogging = std::move(updateTripIdForLogging);
  return create(std::move(merged));
}

TKVDTrip::Ptr TKVDTrip::tripByClearingTrafficData() const {
  TKVDTripValues cleared = values();
  cleared.durationTrafficSeconds = 0;
  cleared.durationConfidenceInterval.reset();
  cleared.pessimisticArrivalTime = 0;
  cleared.pessimisticTimeToLeave = 0;
  cleared.trafficData.reset();
  cleared.trafficDataOffset = 0;
  cleared.delayCategory = TKVDDelayCategory::kUnrated;
  cleared.trafficReportPrompt.reset();
  cleared.ferrowDirectionsResponseBytes.reset();
  return create(std::move(cleared));
}

TKVDTrip::Ptr TKVDTrip::tripWithUpdatedTime(int64_t timeMs) const {
  TKVDTripValues changed = values();
  changed.lastUpdateTimeMs = timeMs;
  return create(std::move(changed));
}

TKVDTrip::Ptr TKVDTrip::tripWithDestinationWaypoints(const std::vector<TKVDWaypoint::Ptr>& destinations) const {
  TKVDTripValues changed = values();
  changed.waypoints.resize(std::min<size_t>(waypoints.size(), 1));
  changed.waypoints.insert(changed.waypoints.end(), destinations.begin(), destinations.end());
  return create(std::move(changed));
}

TKVDTrip::Ptr TKVDTrip::tripWithUpdatedExtensions(foundation::Value::Dictionary newExtensions) const {
  TKVDTripValues changed = values();
  changed.extensions = std::move(newExtensions);
  return create(std::move(changed));
}

TKVDTrip::Ptr TKVDTrip::tripWithETAMap(std::shared_ptr<const TKVx_ETAMap> map) const {
  const auto trip = std::make_shared<TKVDTrip>(*this);
  trip->etaMap_ = std::move(map);
  return trip;
}

std::vector<TKVDWaypoint::Ptr> TKVDTrip::destinationWaypoints() const {
  if (waypoints.empty()) return {};
  return {waypoints.begin() + 1, waypoints.end()};
}

bool TKVDTrip::isStaleForTrafficAtTime(int64_t timeMs, double trafficExpirationSeconds) const {
  return hasTrafficData() &&
         static_cast<double>(timeMs) > trafficExpirationSeconds * 1000 + static_cast<double>(lastUpdateTimeMs);
}

bool TKVDTrip::shouldSuppressIndeterminatePolylinesForWaypointIndex(int64_t index) const {
  for (const auto& renderOverride : waypointRenderOverrides) {
    if (renderOverride->waypoint_index() == index) return renderOverride->suppress_indeterminate_polylines();
  }
  return false;
}

TKVDGuidanceEvent::Ptr TKVDTrip::actEventForStep(const TKVDStep& step) const {
  const auto act = std::ranges::find(step.guidanceEvents, TKVDGuidanceEventType::kAct,
                                     [](const TKVDGuidanceEvent::Ptr& event) { return event->eventType; });
  return act == step.guidanceEvents.end() ? nullptr : *act;
}

void TKVDTrip::chainSteps(const std::vector<TKVDStep::Ptr>& steps) {
  for (size_t i = 1; i < steps.size(); ++i) {
    steps[i - 1]->setNextStep(steps[i]);
    steps[i]->setPrevStep(steps[i - 1]);
  }
}

std::string TKVDTrip::description() const {
  return foundation::Format("TKVDTrip %p: [from:%@ to:%@ reconstructed:%@]", this, fromWaypoint(), toWaypoint(),
                            isReconstructedFromTripUpdateToken ? "YES" : "NO");
}

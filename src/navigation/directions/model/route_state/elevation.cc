#include "navigation/directions/model/route_state/elevation.h"

#include <algorithm>
#include <cmath>

#include "map_framework/messages/trip.pb.h"

TKVx_RouteAltitudeInterpolator::TKVx_RouteAltitudeInterpolator(TKVPolyline2D::Ptr polyline,
                                                               const TKVDElevationProfilePtr& profile)
    : polyline_(std::move(polyline)), hasProfile_(profile != nullptr) {
  if (!profile || profile->distance_diff_meters_size() != profile->altitude_diff_meters_size()) return;
  Sample sample{0, static_cast<double>(profile->start_altitude_meters())};
  samples_.push_back(sample);
  for (int i = 0; i < profile->distance_diff_meters_size(); ++i) {
    if (profile->distance_diff_meters(i) == 0) continue;
    sample.meters += profile->distance_diff_meters(i);
    sample.altitude += profile->altitude_diff_meters(i);
    samples_.push_back(sample);
  }
  std::ranges::stable_sort(samples_, {}, &Sample::meters);
}

double TKVx_RouteAltitudeInterpolator::interpolatedAltitudeAtVertexIndex(int64_t vertexIndex) const {
  return interpolatedAltitudeAtMetersFromStart(polyline_ ? polyline_->metersAlongPolylineToVertexIndex(vertexIndex)
                                                         : 0);
}

double TKVx_RouteAltitudeInterpolator::interpolatedAltitudeAtMetersFromStart(double meters) const {
  if (samples_.empty()) return 0;
  const auto next = std::ranges::upper_bound(samples_, meters, {}, &Sample::meters);
  if (next == samples_.end()) return samples_.back().altitude;
  if (next == samples_.begin()) return next->altitude;
  const Sample& previous = *std::prev(next);
  return std::lerp(previous.altitude, next->altitude, (meters - previous.meters) / (next->meters - previous.meters));
}

TKVx_ElevationState TKVx_ElevationState::createWithRoutes(const std::vector<TKVDTrip::Ptr>& routes,
                                                          int64_t selectedIndex) {
  using enum XEJTravelMode;
  TKVx_ElevationState state{{}, selectedIndex};
  for (const TKVDTrip::Ptr& route : routes) {
    const bool byOwnEffort =
        route->travelMode == kBicycling || route->travelMode == kWalking || route->travelMode == kBikesharing;
    state.elevationProfiles.push_back(byOwnEffort ? route->elevationProfile
                                                  : ShareMessage(TKVx_QELVDElevationProfile()));
  }
  return state;
}

TKVx_ElevationState TKVx_ElevationState::createWithRoutes(const std::vector<TKVDTrip::Ptr>& routes,
                                                          const TKVDTrip::Ptr& selectedRoute) {
  const auto selected = std::ranges::find(routes, selectedRoute);
  return createWithRoutes(routes, selected == routes.end() ? 0 : selected - routes.begin());
}

TKVDElevationProfilePtr TKVx_ElevationState::selectedElevationProfile() const {
  const bool inRange = elevationProfileIndex >= 0 && elevationProfileIndex < std::ssize(elevationProfiles);
  return inRange ? elevationProfiles[elevationProfileIndex] : nullptr;
}

bool TKVx_ElevationState::shouldDrawElevation() const {
  const TKVDElevationProfilePtr profile = selectedElevationProfile();
  return profile && profile->distance_diff_meters_size() > 1 && !profile->mostly_flat();
}

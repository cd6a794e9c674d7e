#include "navigation/api/values/waypoint.h"

#include "navigation/api/values/resources.h"
#include "navigation/directions/model/waypoints/waypoint.h"
#include "navigation/directions/model/waypoints/waypoint_options.h"

namespace {

static_assert(TKVNavigationWaypoint::kNoPreferredHeading == TKVDSideOfRoadOptionSegmentHeadingNotSet);

bool IsHeading(int32_t degrees) { return degrees >= 0 && degrees < 360; }

std::optional<std::string> UnlessEmpty(std::string title) {
  return title.empty() ? std::nullopt : std::optional(std::move(title));
}

}  // namespace

std::optional<TKVNavigationWaypoint> TKVNavigationWaypoint::create(CLLocationCoordinate2D location, std::string title) {
  if (!CLLocationCoordinate2DIsValid(location)) return std::nullopt;
  return TKVNavigationWaypoint(TKVDWaypoint::waypointWithCoordinate(location, UnlessEmpty(std::move(title))));
}

std::optional<TKVNavigationWaypoint> TKVNavigationWaypoint::createPreferringSameSideOfRoad(
    CLLocationCoordinate2D location, std::string title, bool preferSameSideOfRoad) {
  auto waypoint = create(location, std::move(title));
  if (waypoint) waypoint->setPreferSameSideOfRoad(preferSameSideOfRoad);
  return waypoint;
}

std::optional<TKVNavigationWaypoint> TKVNavigationWaypoint::createWithPreferredSegmentHeading(
    CLLocationCoordinate2D location, std::string title, int32_t heading) {
  if (!IsHeading(heading)) return std::nullopt;
  auto waypoint = create(location, std::move(title));
  if (waypoint) waypoint->setPreferredHeading(heading);
  return waypoint;
}

std::optional<TKVNavigationWaypoint> TKVNavigationWaypoint::createWithPlaceID(std::string placeID, std::string title) {
  if (placeID.empty()) return std::nullopt;
  return TKVNavigationWaypoint(TKVDWaypoint::waypointWithPlaceID(std::move(placeID), UnlessEmpty(std::move(title))));
}

CLLocationCoordinate2D TKVNavigationWaypoint::coordinate() const { return waypoint_->coordinate; }

const std::optional<std::string>& TKVNavigationWaypoint::placeID() const { return waypoint_->placeID; }

std::string TKVNavigationWaypoint::title() const { return waypoint_->title.value_or(""); }

void TKVNavigationWaypoint::setPreferSameSideOfRoad(bool prefer) {
  preferSameSideOfRoad_ = prefer;
  if (prefer) preferredHeading_ = kNoPreferredHeading;
}

void TKVNavigationWaypoint::setPreferredHeading(int32_t heading) {
  if (!IsHeading(heading)) return;
  preferredHeading_ = heading;
  preferSameSideOfRoad_ = false;
}

TKVDWaypointQueryOptions TKVDWaypointQueryOptionsFromTKVNavigationWaypoint(const TKVNavigationWaypoint& waypoint) {
  TKVDWaypointQueryOptions options;
  if (waypoint.preferSameSideOfRoad() || IsHeading(waypoint.preferredHeading())) {
    options.preferSameSideOfRoad = true;
    options.preferredSegmentHeading = waypoint.preferredHeading();
  }
  if (waypoint.vehicleStopover()) options.locationFilters = TKVNavigationLocationFilterOptionsForStopover();
  return options;
}

#include "navigation/directions/model/search/search.h"

#include <algorithm>

#include <absl/strings/escaping.h>

#include "map_framework/messages/places.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/format.h"

namespace {

using Waypoint = TKVDWaypoint::Ptr;

/// About ten metres.
constexpr double kCameraToleranceDegrees = 9e-5;
constexpr uint64_t kHashMultiplier = 37;

bool IsMyLocation(const Waypoint& waypoint) { return waypoint && waypoint->isSourceMyLocation(); }

bool AreWaypointsEqual(const Waypoint& a, const Waypoint& b) {
  return TKVAreEqualOrBothNil(a, b) || (IsMyLocation(a) && IsMyLocation(b));
}

/// Whether the server would take both for one place wherever the map is looking.
bool AreWaypointsEqualIndependentOfViewport(const Waypoint& a, const Waypoint& b) {
  if (!a || !b) return a == b;
  return (IsMyLocation(a) && IsMyLocation(b)) || TKVFeatureIDsAreValidAndIdentical(a->featureID, b->featureID);
}

TKVCoordinate CoordinateFromCamera(const MessagePtr<TKVx_QELVCamera>& camera) {
  if (!camera || !camera->location().has_latitude() || !camera->location().has_longitude())
    return kTKVCoordinateInvalid;
  return {camera->location().latitude(), camera->location().longitude()};
}

bool AreCamerasEqual(const MessagePtr<TKVx_QELVCamera>& a, const MessagePtr<TKVx_QELVCamera>& b) {
  return TKVCoordinatesAreClose(CoordinateFromCamera(a), CoordinateFromCamera(b), kCameraToleranceDegrees);
}

uint64_t HashInSearch(const Waypoint& waypoint) {
  if (IsMyLocation(waypoint)) return static_cast<uint64_t>(TKVDWaypointSource::kMyLocation);
  return waypoint ? waypoint->hash() : 0;
}

std::string DescriptionLine(std::string_view role, const Waypoint& waypoint) {
  return foundation::Format("\n\t%@(%lu) %@", role, waypoint ? waypoint->hash() : 0, waypoint);
}

}  // namespace

TKVDWaypoint::Ptr TKVDSearch::waypointAtIndex(size_t index) const {
  if (index == 0) return startingPoint;
  return index <= waypoints.size() ? waypoints[index - 1] : nullptr;
}

TKVDWaypointRole TKVDSearch::waypointRoleForWaypoint(const Waypoint& waypoint) const {
  if (waypoint == startingPoint) return TKVDWaypointRole::kStart;
  if (waypoint == destination()) return TKVDWaypointRole::kDestination;
  const bool listed =
      std::ranges::any_of(waypoints, [&](const Waypoint& each) { return TKVAreEqualOrBothNil(waypoint, each); });
  return listed ? TKVDWaypointRole::kIntermediate : TKVDWaypointRole::kStart;
}

bool TKVDSearch::isValid() const {
  if (!startingPoint || waypoints.empty()) return false;
  for (size_t i = 0; i < waypoints.size(); ++i) {
    if (TKVAreEqualOrBothNil(waypointAtIndex(i), waypoints[i])) return false;
  }
  return true;
}

bool TKVDSearch::hasValidMyLocationCoordinates() const {
  const auto isUnlocated = [](const Waypoint& end) { return IsMyLocation(end) && !end->isCoordinateValid(); };
  return !isUnlocated(startingPoint) && !isUnlocated(destination());
}

bool TKVDSearch::isMyLocationClose(const TKVDSearch& other, double deltaMeters) const {
  for (const auto& [mine, theirs] :
       {std::pair(startingPoint, other.startingPoint), std::pair(destination(), other.destination())}) {
    if (IsMyLocation(mine) && IsMyLocation(theirs)) {
      return deltaMeters * deltaMeters > TKVCoordinatesFastDistanceSquared(mine->coordinate, theirs->coordinate);
    }
  }
  return true;
}

void TKVDSearch::insertWaypoint(Waypoint waypoint, size_t index) {
  if (waypoint && index <= waypoints.size()) waypoints.insert(waypoints.begin() + index, std::move(waypoint));
}

void TKVDSearch::replaceWaypointAtIndex(size_t index, Waypoint waypoint) {
  if (waypoint && index < waypoints.size()) waypoints[index] = std::move(waypoint);
}

void TKVDSearch::removeWaypointAtIndex(size_t index) {
  if (index < waypoints.size()) waypoints.erase(waypoints.begin() + index);
}

void TKVDSearch::setDestination(Waypoint waypoint) {
  if (!waypoints.empty()) waypoints.pop_back();
  insertWaypoint(std::move(waypoint), waypoints.size());
}

std::string TKVDSearch::description() const {
  std::string text = foundation::Format(
      "TKVDSearch %p (%lu): mode %d\n\ttransitPatternMatchingMode(%d)\n\tunspecifiedTransitPattern(%d)\n\t%@", this,
      hash(), travelMode, transitPatternMatchingMode, unspecifiedTransitPattern, options);
  text += DescriptionLine("start", startingPoint);
  if (preferredTransitPatternToken) text += "\n\t" + absl::Base64Escape(*preferredTransitPatternToken);
  for (const Waypoint& waypoint : waypoints) text += DescriptionLine("waypoint", waypoint);
  return text;
}

uint64_t TKVDSearch::hash() const {
  uint64_t places = HashInSearch(startingPoint);
  for (const Waypoint& waypoint : waypoints) places = FoldHash(places, kHashMultiplier, {HashInSearch(waypoint)});
  return FoldHash(places, kHashMultiplier,
                  {travelMode, options.hash(), waypointOptions.hash(), HashOfText(preferredTransitPatternToken),
                   transitPatternMatchingMode, unspecifiedTransitPattern, HashOfText(transitRouteStartSpecifier)});
}

bool TKVDSearch::operator==(const TKVDSearch& other) const {
  if (!AreWaypointsEqual(startingPoint, other.startingPoint) ||
      !std::ranges::equal(waypoints, other.waypoints, AreWaypointsEqual))
    return false;
  const bool cameraMatters = !AreWaypointsEqualIndependentOfViewport(startingPoint, other.startingPoint) ||
                             !AreWaypointsEqualIndependentOfViewport(destination(), other.destination());
  if (cameraMatters && !AreCamerasEqual(camera, other.camera)) return false;
  return travelMode == other.travelMode && options == other.options && waypointOptions == other.waypointOptions &&
         preferredTransitPatternToken == other.preferredTransitPatternToken &&
         transitPatternMatchingMode == other.transitPatternMatchingMode &&
         unspecifiedTransitPattern == other.unspecifiedTransitPattern &&
         transitRouteStartSpecifier == other.transitRouteStartSpecifier;
}

void TKVDSearch::fields(foundation::Archive& archive) {
  archive("startingPoint", startingPoint);
  ArchiveObjects(archive, "waypoints", waypoints);
  archive("travelMode", travelMode);
  archive("camera", camera);
  archive("options", options);
  archive("waypointOptions", waypointOptions);
  archive("preferredTransitPatternToken", preferredTransitPatternToken);
  archive("transitPatternMatchingMode", transitPatternMatchingMode);
  archive("unspecifiedTransitPattern", unspecifiedTransitPattern);
  archive("transitRouteStartSpecifier", transitRouteStartSpecifier);
}

TKVDSearch::Ptr DirectionsSearchWithUpdatedMyLocation(const TKVDSearch::Ptr& search,
                                                      std::optional<TKVCoordinate> position) {
  if (!search || !position) return search;
  TKVDSearch updated = *search;
  Waypoint& end = IsMyLocation(updated.destination()) ? updated.waypoints.back() : updated.startingPoint;
  if (!IsMyLocation(end) || end->coordinate == *position) return search;
  TKVDWaypoint moved = end->mutableCopy();
  moved.coordinate = *position;
  end = TKVDWaypoint::create(std::move(moved));
  return TKVDSearch::create(std::move(updated));
}

TKVDSearch::Ptr DirectionsSearchWithStrictTravelMode(const TKVDSearch::Ptr& search, XEJTravelMode mode) {
  constexpr auto kStrict = TKVDTravelModeFiltering::kStrict;
  if (!search || (search->travelMode == mode && search->options.travelModeFiltering == kStrict)) return search;
  TKVDSearch updated = *search;
  updated.travelMode = mode;
  updated.options.travelModeFiltering = kStrict;
  return TKVDSearch::create(std::move(updated));
}

TKVDSearch::Ptr DirectionsSearchWithOptions(const TKVDSearch::Ptr& search, TKVDSearchOptions options) {
  if (!search) return nullptr;
  TKVDSearch updated = *search;
  updated.options = std::move(options);
  return TKVDSearch::create(std::move(updated));
}

#include "navigation/directions/model/waypoints/waypoint.h"

#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/format.h"

TKVDWaypoint::Ptr TKVDWaypoint::waypointWithCoordinate(TKVCoordinate coordinate, std::optional<std::string> title,
                                                       TKVDWaypointSource source) {
  return create({.title = std::move(title), .source = source, .coordinate = coordinate});
}

TKVDWaypoint::Ptr TKVDWaypoint::waypointWithPlaceID(std::string placeID, std::optional<std::string> title) {
  return create({.title = std::move(title), .placeID = std::move(placeID)});
}

TKVDWaypoint TKVDWaypoint::mutableCopy() const {
  TKVDWaypoint copy = *this;
  copy.indoorLevelRefs.clear();
  return copy;
}

bool TKVDWaypoint::isCoordinateValid() const {
  return coordinate.latitude != kTKVCoordinateInvalid.latitude &&
         coordinate.longitude != kTKVCoordinateInvalid.longitude;
}

bool TKVDWaypoint::isEqual(const TKVDWaypoint& other) const {
  if (this == &other) return true;
  if (featureIDIsValid() && other.featureIDIsValid()) return featureID == other.featureID;
  if (source != other.source || title != other.title || coordinate != other.coordinate) return false;
  // Branches of one shop share a title and, until they are found, the lack of a coordinate.
  if (title) return !placeID || !other.placeID || placeID == other.placeID;
  return query == other.query && (!placeID || placeID == other.placeID);
}

uint64_t TKVDWaypoint::hash() const {
  if (featureIDIsValid()) return TKVFeatureIDHashWithCellID(featureID) + 11;
  if (title) return HashOfText(title) + 17;
  if (placeID) return HashOfText(placeID) + 23;
  return HashOfText(query) + 19;
}

std::string TKVDWaypoint::shortDescription() const {
  return foundation::Format("[source:%d title:%@ coord:%@ featureID:%@ addr:%@]", source, title,
                            TKVCoordinateToDebugString(coordinate), featureIDString(), singleLineAddress);
}

void TKVDWaypoint::fields(foundation::Archive& archive) {
  archive("title", title);
  archive("singleLineAddress", singleLineAddress);
  archive("query", query);
  archive("source", source);
  archive("placeID", placeID);
  archive("indoorLevelRefs", indoorLevelRefs);
  archive("_featureID", featureID);
  archive("_coordinate", coordinate);
}

#include "navigation/directions/model/waypoints/waypoint_messages.h"

#include <algorithm>

#include "map_framework/messages/geometry_conversions.h"
#include "map_framework/services/client_parameters.h"

namespace {

using Query = TKVx_QELVDWaypointQuery;
using Source = TKVDWaypointSource;

constexpr std::pair<Source, Query::EntityType> kEntityTypes[] = {
    {Source::kMyLocation, Query::MY_LOCATION},
    {Source::kHome, Query::HOME},
    {Source::kWork, Query::WORK},
    {Source::kNickname, Query::NICKNAME},
};

constexpr Source kReverseGeocodedSources[] = {Source::kServer,  Source::kMapPoint,   Source::kHome,
                                              Source::kWork,    Source::kSavedPlace, Source::kApproximate,
                                              Source::kNickname};

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

std::optional<std::string> QueryForWaypoint(const TKVDWaypoint& waypoint) {
  if (waypoint.source == Source::kTypedText && HasText(waypoint.title)) return waypoint.title;
  if (HasText(waypoint.query)) return waypoint.query;
  if (HasText(waypoint.singleLineAddress)) return waypoint.singleLineAddress;
  return std::nullopt;
}

Query::QueryType QueryTypeForPlace(const TKVDWaypoint& waypoint, const TKVCoreClientParameters& parameters) {
  if (waypoint.featureIDIsValid() || !waypoint.isCoordinateValid()) return Query::SEARCH;
  if (!waypoint.indoorLevelRefs.empty()) return Query::LAT_LNG;
  if (TKVDWaypointSupportsReverseGeocoding(waypoint)) return Query::REVERSE_GEOCODE;
  const bool onlyPosition = !QueryForWaypoint(waypoint) && !HasText(waypoint.placeID);
  return onlyPosition && parameters.enableQueryTypeLatlngForCoordinateQueries.isEnabled() ? Query::LAT_LNG
                                                                                          : Query::SEARCH;
}

void DescribePlace(const TKVDWaypoint& waypoint, Query& message) {
  const std::optional<std::string> text = QueryForWaypoint(waypoint);
  if (text && !TKVDWaypointSupportsReverseGeocoding(waypoint)) message.set_query(*text);
  if (HasText(waypoint.title)) message.set_display_text(*waypoint.title);
  if (HasText(waypoint.placeID)) message.set_place_id(*waypoint.placeID);
  if (waypoint.featureIDIsValid()) {
    message.set_feature_id(waypoint.featureIDString());
  } else if (!waypoint.indoorLevelRefs.empty()) {
    *message.mutable_level() = TKVBuildingLevelProtoFromLevelRef(waypoint.indoorLevelRefs.front());
  }
}

std::optional<TKVDWaypoint> MutableWaypointFromQuery(const Query& message, TKVCoordinate device) {
  TKVDWaypoint waypoint{.source = Source::kServer};
  for (const auto& [source, entityType] : kEntityTypes) {
    if (entityType == message.entity_type()) waypoint.source = source;
  }
  if (waypoint.isSourceMyLocation()) {
    waypoint.coordinate = device;
  } else if (message.has_position()) {
    waypoint.coordinate = TKVCoordinateFromLatLngProto(message.position());
  } else if (!message.has_feature_id() && !message.has_query()) {
    return std::nullopt;
  }
  waypoint.featureID = TKVFeatureIDMakeFromString(message.feature_id());
  waypoint.query = FieldIfPresent(message.has_query(), message.query());
  waypoint.placeID = FieldIfPresent(message.has_place_id(), message.place_id());
  waypoint.title = message.has_display_text() ? message.display_text() : waypoint.query;
  return waypoint;
}

}  // namespace

bool TKVDWaypointSupportsReverseGeocoding(const TKVDWaypoint& waypoint) {
  return !waypoint.featureIDIsValid() && waypoint.isCoordinateValid() &&
         std::ranges::count(kReverseGeocodedSources, waypoint.source) > 0;
}

TKVx_QELVDWaypointQuery TKVDWaypointQueryProtoFromWaypoint(const TKVDWaypoint& waypoint,
                                                           const TKVCoreClientParameters& parameters) {
  Query message;
  for (const auto& [source, entityType] : kEntityTypes) {
    if (source == waypoint.source) message.set_entity_type(entityType);
  }
  if (waypoint.isSourceMyLocation()) {
    message.set_query_type(Query::USER_LOCATION);
    return message;
  }
  if (waypoint.isCoordinateValid()) *message.mutable_position() = TKVLatLngProtoFromCoordinate(waypoint.coordinate);
  if (waypoint.source == Source::kBareCoordinate || waypoint.source == Source::kRoutePoint) {
    message.set_query_type(Query::LAT_LNG);
  } else {
    message.set_query_type(QueryTypeForPlace(waypoint, parameters));
    DescribePlace(waypoint, message);
  }
  return message;
}

TKVDWaypoint::Ptr TKVDWaypointFromWaypointQuery(const TKVx_QELVDWaypointQuery& query, TKVCoordinate device) {
  std::optional<TKVDWaypoint> waypoint = MutableWaypointFromQuery(query, device);
  return waypoint ? TKVDWaypoint::create(*std::move(waypoint)) : nullptr;
}

TKVDWaypoint::Ptr TKVDWaypointFromLocationProto(const TKVx_QELVDWaypointLocation& location, TKVCoordinate device) {
  std::optional<TKVDWaypoint> waypoint = location.has_waypoint_query()
                                             ? MutableWaypointFromQuery(location.waypoint_query(), device)
                                             : TKVDWaypoint{.source = Source::kServer};
  if (!waypoint) return nullptr;
  const auto& address = location.address();
  if (address.has_place_title()) {
    waypoint->title = address.place_title();
  } else if (address.has_succinct_street_address()) {
    waypoint->title = address.succinct_street_address();
  }
  if (address.has_single_line_address()) waypoint->singleLineAddress = address.single_line_address();
  return TKVDWaypoint::create(*std::move(waypoint));
}

TKVDWaypoint::Ptr TKVDWaypointFromWaypointResult(const TKVx_QELVDWaypointResult& result, TKVCoordinate device) {
  return result.has_waypoint() ? TKVDWaypointFromLocationProto(result.waypoint(), device) : nullptr;
}

TKVDWaypoint::Ptr TKVDRefinedWaypointWithWaypointResult(const TKVDWaypoint& requested,
                                                        const TKVx_QELVDWaypointResult& result, TKVCoordinate device) {
  if (requested.isCoordinateValid() && requested.source != Source::kApproximate) return nullptr;
  if (result.status() > TKVx_QELVDWaypointResult::CATEGORY_RESOLVED) return nullptr;

  const TKVDWaypoint::Ptr found = TKVDWaypointFromWaypointResult(result, device);
  if (!found || found->featureIDIsValid() || result.waypoint().waypoint_query().query_type() != Query::REVERSE_GEOCODE)
    return found;
  TKVDWaypoint refined = found->mutableCopy();
  refined.source = requested.source;
  return TKVDWaypoint::create(std::move(refined));
}

#pragma once

#include <string>
#include <vector>

#include "local_service/directions/directions.h"
#include "local_service/maps/drawing.h"
#include "map_framework/messages/geometry_conversions.h"

namespace local_service {

using Request = TKVx_PRWDFerrowDirectionsRequestProto;
using Texts = std::vector<std::string>;

inline Request RequestFor(const std::vector<TKVCoordinate>& waypoints) {
  Request request;
  for (const TKVCoordinate waypoint : waypoints) {
    *request.mutable_request()->add_waypoint()->mutable_position() = TKVLatLngProtoFromCoordinate(waypoint);
  }
  return request;
}

inline Request RequestFor(const Drawing& drawing, std::string_view nodes) {
  std::vector<TKVCoordinate> waypoints;
  for (const char node : nodes) waypoints.push_back(drawing.at(node));
  return RequestFor(waypoints);
}

inline TKVx_PRWDOptions& OptionsOf(Request& request) { return *request.mutable_request()->mutable_options(); }

inline TKVx_QELVDDirections Ask(const MapData& map, const Request& request) {
  return AnswerDirections(RoadNetwork(map), request).response().directions();
}

inline const auto& StepsOf(const TKVx_QELVDDirections& directions, int leg = 0) {
  return directions.trip().at(0).path().at(leg).step_group(0).step();
}

/// The instructions of one leg between the departure and the arrival.
inline Texts Turns(const TKVx_QELVDDirections& directions, int leg = 0) {
  if (directions.trip().empty()) return {"no route"};
  Texts texts;
  for (const TKVx_QELVDStep& step : StepsOf(directions, leg)) texts.push_back(step.summary().text());
  return {texts.begin() + 1, texts.end() - 1};
}

inline Texts Turns(const Drawing& drawing, std::string_view nodes) {
  return Turns(Ask(drawing.map(), RequestFor(drawing, nodes)));
}

/// The nodes of the drawing that a trip's polyline passes, in order.
inline std::string NodesOf(const Drawing& drawing, const TKVx_QELVDDirections& directions, int trip = 0) {
  if (trip >= directions.trip_size()) return "no route";
  const auto line =
      TKVPolylineFromCompactPolyline(directions.compact_polyline(directions.trip(trip).compact_polyline_index()));
  std::string nodes;
  for (int i = 0; i < directions.compact_polyline(trip).latitude_e7_diff_size(); ++i) {
    for (const auto& [name, position] : drawing.map().nodes) {
      if (Meters(position, line->coordinateAtIndex(i)) < 1) nodes += static_cast<char>(name);
    }
  }
  return nodes;
}

}  // namespace local_service

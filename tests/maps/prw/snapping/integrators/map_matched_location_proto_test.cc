#include "maps/prw/snapping/integrators/map_matched_location_proto.h"

#include <functional>
#include <limits>

#include <gmock/gmock.h>

namespace maps_prw_snapping {
namespace {

LocationIntegratorResult OnRoad() {
  LocationIntegratorResult result;
  result.valid = true;
  result.on_road = true;
  result.position = {1000, -2000};
  result.position_standard_deviation = 4;
  result.speed = 12;
  result.speed_standard_deviation = 1;
  result.bearing = 90;
  result.bearing_standard_deviation = 5;
  return result;
}

TEST(CreateMapMatchedLocationProto, WritesOnlyWhatTheResultKnows) {
  constexpr double kUnknown = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::function<void(LocationIntegratorResult&)> change;
    std::function<bool(const MapMatchedLocationProto&)> holds;
  } cases[] = {
      {"all known", [](auto&) {},
       [](const auto& proto) {
         return proto.x_wu() == 1000 && proto.y_wu() == -2000 && proto.accuracy_meters() == 4 &&
                proto.speed_mps() == 12 && proto.speed_accuracy_mps() == 1 && proto.bearing_degrees() == 90 &&
                proto.bearing_accuracy_degrees() == 5 && proto.snapped_road_info().on_road() &&
                !proto.has_in_startup_confusion() && !proto.has_probability_ball() && !proto.has_level() &&
                !proto.has_will_rematching_improve_route_matching() && !proto.has_modal_road_probability() &&
                !proto.has_lane_nudging_message();
       }},
      {"no accuracy", [](auto& result) { result.position_standard_deviation = kUnknown; },
       [](const auto& proto) { return !proto.has_accuracy_meters(); }},
      {"infinite speed", [](auto& result) { result.speed = kUnknown; },
       [](const auto& proto) { return !proto.has_speed_mps(); }},
      {"no speed accuracy", [](auto& result) { result.speed_standard_deviation = kUnknown; },
       [](const auto& proto) { return !proto.has_speed_accuracy_mps(); }},
      {"no bearing", [](auto& result) { result.bearing = MapTrackingResult::kNoBearing; },
       [](const auto& proto) { return !proto.has_bearing_degrees(); }},
      {"bearing 0", [](auto& result) { result.bearing = 0; },
       [](const auto& proto) { return proto.has_bearing_degrees() && proto.bearing_degrees() == 0; }},
      {"no bearing accuracy", [](auto& result) { result.bearing_standard_deviation = kUnknown; },
       [](const auto& proto) { return !proto.has_bearing_accuracy_degrees(); }},
      {"awaiting motion", [](auto& result) { result.awaiting_motion = true; },
       [](const auto& proto) { return proto.in_startup_confusion(); }},
      {"off road, no road near", [](auto& result) { result.on_road = false; },
       [](const auto& proto) { return !proto.has_snapped_road_info(); }},
      {"modal road less than sure", [](auto& result) { result.modal_road_probability = 0.75; },
       [](const auto& proto) { return proto.modal_road_probability() == 0.75f; }},
      {"rematching would help", [](auto& result) { result.rematching_would_improve = true; },
       [](const auto& proto) { return proto.will_rematching_improve_route_matching(); }},
      {"lanes", [](auto& result) { result.lane_probabilities = {0.25, 0.75}; },
       [](const auto& proto) { return proto.lane_distribution_size() == 2 && proto.lane_distribution(1) == 0.75; }},
      {"lane nudge", [](auto& result) { result.lane_nudge_text = "keep left"; },
       [](const auto& proto) { return proto.lane_nudging_message() == "keep left"; }},
  };
  for (const auto& each : cases) {
    LocationIntegratorResult result = OnRoad();
    each.change(result);
    EXPECT_TRUE(each.holds(CreateMapMatchedLocationProto(result))) << each.what;
  }
}

}  // namespace
}  // namespace maps_prw_snapping

#include <gtest/gtest.h>

#include "map_framework/services/client_parameters.h"
#include "navigation/directions/model/waypoints/waypoint_alert.h"
#include "navigation/directions/model/waypoints/waypoint_messages.h"
#include "navigation/directions/model/waypoints/waypoint_options.h"
#include "support/trips/trip_builder.h"

namespace {

using enum TKVDWaypointSource;
using Waypoint = TKVDWaypoint;

constexpr TKVCoordinate kHere{1, 2};

TEST(Waypoint, EqualityGoesByFeatureThenByTitleAndPosition) {
  const std::tuple<Waypoint, Waypoint, bool> cases[] = {
      {{.title = "A", .featureID = {1, 2}}, {.title = "B", .source = kHome, .featureID = {1, 2}}, true},
      {{.title = "A", .featureID = {1, 2}}, {.title = "A", .featureID = {1, 3}}, false},
      {{.title = "A", .featureID = {1, 2}}, {.title = "A", .query = "q"}, true},
      {{.title = "A"}, {.title = "A", .coordinate = kHere}, false},
      {{.title = "Bakery", .placeID = "north"}, {.title = "Bakery", .placeID = "south"}, false},
      {{}, {.placeID = "p"}, true},
      {{.placeID = "p"}, {}, false},
      {{.query = "a"}, {.query = "b"}, false},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(a.isEqual(b), equal) << a.description() << b.description();
}

TEST(Waypoint, AsksTheServerInTheWayThatSuitsItsSource) {
  const std::string position = " position { lat: 1 lng: 2 } ";
  const std::pair<Waypoint, std::string> cases[] = {
      {{.source = kMyLocation, .coordinate = kHere}, "query_type: USER_LOCATION entity_type: MY_LOCATION"},
      {{.title = "A", .source = kBareCoordinate}, "query_type: LAT_LNG"},
      {{.coordinate = kHere}, "query_type: LAT_LNG" + position},
      {{.coordinate = kHere, .placeID = "p"}, "query_type: SEARCH place_id: 'p'" + position},
      {{.query = "q", .source = kHome, .coordinate = kHere},
       "query_type: REVERSE_GEOCODE entity_type: HOME" + position},
      {{.title = "A", .query = "q", .source = kTypedText}, "query_type: SEARCH query: 'A' display_text: 'A'"},
      {{.title = "", .singleLineAddress = "s", .source = kTypedText}, "query_type: SEARCH query: 's'"},
  };
  const auto parameters = std::make_shared<TKVCoreClientParameters>();
  for (const auto& [waypoint, expected] : cases) {
    EXPECT_EQ(TKVDWaypointQueryProtoFromWaypoint(waypoint, *parameters).DebugString(),
              MessageFromText<TKVx_QELVDWaypointQuery>(expected).DebugString());
  }
}

TEST(Waypoint, IsRefinedOnlyWhenItsPositionWasInDoubt) {
  auto result = MessageFromText<TKVx_QELVDWaypointResult>(
      "waypoint { waypoint_query { query_type: REVERSE_GEOCODE position { lat: 3 lng: 4 } } address { "
      "succinct_street_address: 'Quay 1' } }");
  EXPECT_EQ(TKVDRefinedWaypointWithWaypointResult({.coordinate = kHere}, result, {}), nullptr);
  const auto refined = TKVDRefinedWaypointWithWaypointResult({.source = kApproximate, .coordinate = kHere}, result, {});
  EXPECT_EQ(*refined, (Waypoint{.title = "Quay 1", .source = kApproximate, .coordinate = {3, 4}}));
  result.set_status(TKVx_QELVDWaypointResult::AMBIGUOUS);
  EXPECT_EQ(TKVDRefinedWaypointWithWaypointResult({}, result, {}), nullptr);
}

TEST(Waypoint, AnEmptyQueryNamesOnlyTheDevice) {
  const auto read = [](const char* text) {
    return TKVDWaypointFromWaypointQuery(MessageFromText<TKVx_QELVDWaypointQuery>(text), kHere);
  };
  EXPECT_EQ(read("entity_type: MY_LOCATION")->coordinate, kHere);
  EXPECT_EQ(read("entity_type: HOME"), nullptr);
}

TEST(WaypointOptions, AreFoundByAnEqualWaypoint) {
  const auto place = [](const char* id) { return Waypoint::waypointWithPlaceID(id, "Bakery"); };
  TKVDWaypointOptions options;
  options.setWaypointQueryOptions({{.locationFilters = 3, .parkingOptions = {{place("garage"), true}}}},
                                  place("north"));
  options.setWaypointQueryOptions({{.parkingOptions = {{place("garage"), false}}}}, place("south"));
  EXPECT_EQ(options.waypointParkingOptionsCount(), 1u);
  options.clearParkingOptions();
  EXPECT_EQ(options.waypointQueryOptionsForWaypoint(place("north")), (TKVDWaypointQueryOptions{.locationFilters = 3}));
  options.setWaypointQueryOptions(std::nullopt, place("north"));
  EXPECT_FALSE(options.waypointQueryOptionsForWaypoint(place("north")));
  EXPECT_TRUE(options.waypointQueryOptionsForWaypoint(place("south")));
}

TEST(WaypointAlert, RepeatsOnlyWithAnExpiry) {
  const auto read = [](const std::string& more) {
    return TKVDWaypointAlert::withProto(MessageFromText<TKVx_QELVDWaypointAlert>("headline: 'Closed' " + more),
                                        nullptr);
  };
  const std::string expiry = "expiration_policy { valid_until_utc_seconds: 9 }";
  EXPECT_EQ(read("").alertShortHeadline, "Closed");
  EXPECT_NE(read("expiration_policy {}"), read("expiration_policy {}"));
  EXPECT_EQ(read(expiry), read(expiry + "micro_headline: 'x'"));
}

}  // namespace

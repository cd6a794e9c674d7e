#include <gtest/gtest.h>

#include "map_framework/messages/waypoint.pb.h"
#include "map_framework/services/client_parameters.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/waypoints/waypoint_alert.h"
#include "navigation/directions/model/waypoints/waypoint_messages.h"
#include "navigation/directions/model/waypoints/waypoint_options.h"
#include "platform/foundation/archive.h"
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
      {{.title = "A"}, {.title = "A", .source = kHome}, false},
      {{.query = "a"}, {.query = "a", .source = kHome}, false},
      {{.title = "A"}, {.title = "B"}, false},
      {{.title = "A"}, {}, false},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(a.isEqual(b), equal) << a.description() << b.description();
}

TEST(Waypoint, DescribesItsSourceTitlePositionFeatureAndAddress) {
  const Waypoint hall{.title = "Hall", .singleLineAddress = "1 Quay", .source = kHome, .featureID = {1, 2}};
  EXPECT_EQ(hall.shortDescription(), "[source:7 title:Hall coord:" + TKVCoordinateToDebugString(hall.coordinate) +
                                         " featureID:0x1:0x2 addr:1 Quay]");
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
      {{.title = "", .singleLineAddress = "s", .query = "", .source = kTypedText}, "query_type: SEARCH query: 's'"},
      {{.source = kRoutePoint, .coordinate = kHere, .placeID = "p"}, "query_type: LAT_LNG" + position},
      {{.coordinate = kHere, .placeID = ""}, "query_type: LAT_LNG" + position},
      {{.query = "q", .coordinate = kHere}, "query_type: SEARCH query: 'q'" + position},
      {{.coordinate = kHere, .featureID = {1, 2}}, "query_type: SEARCH feature_id: '0x1:0x2'" + position},
      {{.source = kServer, .coordinate = kHere, .featureID = {1, 2}},
       "query_type: SEARCH feature_id: '0x1:0x2'" + position},
      {{.source = kWork, .coordinate = kHere}, "query_type: REVERSE_GEOCODE entity_type: WORK" + position},
      {{.source = kNickname}, "query_type: SEARCH entity_type: NICKNAME"},
      {{.source = kHome, .coordinate = kHere, .indoorLevelRefs = {{{5, 6}, 2}}},
       "query_type: LAT_LNG entity_type: HOME level { feature_id: '0x5:0x6' number: 2 }" + position},
      {{.coordinate = kHere, .indoorLevelRefs = {{{5, 6}, 2}}},
       "query_type: LAT_LNG level { feature_id: '0x5:0x6' number: 2 }" + position},
      {{.coordinate = kHere, .featureID = {1, 2}, .indoorLevelRefs = {{{5, 6}, 2}}},
       "query_type: SEARCH feature_id: '0x1:0x2'" + position},
  };
  const auto parameters = std::make_shared<TKVCoreClientParameters>();
  for (const auto& [waypoint, expected] : cases) {
    EXPECT_EQ(TKVDWaypointQueryProtoFromWaypoint(waypoint, *parameters).DebugString(),
              MessageFromText<TKVx_QELVDWaypointQuery>(expected).DebugString());
  }
}

TEST(Waypoint, AsksForABarePositionOnlyWhereTheServerTakesOne) {
  TKVCoreClientParameters parameters;
  parameters.enableQueryTypeLatlngForCoordinateQueries.setValue(false);
  EXPECT_EQ(TKVDWaypointQueryProtoFromWaypoint({.coordinate = kHere}, parameters).query_type(),
            TKVx_QELVDWaypointQuery::SEARCH);
}

TEST(Waypoint, IsReverseGeocodedForSourcesThatNameNoPlace) {
  for (const auto source : {kApplication, kMyLocation, kServer, kTypedText, kMapPoint, kHome, kWork, kSavedPlace,
                            kApproximate, kNickname, kBareCoordinate, kRoutePoint}) {
    const bool named = source == kServer || source == kMapPoint || source == kHome || source == kWork ||
                       source == kSavedPlace || source == kApproximate || source == kNickname;
    EXPECT_EQ(TKVDWaypointSupportsReverseGeocoding({.source = source, .coordinate = kHere}), named)
        << static_cast<int>(source);
    EXPECT_FALSE(TKVDWaypointSupportsReverseGeocoding({.source = source}));
    EXPECT_FALSE(TKVDWaypointSupportsReverseGeocoding({.source = source, .coordinate = kHere, .featureID = {1, 2}}));
  }
}

TEST(Waypoint, IsValidOnlyWithBothHalvesOfItsCoordinate) {
  const auto valid = [](TKVCoordinate coordinate) { return Waypoint{.coordinate = coordinate}.isCoordinateValid(); };
  EXPECT_TRUE(valid(kHere));
  EXPECT_FALSE(valid({1, kTKVCoordinateInvalid.longitude}));
  EXPECT_FALSE(valid({kTKVCoordinateInvalid.latitude, 2}));
}

TEST(Waypoint, AnEditedCopyLeavesTheIndoorLevelsBehind) {
  const Waypoint indoors{.title = "Hall", .coordinate = kHere, .indoorLevelRefs = {{{5, 6}, 2}}};
  const Waypoint copy = indoors.mutableCopy();
  EXPECT_TRUE(copy.indoorLevelRefs.empty());
  EXPECT_EQ(copy.title, "Hall");
  EXPECT_EQ(copy.coordinate, kHere);
}

TEST(Waypoint, ReturnsFromAnArchiveWhole) {
  const auto waypoint = Waypoint::create({.title = "Hall",
                                          .singleLineAddress = "1 Quay",
                                          .query = "hall",
                                          .source = kHome,
                                          .coordinate = kHere,
                                          .featureID = {1, 2},
                                          .placeID = "p",
                                          .indoorLevelRefs = {{{5, 6}, 2}}});
  const auto read = foundation::UnarchiveObject<Waypoint::Ptr>(foundation::ArchiveObject(waypoint));
  ASSERT_TRUE(read.ok()) << read.status();
  const Waypoint& copy = **read;
  EXPECT_EQ(std::tie(copy.title, copy.singleLineAddress, copy.query, copy.placeID),
            std::tie(waypoint->title, waypoint->singleLineAddress, waypoint->query, waypoint->placeID));
  EXPECT_EQ(copy.source, kHome);
  EXPECT_EQ(copy.coordinate, kHere);
  EXPECT_EQ(copy.featureID, (TKVFeatureID{1, 2}));
  EXPECT_EQ(copy.indoorLevelRefs, waypoint->indoorLevelRefs);
}

TEST(Waypoint, IsReadFromTheServersAnswer) {
  const auto read = [](const char* text) {
    return TKVDWaypointFromLocationProto(MessageFromText<TKVx_QELVDWaypointLocation>(text), kHere);
  };
  const auto office = read("waypoint_query { entity_type: WORK query: 'office' place_id: 'p' feature_id: '0x1:0x2' }");
  EXPECT_EQ(std::tie(office->title, office->query, office->placeID), std::tie("office", "office", "p"));
  EXPECT_EQ(office->source, kWork);
  EXPECT_EQ(office->featureID, (TKVFeatureID{1, 2}));
  EXPECT_EQ(read("waypoint_query { entity_type: HOME feature_id: '0x1:0x2' }")->source, kHome);
  const auto titled = read(
      "waypoint_query { entity_type: NICKNAME query: 'gran' display_text: 'Gran' position { lat: 3 lng: 4 } } "
      "address { place_title: 'Rose Cottage' succinct_street_address: '2 Lane' single_line_address: '2 Lane, Town' }");
  EXPECT_EQ(titled->title, "Rose Cottage");
  EXPECT_EQ(titled->singleLineAddress, "2 Lane, Town");
  EXPECT_EQ(titled->source, kNickname);
  EXPECT_EQ(titled->placeID, std::nullopt);
  EXPECT_EQ(read("waypoint_query { entity_type: HOME display_text: 'x' }"), nullptr);
  EXPECT_EQ(*read("address { succinct_street_address: '2 Lane' }"), (Waypoint{.title = "2 Lane", .source = kServer}));
}

TEST(Waypoint, IsRefinedOnlyWhenItsPositionWasInDoubt) {
  auto result = MessageFromText<TKVx_QELVDWaypointResult>(
      "waypoint { waypoint_query { query_type: REVERSE_GEOCODE position { lat: 3 lng: 4 } } address { "
      "succinct_street_address: 'Quay 1' } }");
  EXPECT_EQ(TKVDRefinedWaypointWithWaypointResult({.coordinate = kHere}, result, {}), nullptr);
  const auto refined = TKVDRefinedWaypointWithWaypointResult({.source = kApproximate, .coordinate = kHere}, result, {});
  EXPECT_EQ(*refined, (Waypoint{.title = "Quay 1", .source = kApproximate, .coordinate = {3, 4}}));
  result.set_status(TKVx_QELVDWaypointResult::CATEGORY_RESOLVED);
  EXPECT_EQ(TKVDRefinedWaypointWithWaypointResult({.source = kHome}, result, {})->source, kHome);
  result.set_status(TKVx_QELVDWaypointResult::CATEGORY_AMBIGUOUS);
  EXPECT_EQ(TKVDRefinedWaypointWithWaypointResult({}, result, {}), nullptr);
}

TEST(Waypoint, KeepsTheServersSourceForAPlaceItLookedUp) {
  const auto refine = [](const std::string& query) {
    return TKVDRefinedWaypointWithWaypointResult(
        {.source = kHome},
        MessageFromText<TKVx_QELVDWaypointResult>("waypoint { waypoint_query { " + query +
                                                  " position { lat: 3 lng: 4 } } }"),
        {});
  };
  EXPECT_EQ(refine("query_type: REVERSE_GEOCODE")->source, kHome);
  EXPECT_EQ(refine("query_type: REVERSE_GEOCODE feature_id: '0x1:0x2'")->source, kServer);
  EXPECT_EQ(refine("query_type: SEARCH")->source, kServer);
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

TEST(WaypointOptions, AreEqualOnlyWithTheSameParkingForTheSameWaypoints) {
  const auto place = [](const char* id) { return Waypoint::waypointWithPlaceID(id, "Bakery"); };
  const auto with = [&](std::vector<std::pair<const char*, TKVx_WaypointParkingOptions>> entries) {
    TKVDWaypointOptions options;
    for (const auto& [id, parking] : entries) options.setWaypointQueryOptions({{.parkingOptions = parking}}, place(id));
    return options;
  };
  const TKVx_WaypointParkingOptions garage{place("garage"), true};
  EXPECT_EQ(with({{"north", garage}}), with({{"north", {place("garage"), true}}}));
  EXPECT_NE(with({{"north", garage}}), with({{"north", {place("garage"), false}}}));
  EXPECT_NE(with({{"north", garage}}), with({{"north", {place("car park"), true}}}));
  EXPECT_NE(with({{"north", garage}}), with({{"north", garage}, {"south", garage}}));
  EXPECT_NE(with({{"north", garage}, {"south", garage}}), with({{"north", garage}}));
}

TEST(WaypointOptions, AreFoundOnlyByAWaypointThatHashesAlike) {
  // An untitled waypoint without a place ID is equal to one with a place ID, but does not hash with it.
  TKVDWaypointOptions options;
  options.setWaypointQueryOptions({{.locationFilters = 1}}, Waypoint::create({.placeID = "p"}));
  EXPECT_FALSE(options.waypointQueryOptionsForWaypoint(Waypoint::create({})));
  EXPECT_TRUE(options.waypointQueryOptionsForWaypoint(Waypoint::create({.placeID = "p"})));
  // A titled one hashes by its title, so the same place without its place ID finds its options.
  options.setWaypointQueryOptions({{.locationFilters = 2}}, Waypoint::waypointWithPlaceID("north", "Bakery"));
  EXPECT_TRUE(options.waypointQueryOptionsForWaypoint(Waypoint::create({.title = "Bakery"})));
}

TEST(WaypointOptions, ReturnFromAnArchiveWithTheirParking) {
  TKVDWaypointOptions options;
  options.setWaypointQueryOptions({{.preferSameSideOfRoad = true,
                                    .preferredSegmentHeading = 90,
                                    .locationFilters = 3,
                                    .parkingOptions = {{Waypoint::waypointWithPlaceID("garage", "Garage"), true}}}},
                                  Waypoint::waypointWithPlaceID("north", "Bakery"));
  const auto read = foundation::UnarchiveObject<TKVDWaypointOptions>(foundation::ArchiveObject(options));
  ASSERT_TRUE(read.ok()) << read.status();
  EXPECT_EQ(*read, options);
  EXPECT_EQ(read->waypointParkingOptionsCount(), 1u);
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

TEST(WaypointAlert, TakesEachFieldAndComparesAllButItsMicroTextsAndFeature) {
  const auto shop = TKVDWaypoint::create({.featureID = TKVFeatureIDMake(1, 2)});
  const auto message = MessageFromText<TKVx_QELVDWaypointAlert>(
      "type: 2 headline: 'Closed' short_headline: 'Shut' micro_headline: 'X' description: 'Until noon' "
      "micro_description: 'noon' include_eta: true expiration_policy { valid_until_utc_seconds: 9 }");
  const TKVDWaypointAlert alert = TKVDWaypointAlert::withProto(message, shop);
  EXPECT_EQ(alert.type, TKVDWaypointAlertType::kClosingSoon);
  EXPECT_EQ(std::tuple(alert.alertHeadline, alert.alertShortHeadline, alert.alertMicroHeadline, alert.alertDescription,
                       alert.alertMicroDescription),
            std::tuple("Closed", "Shut", "X", "Until noon", "noon"));
  EXPECT_TRUE(alert.showETA);
  EXPECT_EQ(alert.expirationDate, absl::FromUnixSeconds(9));
  EXPECT_EQ(alert.waypointFeatureIdString, shop->featureIDString());
  EXPECT_EQ(TKVDWaypointAlert::withProto(message, TKVDWaypoint::create({})).waypointFeatureIdString, "");

  const auto changed = [&](auto change) {
    TKVDWaypointAlert other = alert;
    change(other);
    return other;
  };
  EXPECT_EQ(changed([](auto& a) { a.alertMicroHeadline = "Y"; }), alert);
  EXPECT_EQ(changed([](auto& a) { a.alertMicroHeadline = "Y"; }).hash(), alert.hash());
  EXPECT_EQ(changed([](auto& a) { a.alertMicroDescription = "y"; }), alert);
  EXPECT_EQ(changed([](auto& a) { a.waypointFeatureIdString = ""; }), alert);
  const TKVDWaypointAlert unequal[] = {
      changed([](auto& a) { a.type = TKVDWaypointAlertType::kClosedOnArrival; }),
      changed([](auto& a) { a.showETA = false; }),
      changed([](auto& a) { a.alertHeadline = "Open"; }),
      changed([](auto& a) { a.alertShortHeadline = "Open"; }),
      changed([](auto& a) { a.alertDescription = "All day"; }),
      changed([](auto& a) { a.expirationDate = absl::FromUnixSeconds(10); }),
  };
  for (const auto& other : unequal) EXPECT_NE(other, alert) << &other - unequal;

  const auto restored = foundation::UnarchiveObject<TKVDWaypointAlert>(foundation::ArchiveObject(alert));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(*restored, alert);
  EXPECT_EQ(
      std::tuple(restored->alertMicroHeadline, restored->alertMicroDescription, restored->waypointFeatureIdString),
      std::tuple("X", "noon", shop->featureIDString()));
}

}  // namespace

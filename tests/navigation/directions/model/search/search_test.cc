#include "navigation/directions/model/search/search.h"

#include <absl/strings/str_cat.h>
#include <gtest/gtest.h>

#include "kits/style/environment/probes.h"
#include "kits/style/locale/vorbel_locale.h"
#include "map_framework/messages/options.pb.h"
#include "navigation/directions/model/archiving.h"
#include "support/trips/trip_builder.h"

namespace {

constexpr auto kDriving = XEJTravelMode::kDriving;

TKVDSearch::Ptr FromHereTo(TKVDWaypoint destination, double cameraLatitude = 0) {
  TKVx_QELVCamera camera;
  camera.mutable_location()->set_latitude(cameraLatitude);
  camera.mutable_location()->set_longitude(0);
  return TKVDSearch::create(
      {.startingPoint = TKVDWaypoint::waypointWithCoordinate({0, 0}, {}, TKVDWaypointSource::kMyLocation),
       .waypoints = {TKVDWaypoint::create(destination)},
       .camera = ShareMessage(camera)});
}

TEST(Search, StaysEqualAsTheDeviceMoves) {
  const auto search = FromHereTo({.query = "bakery"});
  const auto moved = DirectionsSearchWithUpdatedMyLocation(search, {{0.0009, 0}});
  EXPECT_EQ(*moved, *search);
  EXPECT_EQ(moved->hash(), search->hash());
  EXPECT_FALSE(moved->isMyLocationClose(*search, 25));
  EXPECT_TRUE(moved->isMyLocationClose(*search, 200));
  EXPECT_EQ(DirectionsSearchWithUpdatedMyLocation(search, {{0, 0}}), search);
  EXPECT_EQ(DirectionsSearchWithStrictTravelMode(search, kDriving), search);
  EXPECT_NE(*DirectionsSearchWithOptions(search, {.avoidTolls = true}), *search);
  EXPECT_EQ(**foundation::UnarchiveObject<TKVDSearch::Ptr>(foundation::ArchiveObject(search)), *search);
}

TEST(Search, TheCameraMattersOnlyForPlacesThatMustBeLookedUp) {
  EXPECT_NE(*FromHereTo({.query = "bakery"}), *FromHereTo({.query = "bakery"}, 0.0001));
  EXPECT_EQ(*FromHereTo({.featureID = {1, 2}}), *FromHereTo({.featureID = {1, 2}}, 10));
}

TEST(Search, IsValidWhileEveryLegLeadsSomewhere) {
  TKVDSearch search = *FromHereTo({.query = "bakery"});
  EXPECT_TRUE(search.isValid());
  search.insertWaypoint(TKVDWaypoint::create({.query = "bakery"}), 0);
  EXPECT_FALSE(search.isValid());
  EXPECT_EQ(search.waypointRoleForWaypoint(search.waypoints[0]), TKVDWaypointRole::kIntermediate);
  search.setDestination(nullptr);
  EXPECT_TRUE(search.isValid());
  search.setDestination(search.startingPoint);
  EXPECT_FALSE(search.isValid());
}

TKVDWaypoint::Ptr Here(TKVCoordinate coordinate = {0, 0}, std::optional<std::string> title = {}) {
  return TKVDWaypoint::waypointWithCoordinate(coordinate, std::move(title), TKVDWaypointSource::kMyLocation);
}

TEST(Search, DiffersInEveryFieldButTheDevicesPosition) {
  const auto base = *FromHereTo({.query = "bakery"});
  const auto with = [&](auto edit) {
    TKVDSearch search = base;
    edit(search);
    return search;
  };
  TKVDWaypointOptions sideOfRoad;
  sideOfRoad.setWaypointQueryOptions({{.preferSameSideOfRoad = true}}, base.waypoints[0]);
  const TKVDSearch differing[] = {
      with([](TKVDSearch& s) { s.travelMode = XEJTravelMode::kWalking; }),
      with([&](TKVDSearch& s) { s.waypointOptions = sideOfRoad; }),
      with([](TKVDSearch& s) { s.preferredTransitPatternToken = "pattern"; }),
      with([](TKVDSearch& s) { s.transitPatternMatchingMode = 1; }),
      with([](TKVDSearch& s) { s.unspecifiedTransitPattern = 1; }),
      with([](TKVDSearch& s) { s.transitRouteStartSpecifier = "platform 2"; }),
      with([](TKVDSearch& s) { s.startingPoint = TKVDWaypoint::create({.query = "station"}); }),
      with([](TKVDSearch& s) { s.camera = ShareMessage(TKVx_QELVCamera()); }),
      with([](TKVDSearch& s) { s.waypoints.push_back(TKVDWaypoint::create({.query = "mill"})); }),
  };
  for (const TKVDSearch& other : differing) {
    EXPECT_NE(other, base) << other.description();
    EXPECT_NE(base, other) << other.description();
  }
  const TKVDSearch titledHere = with([](TKVDSearch& s) { s.startingPoint = Here({0.001, 0}, "Here"); });
  EXPECT_EQ(titledHere, base);
  EXPECT_EQ(titledHere.hash(), base.hash());
}

TEST(Search, ReturnsFromAnArchiveWhole) {
  TKVDSearch search = *FromHereTo({.query = "bakery"});
  search.travelMode = XEJTravelMode::kTransit;
  search.waypointOptions.setWaypointQueryOptions({{.locationFilters = 2}}, search.waypoints[0]);
  search.preferredTransitPatternToken = "pattern";
  search.transitRouteStartSpecifier = "platform 2";
  search.options.avoidTolls = true;
  search.transitPatternMatchingMode = 2;
  const auto read = foundation::UnarchiveObject<TKVDSearch::Ptr>(foundation::ArchiveObject(TKVDSearch::create(search)));
  ASSERT_TRUE(read.ok()) << read.status();
  EXPECT_EQ(**read, search);
  EXPECT_EQ((*read)->startingPoint->coordinate, search.startingPoint->coordinate);
}

TEST(Search, NeedsAStartAndADestination) {
  TKVDSearch search = *FromHereTo({.query = "bakery"});
  search.startingPoint = nullptr;
  EXPECT_FALSE(search.isValid());
  EXPECT_FALSE((TKVDSearch{.startingPoint = Here()}.isValid()));
}

TEST(Search, KnowsWhereTheDeviceIsAtEitherEnd) {
  const auto bakery = TKVDWaypoint::create({.query = "bakery"});
  const std::tuple<TKVDWaypoint::Ptr, TKVDWaypoint::Ptr, bool> cases[] = {
      {Here(), bakery, true},
      {Here(kTKVCoordinateInvalid), bakery, false},
      {bakery, Here(kTKVCoordinateInvalid), false},
      {bakery, Here(), true},
      {bakery, bakery, true},
  };
  for (const auto& [start, destination, valid] : cases) {
    EXPECT_EQ((TKVDSearch{.startingPoint = start, .waypoints = {destination}}.hasValidMyLocationCoordinates()), valid)
        << start->description() << destination->description();
  }
}

TEST(Search, MeasuresTheDevicesMoveAtWhicheverEndItIs) {
  const auto bakery = TKVDWaypoint::create({.query = "bakery"});
  const auto toHere = [&](TKVCoordinate at) { return TKVDSearch{.startingPoint = bakery, .waypoints = {Here(at)}}; };
  EXPECT_FALSE(toHere({0.0009, 0}).isMyLocationClose(toHere({0, 0}), 25));
  EXPECT_TRUE(toHere({0.0009, 0}).isMyLocationClose(toHere({0, 0}), 200));
  EXPECT_FALSE(toHere({0, 0}).isMyLocationClose(toHere({0, 0}), 0));
  const TKVDSearch elsewhere{.startingPoint = bakery, .waypoints = {TKVDWaypoint::create({.query = "mill"})}};
  EXPECT_TRUE(elsewhere.isMyLocationClose(elsewhere, 0));

  const auto both = TKVDSearch::create({.startingPoint = Here(), .waypoints = {bakery, Here()}});
  const auto moved = DirectionsSearchWithUpdatedMyLocation(both, {{1, 1}});
  EXPECT_EQ(moved->destination()->coordinate, (TKVCoordinate{1, 1}));
  EXPECT_EQ(moved->startingPoint->coordinate, (TKVCoordinate{0, 0}));
}

TEST(Search, NamesTheRoleOfEachWaypoint) {
  const auto bakery = TKVDWaypoint::create({.query = "bakery"});
  const auto mill = TKVDWaypoint::create({.query = "mill"});
  const TKVDSearch search{.startingPoint = Here(), .waypoints = {bakery, mill}};
  EXPECT_EQ(search.waypointRoleForWaypoint(search.startingPoint), TKVDWaypointRole::kStart);
  EXPECT_EQ(search.waypointRoleForWaypoint(mill), TKVDWaypointRole::kDestination);
  EXPECT_EQ(search.waypointRoleForWaypoint(TKVDWaypoint::create({.query = "mill"})), TKVDWaypointRole::kIntermediate);
  EXPECT_EQ(search.waypointRoleForWaypoint(bakery), TKVDWaypointRole::kIntermediate);
  EXPECT_EQ(search.waypointRoleForWaypoint(TKVDWaypoint::create({.query = "quay"})), TKVDWaypointRole::kStart);
  const TKVDSearch roundTrip{.startingPoint = mill, .waypoints = {bakery, TKVDWaypoint::create({.query = "mill"})}};
  EXPECT_EQ(roundTrip.waypointRoleForWaypoint(mill), TKVDWaypointRole::kStart);
}

TEST(Search, EditsItsWaypointsOnlyWithinTheList) {
  const auto bakery = TKVDWaypoint::create({.query = "bakery"});
  const auto mill = TKVDWaypoint::create({.query = "mill"});
  const auto quay = TKVDWaypoint::create({.query = "quay"});
  TKVDSearch search{.startingPoint = Here(), .waypoints = {bakery, mill}};
  search.insertWaypoint(quay, 3);
  search.replaceWaypointAtIndex(1, nullptr);
  search.replaceWaypointAtIndex(2, quay);
  EXPECT_EQ(search.waypoints, (std::vector{bakery, mill}));
  search.insertWaypoint(quay, 2);
  search.replaceWaypointAtIndex(1, quay);
  EXPECT_EQ(search.waypoints, (std::vector{bakery, quay, quay}));
}

TEST(Search, IsMadeStrictInItsMode) {
  const auto search = FromHereTo({.query = "bakery"});
  const auto walking = DirectionsSearchWithStrictTravelMode(search, XEJTravelMode::kWalking);
  EXPECT_EQ(walking->travelMode, XEJTravelMode::kWalking);
  const auto blended = DirectionsSearchWithOptions(search, {.travelModeFiltering = TKVDTravelModeFiltering::kBlended});
  const auto strict = DirectionsSearchWithStrictTravelMode(blended, kDriving);
  EXPECT_NE(strict, blended);
  EXPECT_EQ(strict->options.travelModeFiltering, TKVDTravelModeFiltering::kStrict);
}

TEST(SearchOptions, SurviveARequest) {
  for (uint32_t plate = 0; plate <= 7; ++plate) {
    const TKVDSearchOptions options{.avoidTolls = true,
                                    .avoidFerries = true,
                                    .licensePlateRestriction = XEJLicensePlateRestriction{plate},
                                    .includeStopSignNotices = true,
                                    .transitVehicleTypeMask = 11,
                                    .supportedPartnerAppIDs = {4}};
    EXPECT_EQ(TKVDSearchOptions::withOptionsProto(options.optionsProtoForDirectionsSearchWithTravelMode(kDriving)),
              options)
        << plate;
  }
  EXPECT_EQ(TKVDSearchOptions::withOptionsProto({}), TKVDSearchOptions{.ignoreAnchoredTime = true});
}

TEST(SearchOptions, SendTimesAsTheLocalClockReadsThem) {
  const auto zone = *foundation::TimeZone::fixed(3600);
  TKVx_PRWDOptions message;
  TKVDUpdateTripOptions(message, TKVDTimeAnchoring::kArrival, absl::FromUnixSeconds(1000), zone, kDriving, {});
  EXPECT_EQ(message.time().time(), 4600);
  EXPECT_EQ(message.transit_options().aggregation(), TKVx_QELVDTransitOptions::ARRIVING_BY);
  const auto read = TKVDSearchOptions::withOptionsProto(message, zone);
  EXPECT_EQ(read.time, absl::FromUnixSeconds(1000));
  EXPECT_EQ(read.timeAnchoring, TKVDTimeAnchoring::kArrival);
}

TEST(SearchOptions, AnchorATripAsItsModeAllows) {
  using enum TKVDTimeAnchoring;
  using Aggregation = TKVDTransitTripAggregation;
  constexpr auto kTransit = XEJTravelMode::kTransit;
  constexpr auto kWalking = XEJTravelMode::kWalking;
  const auto date = absl::FromUnixSeconds(1000);
  struct Case {
    TKVDTimeAnchoring anchoring;
    std::optional<foundation::Date> date;
    XEJTravelMode mode;
    Aggregation aggregation;
    bool tripGroups;
    int32_t expectedAggregation;  // 0 when none is written.
    /// Without a date no time is sent, and so no anchoring either.
    TKVx_QELVDAnchoredTime::Anchoring expectedAnchoring;
  };
  const Case cases[] = {
      {kDeparture, {}, kDriving, {}, true, 0, TKVx_QELVDAnchoredTime::DEPARTURE},
      {kDeparture, date, kDriving, {}, true, 6, TKVx_QELVDAnchoredTime::DEPARTURE},
      {kDeparture, {}, kTransit, {}, true, 6, TKVx_QELVDAnchoredTime::DEPARTURE},
      {kArrival, date, kTransit, {}, false, 1, TKVx_QELVDAnchoredTime::ARRIVAL},
      {kArrival, {}, kWalking, {}, false, 0, TKVx_QELVDAnchoredTime::DEPARTURE},
      {kLastAvailable, date, kDriving, {}, false, 0, TKVx_QELVDAnchoredTime::DEPARTURE},
      {kLastAvailable, date, kTransit, {}, false, 5, TKVx_QELVDAnchoredTime::DEPARTURE},
      {kLastAvailable, date, XEJTravelMode::kMixed, {}, false, 5, TKVx_QELVDAnchoredTime::DEPARTURE},
      {kLastAvailable, {}, kDriving, Aggregation::kDepartureWindow, true, 7, TKVx_QELVDAnchoredTime::DEPARTURE},
  };
  for (const Case& c : cases) {
    TKVx_PRWDOptions message;
    TKVDUpdateTripOptions(message, c.anchoring, c.date, foundation::TimeZone::system(), c.mode, c.aggregation);
    const std::string label = absl::StrCat(static_cast<int>(c.anchoring), " ", static_cast<int>(c.mode));
    EXPECT_EQ(message.enable_trip_groups(), c.tripGroups) << label;
    EXPECT_EQ(message.transit_options().has_aggregation() ? message.transit_options().aggregation() : 0,
              c.expectedAggregation)
        << label;
    EXPECT_EQ(message.has_time(), c.date.has_value()) << label;
    EXPECT_EQ(message.time().anchoring(), c.expectedAnchoring) << label;
  }
}

TEST(SearchOptions, WriteOnlyTheWholeMetresOfATargetDistance) {
  for (const auto& [meters, written] : {std::pair(0.0, -1), {0.5, 0}, {1500.7, 1500}}) {
    const auto message = TKVDSearchOptions{.targetDistance = meters}.optionsProtoWithTravelMode(kDriving);
    EXPECT_EQ(message.has_target_distance_meters() ? message.target_distance_meters() : -1, written) << meters;
  }
  EXPECT_EQ(TKVDSearchOptions{.targetDistance = 10.2}, TKVDSearchOptions{.targetDistance = 10.9});
  EXPECT_NE(TKVDSearchOptions{.targetDistance = 10.2}, TKVDSearchOptions{.targetDistance = 11});
}

TEST(SearchOptions, UpdatesAreStrictAndLeaveOutWhatIsUnknown) {
  const TKVDSearchOptions options{.travelModeFiltering = TKVDTravelModeFiltering::kBlended};
  const auto early = options.optionsProtoForTripUpdateWithTravelMode(kDriving, "token", -1, "history");
  EXPECT_EQ(early.travel_mode_options().filtering(), TKVx_QELVDTravelModeOptions::STRICT);
  EXPECT_EQ(early.driving_options().traffic_report_options().report_history_token(), "history");
  EXPECT_FALSE(early.trip_update_input().has_distance_from_start_meters());
  EXPECT_EQ(early.trip_update_input().trip_update_token(), "token");
  const auto reroute = options.optionsProtoForRerouteWithTravelMode(kDriving, "again", "history");
  EXPECT_EQ(reroute.reroute_input().reroute_token(), "again");
  EXPECT_EQ(reroute.travel_mode_options().filtering(), TKVx_QELVDTravelModeOptions::STRICT);
  EXPECT_EQ(reroute.driving_options().traffic_report_options().report_history_token(), "history");
  EXPECT_FALSE(early.has_max_trips());
  EXPECT_TRUE(options.optionsProtoForTripUpdateWithTravelMode(kDriving, "token", 0, {})
                  .trip_update_input()
                  .has_distance_from_start_meters());
}

TEST(SearchOptions, AnArchiveThatDoesNotSayWhetherToIgnoreTheAnchoredTimeIgnoresIt) {
  struct WithoutAnchoring {
    void fields(foundation::Archive& archive) {
      bool avoidTolls = true;
      archive("avoidTolls", avoidTolls);
    }
  };
  const auto read = foundation::UnarchiveObject<TKVDSearchOptions>(foundation::ArchiveObject(WithoutAnchoring()));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, (TKVDSearchOptions{.avoidTolls = true, .ignoreAnchoredTime = true}));
  EXPECT_EQ(foundation::UnarchiveObject<TKVDSearchOptions>(foundation::ArchiveObject(TKVDSearchOptions())).value(),
            TKVDSearchOptions());
}

TEST(SearchOptions, AVehicleMaskDropsAnyOnlyBesideOtherTypes) {
  for (const auto& [mask, stored] : {std::pair(1, 1), {3, 2}, {2, 2}, {0, 0}, {11, 10}}) {
    TKVDSearchOptions options;
    options.setTransitVehicleTypeMask(mask);
    EXPECT_EQ(options.transitVehicleTypeMask, stored) << mask;
  }
  TKVx_PRWDOptions message;
  for (const auto type : {TKVx_QELVDTransitOptions::TransitVehicleTypePreference::BUS,
                          TKVx_QELVDTransitOptions::TransitVehicleTypePreference::SUBWAY}) {
    message.mutable_transit_options()->add_vehicle_preference()->set_type(type);
  }
  EXPECT_EQ(TKVDSearchOptions::withOptionsProto(message).transitVehicleTypeMask, 1 | 2 | 8);
}

/// Puts the device in a country, and sets whether Japan's short list of vehicles is turned off, until destroyed.
class InCountry {
 public:
  InCountry(std::string countryCode, bool disableLimitedJapanTypes)
      : countryCode_(TKVx_OBRLocale::vorbelLocale().countryCode()),
        disabled_(TKVDSearchOptions::disableLimitedJapanTransitVehicleTypes()) {
    TKVx_OBRLocale::vorbelLocale().setCountryCode(std::move(countryCode));
    TKVDSearchOptions::setDisableLimitedJapanTransitVehicleTypes(disableLimitedJapanTypes);
  }
  ~InCountry() {
    TKVx_OBRLocale::vorbelLocale().setCountryCode(countryCode_);
    TKVDSearchOptions::setDisableLimitedJapanTransitVehicleTypes(disabled_);
  }
  InCountry(const InCountry&) = delete;
  InCountry& operator=(const InCountry&) = delete;

 private:
  std::string countryCode_;
  bool disabled_;
};

TEST(SearchOptions, AskJapanForBusesAndTrainsAsRailUnlessTurnedOff) {
  using Vehicle = TKVx_QELVDTransitOptions::TransitVehicleTypePreference;
  const std::vector<int> everyType = {Vehicle::BUS, Vehicle::SUBWAY, Vehicle::TRAIN, Vehicle::TRAM, Vehicle::FERRY};
  constexpr int32_t kEveryFlag = 127;
  struct Case {
    std::string country;
    bool disabled;
    int32_t mask;
    bool japan;
    std::vector<int> sent;
  };
  for (const auto& [country, disabled, mask, japan, sent] : {
           Case{"jp", false, kEveryFlag, true, {Vehicle::BUS, Vehicle::RAIL}},
           Case{"jp", false, kTKVDTransitVehicleSubway | kTKVDTransitVehicleTram, true, {}},
           Case{"jp", true, kEveryFlag, false, everyType},
           Case{"us", false, kEveryFlag, false, everyType},
           Case{"us", true, kTKVDTransitVehicleTrain, false, {Vehicle::TRAIN}},
       }) {
    const InCountry in(country, disabled);
    SCOPED_TRACE(absl::StrCat(country, disabled ? " turned off" : "", " mask ", mask));
    EXPECT_EQ(TKVDJapanTransitOptionIsActive(), country == "jp");
    EXPECT_EQ(TKVDSearchOptions::japanTransitOptionIsActive(), japan);
    const auto message =
        TKVDSearchOptions{.transitVehicleTypeMask = mask}.optionsProtoWithTravelMode(XEJTravelMode::kTransit);
    std::vector<int> types;
    for (const auto& preference : message.transit_options().vehicle_preference()) types.push_back(preference.type());
    EXPECT_EQ(types, sent);
  }
  EXPECT_FALSE(TKVDSearchOptions::disableLimitedJapanTransitVehicleTypes());
}

TEST(SearchOptions, SaveTransitChoicesOnlyWhenAllowed) {
  const TKVDSearchOptions options{.avoidHighways = true,
                                  .avoidTolls = true,
                                  .avoidFerries = true,
                                  .licensePlateRestriction = XEJLicensePlateRestriction::kOddPlate,
                                  .includeEyesFreeWalkingGuidance = true,
                                  .preferIcFare = true,
                                  .transitVehicleTypeMask = kTKVDTransitVehicleBus,
                                  .routeScoring = TKVDRouteScoring::kCheaper};
  EXPECT_EQ(TKVDSearchOptions().copyWithSavedOptions(options.savedOptionsAllowingTransitOptions(true)), options);
  const auto driving = TKVDSearchOptions().copyWithSavedOptions(options.savedOptionsAllowingTransitOptions(false));
  EXPECT_TRUE(driving.avoidHighways);
  EXPECT_EQ(driving.routeScoring, TKVDRouteScoring::kBestRoute);
}

TKVDSearchOptions EveryOptionSet() {
  return {.avoidHighways = true,
          .avoidTolls = true,
          .avoidFerries = true,
          .licensePlateRestriction = XEJLicensePlateRestriction::kOddPlate,
          .includeTrafficLightNotices = true,
          .includeStopSignNotices = true,
          .includeStepInspection = true,
          .includeEyesFreeWalkingGuidance = true,
          .desireTabDurations = true,
          .allowWalkAsDriveAlternative = false,
          .travelModeFiltering = TKVDTravelModeFiltering::kBlended,
          .maxTrips = 3,
          .tripOrder = TKVDTripOrder::kShortestFirst,
          .targetDistance = 800,
          .precomputedRouteToken = "route",
          .time = absl::FromUnixSeconds(1'700'000'000),
          .timeAnchoring = TKVDTimeAnchoring::kArrival,
          .preferIcFare = true,
          .transitVehicleTypeMask = kTKVDTransitVehicleBus | kTKVDTransitVehicleTram,
          .routeScoring = TKVDRouteScoring::kLessWalking,
          .transitTripAggregation = TKVDTransitTripAggregation::kDepartureWindow,
          .realTimePolicy = 2,
          .supportedPartnerAppIDs = {4, 9},
          .preferredProviderToken = "taxi"};
}

TEST(SearchOptions, AskForEverythingTheyHold) {
  const auto expected = MessageFromText<TKVx_PRWDOptions>(R"(
      transit_options {
        vehicle_preference { type: BUS }
        vehicle_preference { type: TRAM }
        scoring_preference: 3
        real_time_policy: 2
        departure_window_duration_seconds: 43200
        include_network_type_icon_with_line_icon: true
      }
      driving_options {
        avoid_highways: true
        avoid_tolls: true
        ignore_anchored_time: false
        license_plate_last_digit: 1
        license_plate_restriction { license_plate_type: ODD }
        supported_license_plate_city { city: ODD_EVEN_CITY }
        supported_license_plate_city { city: RODIZIO_CITY }
        supported_license_plate_city { city: NUMBER_CODING_CITY }
        traffic_report_options { trip_traffic_report_mode: REPORT_WHILE_NAVIGATING }
      }
      avoid_ferries: true
      partner_app_capability_id: 4
      partner_app_capability_id: 9
      travel_mode_options {
        preferred_travel_mode: WALK
        filtering: BLENDED
        tab_style: TAB_PER_MODE
        desire_tab_durations: true
        walk_as_drive_alternate: false
        enable_two_wheeler: true
        enable_fly: false
      }
      image_options {
        requested_context: STANDARD
        requested_context: DARK
        requested_context: ON_MAP
        supported_format: SVG
        supported_format: BITMAP
      }
      max_trips: 3
      preferred_taxi_provider_token: "taxi"
      precomputed_route_input { precomputed_route_token: "route" }
      trip_order: 2
      target_distance_meters: 800
      include_trip_update_token: true
      include_reroute_token: true
      include_speed_limits: true
      include_parking_difficulty: true
      include_elevation_profile: true
      include_traffic_light_notices: true
      include_stop_sign_notices: true
      include_step_inspection: true
      include_eyes_free_walking_guidance: true)");
  EXPECT_EQ(EveryOptionSet().optionsProtoWithTravelMode(XEJTravelMode::kWalking).DebugString(), expected.DebugString());
  const auto cycling = EveryOptionSet().optionsProtoWithTravelMode(XEJTravelMode::kBicycling);
  EXPECT_TRUE(cycling.is_trusted_partner_request());
  EXPECT_TRUE(cycling.include_elevation_profile());
  const auto mixed = EveryOptionSet().optionsProtoWithTravelMode(XEJTravelMode::kMixed);
  EXPECT_TRUE(mixed.include_elevation_profile());
  EXPECT_FALSE(mixed.has_is_trusted_partner_request());
  const auto driving = TKVDSearchOptions{.transitTripAggregation = TKVDTransitTripAggregation::kLastAvailable}
                           .optionsProtoWithTravelMode(kDriving);
  EXPECT_FALSE(driving.has_is_trusted_partner_request());
  EXPECT_FALSE(driving.has_include_elevation_profile());
  EXPECT_FALSE(driving.transit_options().has_scoring_preference());
  EXPECT_FALSE(driving.transit_options().has_real_time_policy());
  EXPECT_FALSE(driving.transit_options().has_departure_window_duration_seconds());
  EXPECT_FALSE(driving.has_trip_order());
}

TEST(SearchOptions, AreReadFromEverythingAMessageSays) {
  const auto message = MessageFromText<TKVx_PRWDOptions>(R"(
      transit_options { vehicle_preference { type: BUS } scoring_preference: 3 aggregation: 7 real_time_policy: 2 }
      time { time: 1700000000 anchoring: ARRIVAL }
      driving_options { avoid_highways: true avoid_tolls: true ignore_anchored_time: false license_plate_last_digit: 1 }
      avoid_ferries: true
      include_eyes_free_walking_guidance: true
      include_stop_sign_notices: true
      include_traffic_light_notices: true
      preferred_taxi_provider_token: "taxi"
      partner_app_capability_id: 4
      travel_mode_options { desire_tab_durations: true filtering: BLENDED walk_as_drive_alternate: false })");
  EXPECT_EQ(TKVDSearchOptions::withOptionsProto(message),
            (TKVDSearchOptions{.avoidHighways = true,
                               .avoidTolls = true,
                               .avoidFerries = true,
                               .licensePlateRestriction = XEJLicensePlateRestriction::kOddPlate,
                               .includeTrafficLightNotices = true,
                               .includeStopSignNotices = true,
                               .includeEyesFreeWalkingGuidance = true,
                               .desireTabDurations = true,
                               .allowWalkAsDriveAlternative = false,
                               .travelModeFiltering = TKVDTravelModeFiltering::kBlended,
                               .time = absl::FromUnixSeconds(1'700'000'000),
                               .timeAnchoring = TKVDTimeAnchoring::kArrival,
                               .transitVehicleTypeMask = kTKVDTransitVehicleAny | kTKVDTransitVehicleBus,
                               .routeScoring = TKVDRouteScoring::kLessWalking,
                               .transitTripAggregation = TKVDTransitTripAggregation::kDepartureWindow,
                               .realTimePolicy = 2,
                               .supportedPartnerAppIDs = {4},
                               .preferredProviderToken = "taxi"}));

  TKVDSearchOptions kept = EveryOptionSet();
  kept.mergeFromOptionsProto(TKVx_PRWDOptions());
  EXPECT_EQ(kept.timeAnchoring, TKVDTimeAnchoring::kArrival);
  EXPECT_EQ(kept.supportedPartnerAppIDs, (std::vector<int32_t>{4, 9}));
  EXPECT_EQ(kept.travelModeFiltering, TKVDTravelModeFiltering::kBlended);
  EXPECT_EQ(TKVDSearchOptions::withOptionsProto(
                MessageFromText<TKVx_PRWDOptions>("time { anchoring: DEPARTURE } transit_options { aggregation: 5 }"))
                .timeAnchoring,
            TKVDTimeAnchoring::kLastAvailable);
}

TEST(SearchOptions, NeverOfferAWalkWhileTheCarDisplayIsConnected) {
  struct Connected : XEJCarPlayConnectionReporter {
    bool isCarPlayConnected() const override { return true; }
    bool isCarPlaySceneActive() const override { return true; }
  };
  const TKVDSearchOptions options;
  EXPECT_TRUE(
      options.optionsProtoForDirectionsSearchWithTravelMode(kDriving).travel_mode_options().walk_as_drive_alternate());
  const auto reporter = std::make_shared<Connected>();
  TKVx_XEJSetCarPlayConnectionReporter(reporter);
  EXPECT_FALSE(options.walkAsDriveAlternative());
  EXPECT_FALSE(
      options.optionsProtoForDirectionsSearchWithTravelMode(kDriving).travel_mode_options().walk_as_drive_alternate());
  EXPECT_TRUE(options.allowWalkAsDriveAlternative);
  TKVx_XEJSetCarPlayConnectionReporter({});
}

TEST(SearchOptions, DifferByTimeAndTakeNewPartnerApps) {
  EXPECT_NE(TKVDSearchOptions{.time = absl::FromUnixSeconds(60)},
            TKVDSearchOptions{.time = absl::FromUnixSeconds(120)});
  EXPECT_NE(TKVDSearchOptions{.desireTabDurations = true}, TKVDSearchOptions{});
  const auto copy = EveryOptionSet().copyWithSupportedPartnerApps({7}, "cab");
  EXPECT_EQ(copy.supportedPartnerAppIDs, (std::vector<int32_t>{7}));
  EXPECT_EQ(copy.preferredProviderToken, "cab");
  EXPECT_TRUE(copy.avoidTolls);
}

TEST(SearchOptions, StartFromTheirPartnerAppsWithSavedChoicesOrAMessageOver) {
  const foundation::Value::Dictionary saved = {{"kSavedAvoidTollsSettingKey", true},
                                               {"kSavedTransitPreferredModesSettingKey", int64_t{18}}};
  EXPECT_EQ(TKVDSearchOptions::withSupportedPartnerAppIDs({4}, saved, "cab", TKVDTravelModeFiltering::kBlended),
            (TKVDSearchOptions{.avoidTolls = true,
                               .travelModeFiltering = TKVDTravelModeFiltering::kBlended,
                               .transitVehicleTypeMask = 18,
                               .supportedPartnerAppIDs = {4},
                               .preferredProviderToken = "cab"}));
  const auto zone = *foundation::TimeZone::fixed(3600);
  const auto ferries = MessageFromText<TKVx_PRWDOptions>("avoid_ferries: true");
  EXPECT_EQ(TKVDSearchOptions::withSupportedPartnerAppIDs({4}, ferries, zone),
            (TKVDSearchOptions{.avoidFerries = true, .ignoreAnchoredTime = true, .supportedPartnerAppIDs = {4}}));
  const auto apps = MessageFromText<TKVx_PRWDOptions>("partner_app_capability_id: 9");
  EXPECT_EQ(TKVDSearchOptions::withSupportedPartnerAppIDs({4}, apps, zone).supportedPartnerAppIDs,
            (std::vector<int32_t>{9}));
}

TEST(SearchOptions, ReturnFromAnArchiveWhole) {
  TKVDSearchOptions options = EveryOptionSet();
  options.vehicleRerouteToken = "vehicle";
  options.pickUpStationRerouteToken = "pick up";
  options.dropOffStationRerouteToken = "drop off";
  options.supportedMultimodalTripTypes = 3;
  options.requestedMultimodalTripTypes = 1;
  options.reachabilityDriveArrivalBufferSeconds = 90;
  options.allowCancelledTrips = true;
  const auto read = foundation::UnarchiveObject<TKVDSearchOptions>(foundation::ArchiveObject(options));
  ASSERT_TRUE(read.ok()) << read.status();
  EXPECT_EQ(*read, options);
}
}  // namespace

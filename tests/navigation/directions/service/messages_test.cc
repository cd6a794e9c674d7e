#include <atomic>

#include <absl/strings/str_cat.h>

#include "fixture.h"
#include "kits/style/icons/icon_dictionary.h"
#include "kits/style/icons/icon_types.h"
#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/geometry_conversions.h"
#include "map_framework/messages/resources.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/formatting/license_plate_text.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/service/building/better_route_prompt.h"
#include "navigation/directions/service/building/request_messages.h"
#include "navigation/directions/service/building/response_icons.h"
#include "navigation/directions/service/building/step_assembler.h"
#include "navigation/directions/service/building/step_group_parser.h"

namespace {

using MessagesTest = ServiceTest;
using testing::ElementsAre;
using testing::IsEmpty;

const auto kStop = TKVDWaypoint::waypointWithCoordinate({48.1, 11.1}, "Stop");
constexpr char kFoundPlace[] = "waypoint_query { position { lat: 48.1 lng: 11.1 } }";

TKVx_DirectionsResponseBuilder Parse(const std::string& text, TKVHybridResponseStatus status = {}) {
  TKVx_DirectionsResponseBuilder builder({.message = ShareMessage(Directions(text)), .responseStatus = status}, nullptr,
                                         0);
  builder.parseRoutes();
  return builder;
}

std::vector<std::string> Headlines(const std::vector<TKVx_DirectionsNotice::Ptr>& notices) {
  std::vector<std::string> headlines;
  for (const auto& notice : notices) headlines.push_back(notice->headline);
  return headlines;
}

// North, east, north.
constexpr char kTwoLegs[] = R"(
    compact_polyline { latitude_e7_diff: [480000000, 10000, 0, 10000] longitude_e7_diff: [110000000, 0, 10000, 0] }
    waypoint_result {} waypoint_result {} waypoint_result {}
    trip {
      compact_polyline_index: 0
      summary { text: "High Street" }
      path {
        step_group { step { summary { distance { meters: 111 units: MILES } nominal_duration { seconds: 9 } } guidance_event {} } }
        step_group {}
        step_group {
          step { compact_polyline_vertex_offset: 1 guidance_event {} step_icon { id: "shield" variant { url: "//x/a.svg" } } }
          step { compact_polyline_vertex_offset: 2 }
        }
      }
      path { step_group { step { compact_polyline_vertex_offset: 2 } step { compact_polyline_vertex_offset: 99 } } }
    })";

TEST_F(MessagesTest, ASearchCarriesItsWaypointOptions) {
  const auto stop = TKVDWaypoint::waypointWithCoordinate({48.1, 11.1}, "Stop");
  TKVDSearch asked = *RequestTo(stop)->search;
  asked.waypoints.push_back(TKVDWaypoint::waypointWithCoordinate({48.2, 11.2}, "End"));
  asked.waypointOptions.setWaypointQueryOptions(TKVDWaypointQueryOptions{true, 90, 0b1111}, stop);
  asked.waypointOptions.setWaypointQueryOptions(
      TKVDWaypointQueryOptions{true, -1, 0, {{TKVDWaypoint::waypointWithCoordinate({48.3, 11.3}, "Garage"), true}}},
      asked.destination());
  search(TKVx_DirectionsRequest::create({TKVDSearch::create(asked)}));

  const auto outer = sent().at(0).message<RequestProto>();
  const auto& inner = outer.request();
  EXPECT_THAT(outer.warning_notice_enabled_level(), testing::ElementsAre(1, 3));
  EXPECT_EQ(inner.detail_level(), 4);
  ASSERT_EQ(inner.waypoint_size(), 3);
  EXPECT_EQ(inner.waypoint(1).preferred_segment_heading(), 90);
  EXPECT_EQ(
      inner.waypoint(1).location_filters().ShortDebugString(),
      "filter_elevated: true filter_ferry: true filter_limited_access: true filter_underground: true allow_hov: false");
  EXPECT_TRUE(inner.waypoint(2).prefer_same_side_of_road());
  EXPECT_FALSE(inner.waypoint(2).has_preferred_segment_heading() || inner.waypoint(2).has_location_filters());
  EXPECT_EQ(inner.waypoint(2).offstreet_parking().parking_location().display_text(), "Garage");
  EXPECT_TRUE(inner.waypoint(2).offstreet_parking().calculate_walking_trip());
  EXPECT_FALSE(inner.waypoint(1).has_offstreet_parking());
}

TEST_F(MessagesTest, EachWaypointOptionTravelsInItsOwnField) {
  const auto waypointSent = [&](const TKVDWaypointQueryOptions& options) {
    TKVDSearch asked = *RequestTo(kStop)->search;
    asked.waypointOptions.setWaypointQueryOptions(options, kStop);
    const auto inner = TKVx_DirectionsProtoUtil::directionsRequestProtoWithDirectionsRequest(
                           {TKVDSearch::create(asked)}, XEJDistanceUnit::kAutomatic, *services->clientParameters())
                           .request();
    return inner.waypoint_size() == 2 ? inner.waypoint(1) : TKVx_QELVDWaypointQuery();
  };
  // A heading counts only for a waypoint on the same side of the road, and only when it is set.
  const struct {
    bool sameSide;
    int32_t heading;
    bool sentSameSide;
    bool sentHeading;
  } sides[] = {{true, -1, true, false}, {true, 90, true, true}, {false, 90, false, false}};
  for (const auto& each : sides) {
    const auto query = waypointSent({.preferSameSideOfRoad = each.sameSide, .preferredSegmentHeading = each.heading});
    EXPECT_EQ(query.has_prefer_same_side_of_road(), each.sentSameSide) << each.sameSide << " " << each.heading;
    EXPECT_EQ(query.has_preferred_segment_heading(), each.sentHeading) << each.sameSide << " " << each.heading;
  }

  const std::pair<int32_t, const char*> masks[] = {
      {0b10101,
       "filter_elevated: true filter_ferry: false filter_limited_access: true filter_underground: false "
       "allow_hov: true"},
      {0b01010,
       "filter_elevated: false filter_ferry: true filter_limited_access: false filter_underground: true "
       "allow_hov: false"},
  };
  for (const auto& [mask, fields] : masks) {
    EXPECT_EQ(waypointSent({.locationFilters = mask}).location_filters().ShortDebugString(), fields) << mask;
  }
}

TEST_F(MessagesTest, GuidanceRequestsStartAtTheDriverAndSayWhatTheyAreFor) {
  using Kind = TKVx_PRWDUpdateRouteParamsProto;
  InjectTKVNUserDefaults(TKVMapSessionIDMake())
      ->setDistanceUnitPreference(static_cast<int64_t>(XEJDistanceUnit::kImperial));
  const auto journeyOn = [](TKVDTrip::Ptr route) {
    TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(std::move(route)), {kStop}};
    journey.options.supportedPartnerAppIDs = {3, 4};
    return journey;
  };
  update(journeyOn(TownTrip().build()), {.tripUpdateToken = "t"});
  update(journeyOn(TownTrip().edit([](TKVDTripValues& values) { values.isOffline = true; }).build()),
         {.tripUpdateToken = "t"});
  service->requestRerouteWithLocation(location, journeyOn(TownTrip().build()), {}, nullptr);

  std::vector<int> kinds;
  for (const auto& call : sent()) {
    const auto outer = call.message<RequestProto>();
    const auto& inner = outer.request();
    kinds.push_back(inner.update_route_params().update_type());
    EXPECT_THAT(inner.options().partner_app_capability_id(), IsEmpty());
    ASSERT_EQ(inner.waypoint_size(), 2);
    EXPECT_EQ(inner.waypoint(0).query_type(), TKVx_QELVDWaypointQuery::USER_LOCATION);
    EXPECT_EQ(inner.distance_units(), TKVx_QELVDDistance::MILES);
  }
  EXPECT_THAT(kinds, ElementsAre(Kind::TRIP_UPDATE, Kind::OFFLINE_TRIP_UPDATE, Kind::REROUTE));
}

TEST_F(MessagesTest, EveryRequestAsksForTrafficIconsAndNoticesAndSaysWhatCausedIt) {
  const auto camera = ShareMessage(TKVx_QELVCamera());
  TKVDSearch asked = *RequestTo(kStop)->search;
  asked.camera = camera;
  asked.transitPatternMatchingMode = 2;
  TKVx_DirectionsRequest request = *RequestTo(kStop);
  request.search = TKVDSearch::create(asked);
  request.isPrefetch = true;
  request.ei = "request-ei";
  request.ved = "request-ved";
  request.veType = 7;
  const auto initial = TKVx_DirectionsProtoUtil::directionsRequestProtoWithDirectionsRequest(
      request, XEJDistanceUnit::kAutomatic, *services->clientParameters());

  const TKVDTrip::Ptr route = TownTrip()
                                  .edit([](TKVDTripValues& values) {
                                    values.ei = "route-ei";
                                    values.ved = "route-ved";
                                  })
                                  .build();
  TKVDJourneyParameters journey = {TKVx_RouteState::stateWithRoute(route), {kStop}};
  journey.originalCamera = camera;
  journey.reportingParams = ShareMessage(MessageFromText<TKVx_PRWDRequestReportingParams>("extended_session_id: 'r'"));
  const auto update = TKVx_DirectionsProtoUtil::requestProtoForTripUpdateWithParameters(
      TKVx_PRWDUpdateRouteParamsProto::TRIP_UPDATE, {}, journey, /*addMyLocationWaypoint=*/true,
      XEJDistanceUnit::kAutomatic, *services->clientParameters());

  std::vector<int32_t> styles;
  for (const IconStyle style :
       TKVx_PRWFerrowIconStylesFromIconTypes({TKVx_kIconTypeTrafficIncident, TKVx_kIconTypeTransitRegular}))
    styles.push_back(static_cast<int32_t>(style));
  ASSERT_FALSE(styles.empty());
  for (const RequestProto* outer : {&initial, &update}) {
    EXPECT_EQ(std::vector<int32_t>(outer->icon_style().begin(), outer->icon_style().end()), styles);
    EXPECT_TRUE(outer->include_traffic_incident_notice_attributions());
    EXPECT_TRUE(outer->block_transfer_merge_step());
    EXPECT_TRUE(outer->request().include_traffic_data());
    EXPECT_TRUE(outer->request().include_traffic_incident_notices());
    EXPECT_TRUE(outer->request().has_input_camera());
  }
  const auto& asking = initial.request();
  EXPECT_TRUE(asking.options().travel_mode_options().desire_tab_durations());
  EXPECT_EQ(asking.transit_pattern_matching_mode(), 2);
  EXPECT_TRUE(asking.logging_params().is_prefetch());
  EXPECT_EQ(asking.logging_params().ei(), "request-ei");
  EXPECT_EQ(asking.logging_params().ved(), "request-ved");
  ASSERT_EQ(asking.logging_params().client_ve_tree_size(), 1);
  EXPECT_EQ(asking.logging_params().client_ve_tree(0).ui_type(), 7) << "the element's type";
  EXPECT_FALSE(initial.has_request_reporting_params());

  const auto& updating = update.request();
  EXPECT_EQ(updating.update_route_params().update_type(), TKVx_PRWDUpdateRouteParamsProto::TRIP_UPDATE);
  EXPECT_FALSE(updating.logging_params().is_prefetch());
  EXPECT_EQ(updating.logging_params().ei(), "route-ei");
  EXPECT_EQ(updating.logging_params().ved(), "route-ved");
  EXPECT_EQ(update.request_reporting_params().extended_session_id(), "r");
  EXPECT_TRUE(updating.options().voice_guidance_options().has_enable_traffic_lights()) << "as the server says";
  ASSERT_EQ(updating.waypoint_size(), 2);
  EXPECT_EQ(updating.waypoint(0).entity_type(), TKVx_QELVDWaypointQuery::MY_LOCATION);
  EXPECT_NE(updating.waypoint(1).query_type(), TKVx_QELVDWaypointQuery::USER_LOCATION);
}

TEST_F(MessagesTest, AStartSpecifierTravelsOnlyWithItsTransitPattern) {
  for (const std::optional<std::string>& token :
       {std::optional<std::string>("pattern"), std::optional<std::string>(""), std::optional<std::string>()}) {
    TKVDSearch asked = *RequestTo(kStop)->search;
    asked.preferredTransitPatternToken = token;
    asked.transitRouteStartSpecifier = "next";
    const auto inner = TKVx_DirectionsProtoUtil::directionsRequestProtoWithDirectionsRequest(
                           {TKVDSearch::create(asked)}, XEJDistanceUnit::kAutomatic, *services->clientParameters())
                           .request();
    const bool hasPattern = token && !token->empty();
    EXPECT_EQ(inner.has_preferred_transit_pattern_token(), hasPattern) << token.value_or("none");
    EXPECT_EQ(inner.has_transit_route_start_specifier(), hasPattern) << token.value_or("none");
    EXPECT_FALSE(inner.has_distance_units());
  }
}

TEST_F(MessagesTest, TwoLegsBecomeLinkedStepsWithIcons) {
  search(RequestTo(TKVDWaypoint::waypointWithCoordinate({48.1, 11.1})));
  sent().at(0).respond(Directions(kTwoLegs));
  transport->calls(kTKVRequestIDResource)
      .at(0)
      .respond(MessageFromText<TKVx_PRWResourceResponseProto>(
          R"(response { response_code: 200 content_type: "image/svg+xml" body: "<svg width='4' height='4'/>" })"));
  const TKVDResponse& response = *answers.at(0).response;
  EXPECT_EQ(response.iconDictionary->dict().size(), 8);

  const auto& steps = response.routes.at(0)->allSteps();
  ASSERT_EQ(steps.size(), 5);
  EXPECT_NEAR(steps[1]->incomingBearing, 0, 0.1);
  EXPECT_NEAR(steps[1]->outgoingBearing, 90, 0.1);
  EXPECT_EQ(steps[1]->distanceFromPrevStepMeters, 111);
  EXPECT_EQ(steps[1]->distanceUnits, XEJDistanceUnit::kImperial);
  EXPECT_EQ(steps[1]->guidanceEvents.at(0)->guidanceIndex, 1);
  EXPECT_EQ(steps[1]->prevStep(), steps[0]);
  EXPECT_EQ(steps[1]->parentStepGroup()->lastStep(), steps[2]);
  EXPECT_EQ(steps[1]->parentStepGroup()->prevStepGroup()->firstStep(), nullptr);
  EXPECT_EQ(steps[2]->nextStep(), nullptr);
  EXPECT_EQ(steps[3]->stepNumber, 0);
  EXPECT_EQ(steps[4]->pointIndex, 3) << "an offset beyond the line is clamped";
}

TEST_F(MessagesTest, IconsAreDrawnForEachIdAndContextFromAGoodVariant) {
  std::shared_ptr<TKVx_IconDictionary> icons;
  ResolveIconsInDirectionsResponse(ShareMessage(Directions(R"(notice { chrome_icon { id: 'bus'
                                   variant { url: '//x/missing.svg' }
                                   variant { url: '//x/wide.svg' context: DARK }
                                   variant { url: '//x/square.svg' context: DARK } } }
                                 notice { chrome_icon { id: 'no_id_set' variant { url: '//x/square.svg' } } }
                                 notice { chrome_icon { id: 'tram' variant {} } })")),
                                   services->resourceManager(), dispatch::MainQueue(),
                                   [&](auto dictionary) { icons = std::move(dictionary); });
  for (const auto& call : transport->calls(kTKVRequestIDResource)) {
    const std::string url = call.message<TKVx_PRWResourceRequestProto>().url();
    // Only the wide picture is drawn in, so that the variant which supplied an icon shows in its pixels.
    const std::string picture = url.ends_with("wide.svg")
                                    ? "<svg width='8' height='4'><rect width='8' height='4' fill='black'/></svg>"
                                    : "<svg width='4' height='4'/>";
    call.respond(MessageFromText<TKVx_PRWResourceResponseProto>(
        url.ends_with("missing.svg")
            ? std::string("response { response_code: 404 }")
            : "response { response_code: 200 content_type: 'image/svg+xml' body: \"" + picture + "\" }"));
  }
  dispatch::RunUntilIdle();
  ASSERT_TRUE(icons);
  EXPECT_EQ(icons->dict().size(), 16) << "eight types for the dark bus and for the unnamed icon";
  for (const char* type : {TKVx_kIconTypeTransitRegular, TKVx_kIconTypeTrafficIncident}) {
    EXPECT_FALSE(icons->iconResourceForIconID("bus", type, IconUIContext::kDefault)) << "its picture is missing";
    EXPECT_TRUE(icons->iconResourceForIconID("bus", type, IconUIContext::kDark)) << type;
    EXPECT_TRUE(icons->iconResourceForIconID("https://x/square.svg", type, IconUIContext::kDefault)) << type;
  }
  const auto dark = icons->iconResourceForIconID("bus", TKVx_kIconTypeTransitRegular, IconUIContext::kDark);
  ASSERT_TRUE(dark && dark->image());
  const CGImage bitmap = dark->image().bitmap();
  EXPECT_EQ(bitmap->argbAt(bitmap->width() / 2, bitmap->height() / 2) >> 24, 0xffu)
      << "the first good variant of a context, the wide one, supplies its icons";
}

TEST_F(MessagesTest, ResolvedIconsAreHandedOverOnTheCallersQueue) {
  // In real time the caller's serial queue has a worker thread of its own, apart from the one drawing the icons.
  dispatch::UseRealTime();
  const dispatch::Queue caller = dispatch::Queue::serial("icon caller");
  std::atomic<bool> done = false;
  std::atomic<bool> onCallersQueue = false;
  std::atomic<bool> onMainThread = true;
  std::atomic<size_t> entries = 0;
  ResolveIconsInDirectionsResponse(
      ShareMessage(Directions("notice { chrome_icon { id: 'bus' variant { url: '//x/bus.svg' } } }")),
      services->resourceManager(), caller, [&](auto dictionary) {
        onCallersQueue = caller.isCurrent();
        onMainThread = dispatch::IsMainThread();
        entries = dictionary ? dictionary->dict().size() : 0;
        done = true;
      });
  transport->calls(kTKVRequestIDResource)
      .at(0)
      .respond(MessageFromText<TKVx_PRWResourceResponseProto>(
          R"(response { response_code: 200 content_type: "image/svg+xml" body: "<svg width='4' height='4'/>" })"));
  ASSERT_TRUE(dispatch::RunUntil([&] { return done.load(); }, 10));
  EXPECT_TRUE(onCallersQueue) << "not on the queue where the icons were drawn";
  EXPECT_FALSE(onMainThread);
  EXPECT_EQ(entries, 8);
}

TEST_F(MessagesTest, StatusesBecomeErrorCodes) {
  const std::pair<const char*, int> cases[] = {{"status: 3 trip {}", 3},
                                               {"status: 3", -2},
                                               {"status: 1 waypoint_result {}", -1},
                                               {"status: 9 trip {}", -2},
                                               {"status: 4 trip {}", 4},
                                               {"status: 5 trip {}", -2},
                                               {"status: 6 trip {}", 6},
                                               {"status: 7 waypoint_result {}", 7},
                                               {"status: 8 trip {}", 8}};
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(Parse(text).error().value().code, code) << text;
    EXPECT_FALSE(Parse(text).response()) << text;
  }
  EXPECT_FALSE(Parse("").error());
  EXPECT_EQ(Parse("", {.isOfflineResponse = true}).error().value().code, 10000);
  EXPECT_TRUE(Parse("status: 2 waypoint_result { status: 3 alternative_waypoint {} }")
                  .response()
                  ->hasAmbiguousWaypointAtIndex(0));
}

TEST_F(MessagesTest, IndicesFromTheServerAreChecked) {
  const std::string parking = "parking_details { offstreet_parking { walking_trip {} walking_compact_polyline {} } } ";
  const auto response =
      Parse("selected_trip_index: 5 waypoint_result {} trip { compact_polyline_index: 7 } " + parking + parking)
          .response();
  EXPECT_EQ(response->activeTripIndex, 0);
  EXPECT_EQ(response->routes.at(0)->polyline, nullptr);
  EXPECT_EQ(response->routes[0]->parkingDetails.waypointParkingDetailsCount(), 1);

  // An empty last line is padding, not a line of its own.
  const auto padded = Parse(
                          "compact_polyline { latitude_e7_diff: [480000000] longitude_e7_diff: [110000000] } "
                          "compact_polyline {} trip { compact_polyline_index: 1 } trip { compact_polyline_index: 0 }")
                          .response();
  EXPECT_EQ(padded->routes.at(0)->polyline, nullptr);
  EXPECT_NE(padded->routes.at(1)->polyline, nullptr);

  const std::pair<const char*, int32_t> activeTrips[] = {
      {"trip {} trip {}", -1},
      {"trip {} trip { is_reconstructed_from_requery_token: true } trip { is_reconstructed_from_requery_token: true }",
       1},
      {"selected_trip_index: 1 trip {} trip {}", 1},
      {"selected_trip_index: 2 trip {} trip {}", 0},
      {"selected_trip_index: -1 trip {}", -1},
      {"selected_trip_index: -5 trip {}", 0},
  };
  for (const auto& [text, active] : activeTrips) EXPECT_EQ(Parse(text).response()->activeTripIndex, active) << text;
}

TEST_F(MessagesTest, AnAnswerKeepsWhatItSaysBesideItsRoutes) {
  const auto message = ShareMessage(MessageFromText<ResponseProto>(R"(
      response_reporting_params { sequence_number: 4 }
      response { directions {
        waypoint_result {} waypoint_result { waypoint { waypoint_query { position { lat: 48.1 lng: 11.1 } } } }
        trip {} trip_update_action { better_route_prompt_details {} } tab {} tab {} notice { headline: 'Strike' chrome_icon {} }
        partial_transit_coverage: true extended_transit_schedules: true navigation_intent: true debug_url: 'why'
        offline_info { extended_status: IGNORED_ROUTE_OPTIONS } } })"));
  const auto request = RequestTo(TKVDWaypoint::waypointWithPlaceID("a", "Cafe"));
  const auto icons = std::make_shared<TKVx_IconDictionary>();
  for (const bool offline : {false, true}) {
    TKVx_DirectionsResponseBuilder builder({.message = message,
                                            .request = request,
                                            .responseStatus = {.fetchMode = TKVHybridFetchMode::kOnlineOnly,
                                                               .responseLatency = 40,
                                                               .isOfflineResponse = offline}},
                                           icons, 0);
    builder.parseRoutes();
    ASSERT_TRUE(builder.response()) << offline;
    const TKVDResponse& response = *builder.response();
    EXPECT_EQ(response.offlineIgnoredRouteOptions, offline) << "only the offline router ignores options";
    EXPECT_EQ(response.responseStatus,
              (TKVHybridResponseStatus{
                  .fetchMode = TKVHybridFetchMode::kOnlineOnly, .responseLatency = 40, .isOfflineResponse = offline}));
    EXPECT_TRUE(response.betterRoutePromptDetails);
    EXPECT_TRUE(response.tripUpdateAction);
    EXPECT_EQ(response.summaryTabs.size(), 2u);
    ASSERT_EQ(response.notices.size(), 1u);
    EXPECT_EQ(response.notices[0]->headline, "Strike");
    EXPECT_TRUE(response.notices[0]->isResponseLevel);
    ASSERT_TRUE(response.notices[0]->calloutIcon);
    EXPECT_EQ(response.notices[0]->calloutIcon->travelMode(), XEJTravelMode::kTransit)
        << "an answer's notices are hinted as transit";
    EXPECT_TRUE(response.partialTransitCoverage);
    EXPECT_TRUE(response.extendedTransitSchedules);
    EXPECT_TRUE(response.navigationIntent);
    EXPECT_EQ(response.debugURLString, "why");
    ASSERT_TRUE(response.responseReportingParams);
    EXPECT_EQ(response.responseReportingParams->sequence_number(), 4);
    EXPECT_EQ(response.request, request);
    EXPECT_EQ(response.iconDictionary, icons);
    ASSERT_TRUE(builder.serverRefinedRequest());
    EXPECT_EQ(response.serverRefinedRequest, builder.serverRefinedRequest());
  }
}

TEST_F(MessagesTest, ServerPlacesFillInTheSearchWithoutLosingAny) {
  const auto cafe = TKVDWaypoint::waypointWithPlaceID("a", "Cafe");
  const auto museum = TKVDWaypoint::waypointWithPlaceID("b", "Museum");
  TKVDSearch asked = *RequestTo(cafe)->search;
  asked.waypoints.push_back(museum);
  const auto parse = [&](const std::string& results) {
    TKVx_DirectionsResponseBuilder builder({.message = ShareMessage(Directions(results)),
                                            .request = TKVx_DirectionsRequest::create({TKVDSearch::create(asked)}),
                                            .originalWaypoints = asked.waypoints},
                                           nullptr, 0);
    builder.parseRoutes();
    return builder;
  };
  const std::string found = std::string("waypoint_result { waypoint { ") + kFoundPlace + " } } ";

  // The server found the cafe but said nothing of the museum.
  const auto refined = parse("waypoint_result {} " + found).serverRefinedRequest();
  ASSERT_TRUE(refined);
  ASSERT_EQ(refined->search->waypoints.size(), 2);
  EXPECT_TRUE(refined->search->waypoints[0]->isCoordinateValid());
  EXPECT_EQ(refined->search->waypoints[1], museum);

  // A result without a place still stands for its waypoint.
  const TKVDResponse::Ptr response = parse("waypoint_result {} waypoint_result {} " + found).response();
  const auto& waypoints = response->waypoints;
  ASSERT_EQ(waypoints.size(), 3);
  EXPECT_EQ(waypoints[1]->title, "Cafe");
  EXPECT_EQ(waypoints[2]->title, "Museum");
  EXPECT_TRUE(waypoints[2]->isCoordinateValid());
}

TEST_F(MessagesTest, TheRefinedRequestStartsWhereTheServerFoundTheStartAndNamesNoElement) {
  const auto museum = TKVDWaypoint::waypointWithPlaceID("b", "Museum");
  TKVDSearch asked = *RequestTo(museum)->search;
  asked.startingPoint = TKVDWaypoint::waypointWithPlaceID("a", "Home");
  TKVx_DirectionsRequest request{TKVDSearch::create(asked)};
  request.veType = 7;
  request.ved = "v";
  const TKVx_DirectionsResponseBuilder builder(
      {.message = ShareMessage(
           Directions(std::string("waypoint_result { waypoint { ") + kFoundPlace + " } } waypoint_result {}")),
       .request = TKVx_DirectionsRequest::create(request)},
      nullptr, 0);
  const auto& refined = builder.serverRefinedRequest();
  ASSERT_TRUE(refined);
  ASSERT_TRUE(refined->search->startingPoint);
  EXPECT_TRUE(refined->search->startingPoint->isCoordinateValid());
  EXPECT_EQ(refined->search->waypoints.at(0), museum);
  EXPECT_EQ(refined->veType, TKVx_kDRUXTypeForLoggingNone);
  EXPECT_EQ(refined->ved, "v") << "the asked request is the element that caused it";
}

TEST_F(MessagesTest, ResponseWaypointsTakeTheTitlesThatWereAskedFor) {
  using enum TKVDWaypointSource;
  const std::string found =
      "waypoint_result { waypoint { waypoint_query { position { lat: 48.1 lng: 11.1 } } "
      "address { place_title: 'Server' } } } ";
  const auto titled = [](const char* title, TKVDWaypointSource source = kApplication) {
    return TKVDWaypoint::create({.title = title, .source = source, .coordinate = {48.1, 11.1}});
  };
  const TKVDSearch pins = {.startingPoint = titled("Pin A", kBareCoordinate),
                           .waypoints = {titled("Pin B", kBareCoordinate)}};
  const TKVDSearch places = {.startingPoint = TKVDWaypoint::create({.source = kMyLocation}),
                             .waypoints = {titled("Cafe"), titled("Museum")}};
  const struct {
    const TKVDSearch& search;
    std::vector<TKVDWaypoint::Ptr> originalWaypoints;
    int results;
    std::vector<std::string> titles;
    bool reported;
  } cases[] = {
      {pins, pins.waypoints, 2, {"Pin A", "Pin B"}, false},
      {pins, {}, 2, {"Pin A", "Pin B"}, true},
      {pins, pins.waypoints, 3, {"Server", "Server", "Server"}, true},
      {places, places.waypoints, 3, {"Server", "Cafe", "Museum"}, false},
      {places, places.waypoints, 2, {"Server", "Server"}, true},
  };
  for (const auto& each : cases) {
    std::string results;
    for (int i = 0; i < each.results; ++i) results += found;
    const size_t reportsBefore = platform.reportedErrors().size();
    TKVx_DirectionsResponseBuilder builder(
        {.message = ShareMessage(Directions(results)),
         .request = TKVx_DirectionsRequest::create({TKVDSearch::create(each.search)}),
         .originalWaypoints = each.originalWaypoints},
        nullptr, 0);
    builder.parseRoutes();
    std::vector<std::string> titles;
    for (const auto& waypoint : builder.response()->waypoints) titles.push_back(waypoint->title.value_or("none"));
    const std::string label = absl::StrCat(each.results, " results for ", each.originalWaypoints.size());
    EXPECT_EQ(titles, each.titles) << label;
    const auto reports = platform.reportedErrors();
    EXPECT_EQ(reports.size() > reportsBefore, each.reported) << label;
    if (each.reported) {
      EXPECT_EQ(reports.back(), "There should be one more response waypoint than request waypoint.") << label;
    }
  }
}

TEST_F(MessagesTest, WaypointListsRunBesideTheResults) {
  const std::string alternative = "alternative_waypoint { waypoint_query { position { lat: 1 lng: 2 } } } ";
  const auto response =
      Parse(
          "waypoint_result { waypoint { related_location { waypoint_query { query: 'Gate 2' } } } } "
          "waypoint_result { status: 1 " +
          alternative + "} waypoint_result { status: 3 " + alternative + "} waypoint_result { status: 2 }")
          .response();
  ASSERT_TRUE(response);
  EXPECT_THAT(response->isWaypointCategoricalQueryList, ElementsAre(0, 1, 0, 1));
  ASSERT_EQ(response->alternativeWaypoints.size(), 4);
  EXPECT_THAT(response->alternativeWaypoints[1], IsEmpty()) << "a kind of place that was resolved";
  EXPECT_EQ(response->alternativeWaypoints[2].size(), 1);
  EXPECT_TRUE(response->hasAmbiguousWaypointAtIndex(2));
  EXPECT_FALSE(response->hasAmbiguousWaypointAtIndex(1));
  ASSERT_EQ(response->relatedWaypoints.size(), 4);
  ASSERT_EQ(response->relatedWaypoints[0].size(), 1);
  EXPECT_EQ(response->relatedWaypoints[0][0]->query, "Gate 2");
  EXPECT_THAT(Parse("waypoint_result {} waypoint_result {}").response()->relatedWaypoints, IsEmpty())
      << "none related to any place";
}

TEST_F(MessagesTest, TheWaypointListsOfAnAnswerCanBeReadOnTheirOwn) {
  using Builder = TKVx_DirectionsResponseBuilder;
  const ResponseProto message = Directions(std::string("waypoint_result { status: 1 } ") +
                                           "waypoint_result { status: 3 waypoint { alert { headline: 'Closed' } } "
                                           "  alternative_waypoint { waypoint_query { position { lat: 1 lng: 2 } } } } "
                                           "waypoint_result { waypoint { " +
                                           kFoundPlace +
                                           " alert { headline: 'Busy' } "
                                           "  related_location { waypoint_query { query: 'Gate 2' } } } }");
  const TKVx_QELVDDirections& directions = message.response().directions();
  const auto sizes = [](const std::vector<TKVDResponse::Waypoints>& lists) {
    std::vector<size_t> sizes;
    for (const auto& list : lists) sizes.push_back(list.size());
    return sizes;
  };

  const auto waypoints = Builder::waypointsFromDirectionsProto(directions, location);
  ASSERT_EQ(waypoints.size(), 3);
  EXPECT_EQ(waypoints[0]->source, TKVDWaypointSource::kServer) << "a result without a place keeps its position";
  EXPECT_TRUE(waypoints[2]->isCoordinateValid());
  EXPECT_THAT(Builder::waypointsFromDirectionsProto(Directions("").response().directions(), nullptr), IsEmpty());

  EXPECT_THAT(sizes(Builder::alternativeWaypointsFromDirectionsProto(directions, location)), ElementsAre(0, 1, 0));
  EXPECT_THAT(sizes(Builder::relatedWaypointsFromDirectionsProto(directions, nullptr)), ElementsAre(0, 0, 1));
  EXPECT_THAT(Builder::isWaypointCategoricalQueryListFromDirectionsProto(directions), ElementsAre(1, 0, 0));

  // Each alert is about the waypoint at its result's position, or about none past the end of the list.
  std::vector<TKVDWaypoint::Ptr> known;
  for (uint64_t i = 1; i <= 3; ++i) known.push_back(TKVDWaypoint::create({.featureID = {i, i}}));
  const struct {
    std::vector<TKVDWaypoint::Ptr> waypoints;
    std::vector<std::string> featureIds;
  } alertCases[] = {
      {known, {known[1]->featureIDString(), known[2]->featureIDString()}},
      {{known[0]}, {"", ""}},
  };
  for (const auto& each : alertCases) {
    std::vector<std::string> headlines, featureIds;
    for (const auto& alert : Builder::waypointAlertsFromDirectionsProto(directions, each.waypoints)) {
      headlines.push_back(alert.alertHeadline);
      featureIds.push_back(alert.waypointFeatureIdString);
    }
    EXPECT_THAT(headlines, ElementsAre("Closed", "Busy"));
    EXPECT_EQ(featureIds, each.featureIds) << each.waypoints.size() << " waypoints";
  }

  // Of results that carry none, the alerts and the related places are no list at all.
  const auto plain = Directions("waypoint_result {} waypoint_result { status: 2 }");
  EXPECT_THAT(Builder::waypointAlertsFromDirectionsProto(plain.response().directions(), known), IsEmpty());
  EXPECT_THAT(Builder::relatedWaypointsFromDirectionsProto(plain.response().directions(), location), IsEmpty());
  EXPECT_THAT(Builder::isWaypointCategoricalQueryListFromDirectionsProto(plain.response().directions()),
              ElementsAre(0, 1));
}

TEST_F(MessagesTest, TitlesArePutBackOnWhatTheServerFound) {
  using Builder = TKVx_DirectionsResponseBuilder;
  using enum TKVDWaypointSource;
  using Waypoints = std::vector<TKVDWaypoint::Ptr>;
  const auto titled = [](std::optional<std::string> title, TKVDWaypointSource source = kApplication) {
    return TKVDWaypoint::create({.title = std::move(title), .source = source, .coordinate = {48.1, 11.1}});
  };
  const auto titles = [](const Waypoints& waypoints) {
    std::vector<std::string> titles;
    for (const auto& waypoint : waypoints) titles.push_back(waypoint ? waypoint->title.value_or("none") : "null");
    return titles;
  };
  const auto server = titled("Server", kServer);

  // One waypoint with the title of another.
  const struct {
    TKVDWaypoint::Ptr waypoint, requested;
    std::string title;
  } copies[] = {
      {server, titled("Cafe"), "Cafe"},
      {server, titled(std::nullopt), "none"},
      {server, nullptr, "none"},
      {nullptr, titled("Cafe"), "null"},
  };
  for (const auto& each : copies) {
    const auto copy = Builder::waypointWithRequestTitleForWaypoint(each.waypoint, each.requested);
    EXPECT_EQ(titles({copy}), std::vector{each.title});
    if (copy) {
      EXPECT_TRUE(copy->isCoordinateValid());
    }
  }
  EXPECT_EQ(server->title, "Server") << "the original is left as it was";

  // A bare coordinate was sent without its title, so each end of a two-waypoint answer takes it back.
  const TKVDSearch pins = {.startingPoint = titled("Pin A", kBareCoordinate),
                           .waypoints = {titled("Pin B", kBareCoordinate)}};
  const TKVDSearch pinToCafe = {.startingPoint = titled("Pin A", kBareCoordinate), .waypoints = {titled("Cafe")}};
  const struct {
    const TKVDSearch* search;
    Waypoints waypoints;
    std::vector<std::string> titles;
  } pinCases[] = {
      {&pins, {server, server}, {"Pin A", "Pin B"}},
      {&pinToCafe, {server, server}, {"Pin A", "Server"}},
      {&pins, {server, server, server}, {"Server", "Server", "Server"}},
      {nullptr, {server, server}, {"Server", "Server"}},
  };
  for (const auto& each : pinCases) {
    EXPECT_EQ(titles(Builder::fixedPinrovaWaypointsIfNeeded(each.waypoints, each.search)), each.titles)
        << each.waypoints.size() << " waypoints";
  }

  // Waypoints after the origin take the titles of those asked for, when the counts match.
  const Waypoints asked = {titled("Cafe"), titled("Museum")};
  const struct {
    Waypoints waypoints;
    std::vector<std::string> titles;
    bool reported;
  } copyCases[] = {
      {{server, server, server}, {"Server", "Cafe", "Museum"}, false},
      {{server, server}, {"Server", "Server"}, true},
      {{}, {}, false},
  };
  for (const auto& each : copyCases) {
    const size_t reportsBefore = platform.reportedErrors().size();
    const Waypoints copy = Builder::responseWaypointsCopy(each.waypoints, asked);
    EXPECT_EQ(titles(copy), each.titles) << each.waypoints.size() << " waypoints";
    EXPECT_EQ(platform.reportedErrors().size() > reportsBefore, each.reported) << each.waypoints.size() << " waypoints";
  }
}

TEST_F(MessagesTest, AnAmbiguousSearchIsAnsweredWithItsWaypointsAlone) {
  using Builder = TKVx_DirectionsResponseBuilder;
  const auto message = ShareMessage(MessageFromText<ResponseProto>(
      "response { ei: 'e' directions { status: 2 trip {} debug_url: 'why' "
      "  waypoint_result { status: 3 waypoint { alert { headline: 'Closed' } } "
      "    alternative_waypoint { waypoint_query { position { lat: 1 lng: 2 } } } } } }"));
  const auto response =
      Builder::waypointRefinementResponseWithProto(message, 250, /*isOffline=*/true, location, nullptr);
  ASSERT_TRUE(response);
  EXPECT_THAT(response->routes, IsEmpty());
  EXPECT_EQ(response->activeTripIndex, -1);
  EXPECT_FALSE(response->request);
  ASSERT_EQ(response->waypoints.size(), 1);
  EXPECT_TRUE(response->hasAmbiguousWaypointAtIndex(0));
  EXPECT_EQ(response->waypointAlerts.size(), 1);
  EXPECT_EQ(response->responseStatus, (TKVHybridResponseStatus{.responseLatency = 250}));
  EXPECT_EQ(response->ei, "e");
  EXPECT_EQ(response->debugURLString, "why");
  EXPECT_EQ(response->directionsResponseProto, message);

  EXPECT_THAT(Builder::waypointRefinementResponseWithProto(nullptr, 0, false, nullptr, nullptr)->waypoints, IsEmpty());
}

TEST_F(MessagesTest, ChosenTripsTakeTheirOwnPolylinesAndAWalkIsParsedAsAnAnswerOfItsOwn) {
  const auto line = TKVPolylineFromCompactPolyline(MessageFromText<TKVx_QELVDCompactPolyline>(
      "latitude_e7_diff: [480000000, 10000] longitude_e7_diff: [110000000, 0]"));
  const auto message = ShareMessage(Directions(
      std::string(kTwoLegs) +
      " parking_details { offstreet_parking { walking_trip {} walking_compact_polyline {} } } trip_group {}"));
  const TKVx_QELVDDirections& directions = message->response().directions();
  const auto builder = [&](bool offline) {
    return TKVx_DirectionsResponseBuilder({.message = message, .responseStatus = {.isOfflineResponse = offline}},
                                          nullptr, 0);
  };
  const std::vector<TKVDWaypoint::Ptr> ends = {kStop, TKVDWaypoint::waypointWithCoordinate({48.2, 11.2}, "End")};

  // Each chosen trip takes the override at its position, and none past the end of the overrides.
  const struct {
    std::vector<TKVPolyline2D::Ptr> given;
    TKVPolyline2D::Ptr taken;
  } overrides[] = {{{line}, line}, {{}, nullptr}};
  for (const auto& [given, taken] : overrides) {
    auto parse = builder(false);
    parse.parseRoutesFromDirectionsProto(directions, ends, directions.trip(), given);
    ASSERT_TRUE(parse.response());
    ASSERT_EQ(parse.response()->routes.size(), 1);
    EXPECT_EQ(parse.response()->routes[0]->polyline, taken) << given.size() << " overrides";
    EXPECT_EQ(parse.response()->waypoints, ends);
  }

  // A trip past the end of the overrides takes none.
  const auto twoTrips = ShareMessage(Directions("trip {} trip {}"));
  const TKVx_QELVDDirections& both = twoTrips->response().directions();
  TKVx_DirectionsResponseBuilder pair({.message = twoTrips}, nullptr, 0);
  pair.parseRoutesFromDirectionsProto(both, ends, both.trip(), std::vector<TKVPolyline2D::Ptr>{line});
  ASSERT_TRUE(pair.response());
  ASSERT_EQ(pair.response()->routes.size(), 2);
  EXPECT_EQ(pair.response()->routes[0]->polyline, line);
  EXPECT_EQ(pair.response()->routes[1]->polyline, nullptr);

  // Offline, no trip gives no route.
  auto offline = builder(true);
  offline.parseRoutesFromDirectionsProto(directions, ends, {});
  EXPECT_EQ(offline.error().value().code, 10000);
  EXPECT_FALSE(offline.response());

  // The walk is a route of its own: online, between its two ends, with no car park of its own.
  TKVx_QELVDWaypointResult result;
  *result.mutable_waypoint()->mutable_waypoint_query() =
      MessageFromText<TKVx_QELVDWaypointQuery>("position { lat: 48.2 lng: 11.2 }");
  const TKVDTrip::Ptr walk = builder(true).routeFromTripProto(directions.trip(0), line, ends, {result, result});
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->polyline, line);
  EXPECT_EQ(walk->waypoints.front(), kStop);
  EXPECT_FALSE(walk->isOffline);
  EXPECT_EQ(walk->tripIndex, 0);
  EXPECT_EQ(walk->parkingDetails.waypointParkingDetailsCount(), 0);
}

TEST(StepAssembly, LinksTheStepsAndGroupsOfAPathAndNumbersTheGroups) {
  const auto path = MessageFromText<TKVx_QELVDPath>(R"(
      step_group { summary { travel_mode: WALK renderable { icon { id: 'bus' type: TRANSIT } } } step {} step {} }
      step_group {}
      step_group { summary { travel_mode: DRIVE distance { meters: 5 } } step {} })");
  TKVx_IconDictionary icons;
  const auto icon = TKVx_IconResource::create({}, "bus", TKVx_kIconTypeTransitRegular, IconUIContext::kDefault);
  icons.setIconResource(icon, icon->key());
  const auto [steps, groups] = AssembleSteps(path.step_group(), nullptr, XEJDistanceUnit::kImperial, &icons);
  ASSERT_EQ(steps.size(), 3);
  ASSERT_EQ(groups.size(), 3);
  EXPECT_EQ(steps[0]->prevStep(), nullptr);
  EXPECT_EQ(steps[0]->nextStep(), steps[1]);
  EXPECT_EQ(steps[2]->prevStep(), steps[1]) << "across the empty group";
  EXPECT_EQ(steps[2]->nextStep(), nullptr);
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i]->index, i);
    EXPECT_EQ(groups[i]->prevStepGroup(), i == 0 ? nullptr : groups[i - 1]) << i;
    EXPECT_EQ(groups[i]->nextStepGroup(), i + 1 == groups.size() ? nullptr : groups[i + 1]) << i;
  }
  EXPECT_EQ(groups[1]->firstStep(), nullptr);
  EXPECT_EQ(groups[1]->lastStep(), nullptr);
  EXPECT_EQ(groups[2]->firstStep(), steps[2]);
  EXPECT_EQ(steps[2]->parentStepGroup(), groups[2]);
  ASSERT_TRUE(groups[0]->stepGroupSummary && groups[2]->stepGroupSummary);
  EXPECT_EQ(groups[0]->stepGroupSummary->icons.size(), 1) << "found in the answer's icons";
  EXPECT_EQ(groups[2]->stepGroupSummary->distanceUnit, XEJDistanceUnit::kImperial) << "the route's";
}

TEST(StepGroupParser, TellsWhereItStandsInEveryReport) {
  const auto path = MessageFromText<TKVx_QELVDPath>(R"(
      step_group { step { compact_polyline_vertex_offset: 1 } step { compact_polyline_vertex_offset: 2 } }
      step_group {}
      step_group { step { compact_polyline_vertex_offset: 3 } step { compact_polyline_vertex_offset: 4 } })");
  struct Recorder : TKVx_StepGroupParserDelegate {
    explicit Recorder(const TKVx_QELVDPath& path) : path(path) {}
    std::string groupName(const TKVx_QELVDStepGroup* group) const {
      for (int i = 0; i < path.step_group_size(); ++i) {
        if (group == &path.step_group(i)) return std::to_string(i);
      }
      return "-";
    }
    static std::string stepName(const TKVx_QELVDStep* step) {
      return step ? std::to_string(step->compact_polyline_vertex_offset()) : "-";
    }
    void stepGroupParserWillBeginParsing() override { log += "["; }
    void stepGroupParserWillBeginStepGroup(const TKVx_StepGroupState& state) override {
      log += absl::StrCat(" <", state.index, groupName(state.currentProto), state.last ? "L" : "", " after ",
                          groupName(state.previousProto), " before ", groupName(state.nextProto));
    }
    void stepGroupParserDidFindStep(TKVx_StepState& state) override {
      log += absl::StrCat(" s", stepName(state.currentProto), ":", state.indexInRoute, state.indexInStepGroup,
                          state.lastInStepGroup ? "G" : "", state.lastInRoute ? "R" : "", " after ",
                          stepName(state.previousProto), " g", state.guidanceIndex);
      state.guidanceIndex += 10;  // The parser leaves the count to its delegate.
    }
    void stepGroupParserDidEndStepGroup(const TKVx_StepGroupState& state) override {
      log += absl::StrCat(" ", state.index, ">");
    }
    void stepGroupParserDidEndParsing() override { log += " ]"; }

    const TKVx_QELVDPath& path;
    std::string log;
  };
  const TKVx_StepGroupParser parser(path.step_group());
  for (int run = 0; run < 2; ++run) {
    Recorder recorder(path);
    parser.parse(recorder);
    EXPECT_EQ(recorder.log,
              "[ <00 after - before 1 s1:00 after - g0 s2:11G after 1 g10 0>"
              " <11 after 0 before 2 1>"
              " <22L after 1 before - s3:20 after 2 g20 s4:31GR after 3 g30 2> ]")
        << "run " << run;
  }
  Recorder empty(path);
  TKVx_StepGroupParser(TKVx_StepGroupParser::Groups()).parse(empty);
  EXPECT_EQ(empty.log, "[ ]");
}

TEST_F(MessagesTest, SummaryNoticesAreRewordedForTheRoute) {
  TKVDSearch asked;
  asked.options.routeScoring = TKVDRouteScoring::kWheelchairAccessible;
  const auto notices = [&](const std::string& trip) {
    TKVx_DirectionsResponseBuilder builder({.message = ShareMessage(Directions("trip { " + trip + " }")),
                                            .request = TKVx_DirectionsRequest::create({TKVDSearch::create(asked)})},
                                           nullptr, 0);
    builder.parseRoutes();
    return builder.response()->routes.at(0)->notices;
  };
  const auto headlines = [&](const std::string& trip) { return Headlines(notices(trip)); };
  const std::string plate =
      R"(summary { notice { type: 27 headline: "Plates" chrome_icon { alt: "plate" } } notice { type: 2 headline: "Toll" } } )";
  EXPECT_THAT(headlines(plate), ElementsAre("Toll")) << "no restriction, no licence-plate notice";
  const auto restricted = notices(plate + "license_plate_restriction: ODD_PLATE_ROADS");
  EXPECT_THAT(Headlines(restricted),
              ElementsAre(*TKVDRouteStringFromLicensePlateRestriction(XEJLicensePlateRestriction::kOddPlate), "Toll"));
  ASSERT_TRUE(restricted.at(0)->calloutIcon);
  EXPECT_EQ(restricted[0]->calloutIcon->altText(), "plate") << "the old notice's callout icon is kept";

  const std::string warning = TKVDLocalizedString(directions_strings::kTransitAccessibilityWarning);
  EXPECT_THAT(headlines("summary { travel_mode: WALK }"), ElementsAre(warning));
  EXPECT_THAT(headlines(R"(summary { travel_mode: TRANSIT notice { headline: "Late" } })"),
              ElementsAre("Late", warning));
  EXPECT_THAT(headlines("summary { travel_mode: DRIVE }"), IsEmpty());
  asked.options.routeScoring = TKVDRouteScoring::kLessWalking;
  EXPECT_THAT(headlines("summary { travel_mode: WALK }"), IsEmpty()) << "no warning without the accessible scoring";
}

TEST_F(MessagesTest, ATripTakesEachValueFromItsOwnField) {
  const auto message = ShareMessage(MessageFromText<ResponseProto>(R"(response { ei: 'answer' directions {
      search_along_route_token: 'along' trip_update_action {}
      trip {}
      trip {
        summary { travel_mode: WALK text: 'Via the park' distance { meters: 1200 units: MILES }
          driving { duration_with_traffic { seconds: 700 } duration_confidence_interval { formatted: '10-12 min' }
                    pessimistic_arrival_time { utc_seconds: 5000 } pessimistic_time_to_leave { utc_seconds: 4000 } } }
        feasibility: INFEASIBLE elevation_profile { start_altitude_meters: 5 } country: 'DE' country: 'AT'
        contains_road_beacons: true waypoint_render_override { waypoint_index: 1 } route_decorations {}
        traffic_report_prompt {} dominant_notice { headline: 'Jam' } route_fixture_notice { headline: 'Lights' }
        reroute_token: 'reroute' preferred_transit_pattern_token: 'pattern' trip_tiles_token: 'tiles'
        trip_id: 'logged' ei: 'own' ved: 'element'
        path { summary { text: 'Leg' distance { meters: 1100 } } destination { time_zone: 'Europe/Berlin' } }
      } } })"));
  const auto icons = std::make_shared<TKVx_IconDictionary>();
  TKVDSearchOptions options;
  options.avoidTolls = true;
  TKVx_DirectionsResponseBuilder builder(
      {.message = message, .responseStatus = {.isOfflineResponse = true}, .options = options}, icons, 1234);
  builder.parseRoutes();
  ASSERT_TRUE(builder.response());
  const auto& routes = builder.response()->routes;
  ASSERT_EQ(routes.size(), 2);
  const TKVDTrip& trip = *routes[1];
  EXPECT_EQ(trip.tripIndex, 1);
  EXPECT_EQ(trip.travelMode, XEJTravelMode::kWalking);
  EXPECT_EQ(trip.summary, "Via the park");
  EXPECT_EQ(trip.distanceMeters, 1200);
  EXPECT_EQ(trip.recommendedDistanceUnits, XEJDistanceUnit::kImperial);
  EXPECT_EQ(trip.durationTrafficSeconds, 700);
  EXPECT_EQ(trip.durationConfidenceInterval, "10-12 min");
  EXPECT_EQ(trip.pessimisticArrivalTime, 5000);
  EXPECT_EQ(trip.pessimisticTimeToLeave, 4000);
  EXPECT_EQ(trip.feasibility, XEJRouteFeasibility::kInfeasible);
  ASSERT_TRUE(trip.elevationProfile);
  EXPECT_EQ(trip.elevationProfile->start_altitude_meters(), 5);
  EXPECT_THAT(trip.countries, ElementsAre("DE", "AT"));
  EXPECT_TRUE(trip.containsRoadBeacons);
  ASSERT_EQ(trip.waypointRenderOverrides.size(), 1);
  EXPECT_EQ(trip.waypointRenderOverrides[0]->waypoint_index(), 1);
  EXPECT_TRUE(trip.routeDecorations);
  EXPECT_TRUE(trip.trafficReportPrompt);
  EXPECT_EQ(trip.trafficReportIconDictionary, icons);
  ASSERT_TRUE(trip.dominantNotice);
  EXPECT_EQ(trip.dominantNotice->headline, "Jam");
  EXPECT_THAT(Headlines(trip.routeFixtureNotices), ElementsAre("Lights"));
  EXPECT_EQ(trip.rerouteToken, "reroute");
  EXPECT_EQ(trip.preferredTransitPatternToken, "pattern");
  EXPECT_EQ(trip.tripTilesToken, "tiles");
  EXPECT_EQ(trip.tripIdForLogging, "logged");
  EXPECT_EQ(trip.ved, "element");
  EXPECT_EQ(trip.ei, "own") << "the trip's own id wins over the answer's";
  EXPECT_EQ(routes[0]->ei, "answer");
  EXPECT_FALSE(routes[0]->ved || routes[0]->rerouteToken || routes[0]->dominantNotice);
  EXPECT_NE(trip.tripId, routes[0]->tripId);
  EXPECT_EQ(trip.searchAlongRouteToken, "along");
  EXPECT_TRUE(trip.isInitialRequest);
  ASSERT_TRUE(trip.ferrowDirectionsResponseBytes);
  EXPECT_EQ(*trip.ferrowDirectionsResponseBytes, message->response().directions().SerializeAsString());
  EXPECT_EQ(trip.lastUpdateTimeMs, 1234);
  EXPECT_TRUE(trip.isOffline);
  EXPECT_EQ(trip.options, options);

  ASSERT_EQ(trip.paths.size(), 1);
  const TKVDPath& path = *trip.paths[0];
  EXPECT_EQ(path.summary, "Leg");
  EXPECT_EQ(path.distanceMeters, 1100);
  EXPECT_EQ(path.destinationTimeZone, "Europe/Berlin");
  EXPECT_EQ(path.travelMode, XEJTravelMode::kWalking) << "a path without its own mode takes the trip's";
}

TEST_F(MessagesTest, ATripsDurationsAndDelayComeFromTheBestSourceAtHand) {
  using enum TKVDDelayCategory;
  const struct {
    const char* trip;
    int32_t freeFlowSeconds;
    TKVDDelayCategory delay;
  } cases[] = {
      {"summary { nominal_duration { seconds: 300 } }", 300, kUnrated},
      {"summary { nominal_duration { seconds: 300 } } transit { duration { seconds: 290 rounded_seconds: 240 } }", 240,
       kUnrated},
      {"summary { nominal_duration { seconds: 300 } } transit { duration { seconds: 290 } }", 290, kUnrated},
      {"summary { nominal_duration { seconds: 300 } } transit {}", 300, kUnrated},
      {"summary { driving { freeflow_duration { seconds: 200 } } } transit { duration { rounded_seconds: 240 } }", 200,
       kUnrated},
      {"summary { driving { delay_category: LIGHT } } traffic_data { delay_category: HEAVY }", 0, kHeavy},
      {"summary { driving { delay_category: LIGHT } } traffic_data {}", 0, kLight},
      {"traffic_data { delay_category: MEDIUM }", 0, kMedium},
  };
  for (const auto& each : cases) {
    const TKVDTrip::Ptr trip = Parse(std::string("trip { ") + each.trip + " }").response()->routes.at(0);
    EXPECT_EQ(trip->durationFreeFlowSeconds, each.freeFlowSeconds) << each.trip;
    EXPECT_EQ(trip->delayCategory, each.delay) << each.trip;
  }
}

TEST_F(MessagesTest, APathTakesItsValuesFromItsOwnSummary) {
  const auto trip = Parse(R"(trip { summary { travel_mode: WALK driving { delay_category: LIGHT } }
      path { summary { nominal_duration { seconds: 300 } notice { headline: 'Steps' chrome_icon {} } } }
      path { summary { travel_mode: DRIVE nominal_duration { seconds: 300 } distance { units: MILES }
          driving { freeflow_duration { seconds: 200 } duration_with_traffic { seconds: 260 } delay_category: HEAVY }
          notice { headline: 'Toll' chrome_icon {} } } } })")
                        .response()
                        ->routes.at(0);
  ASSERT_EQ(trip->paths.size(), 2);
  const TKVDPath& walk = *trip->paths[0];
  const TKVDPath& drive = *trip->paths[1];
  EXPECT_EQ(walk.travelMode, XEJTravelMode::kWalking);
  EXPECT_EQ(drive.travelMode, XEJTravelMode::kDriving);
  EXPECT_EQ(walk.durationFreeFlowSeconds, 300);
  EXPECT_EQ(drive.durationFreeFlowSeconds, 200);
  EXPECT_EQ(walk.durationTrafficSeconds, 0);
  EXPECT_EQ(drive.durationTrafficSeconds, 260);
  EXPECT_EQ(walk.delayCategory, TKVDDelayCategory::kUnrated) << "not the trip's";
  EXPECT_EQ(drive.delayCategory, TKVDDelayCategory::kHeavy);
  EXPECT_EQ(walk.recommendedDistanceUnits, XEJDistanceUnit::kAutomatic);
  EXPECT_EQ(drive.recommendedDistanceUnits, XEJDistanceUnit::kImperial);
  ASSERT_EQ(drive.notices.size(), 1);
  EXPECT_EQ(drive.notices[0]->headline, "Toll");
  EXPECT_EQ(drive.notices[0]->calloutIcon->travelMode(), XEJTravelMode::kDriving) << "hinted with the path's mode";
  ASSERT_EQ(walk.notices.size(), 1);
  EXPECT_EQ(walk.notices[0]->calloutIcon->travelMode(), XEJTravelMode::kWalking);
}

TEST_F(MessagesTest, TrafficProblemNoticesFollowTheirFlagAndOtherProblemsComeAnyway) {
  const std::string notices =
      "on_route_traffic_problem_notice { headline: 'Jam' } on_route_problem_notice { headline: 'Flood' } "
      "traffic_incident_notice { headline: 'Crash' } traffic_incident_notice { headline: 'Works' }";
  for (const bool flag : {false, true}) {
    const auto trip =
        Parse(absl::StrCat("trip { traffic_data { use_traffic_problem_notices: ", flag, " ", notices, " } }"))
            .response()
            ->routes.at(0);
    EXPECT_EQ(trip->useTrafficProblemNotices, flag);
    EXPECT_EQ(Headlines(trip->onRouteTrafficProblemNotices),
              (flag ? std::vector<std::string>{"Jam", "Flood"} : std::vector<std::string>{"Flood"}))
        << flag;
    EXPECT_EQ(trip->incidents.size(), 2) << flag;
  }
}

TEST_F(MessagesTest, LandmarksComeFromEveryStepAndStandAtTheTurnOnlyOnATurn) {
  const auto trip = Parse(R"(trip {
      path { step_group { step { maneuver_type: DEPART landmark { name: 'Mill' } }
                          step { maneuver_type: TURN landmark { name: 'Church' } landmark { name: 'Inn' } } } }
      path { step_group {} step_group { step { maneuver_type: U_TURN landmark { name: 'Bridge' } }
                                        step { maneuver_type: TURN landmark { name: 'Tower' } } } } })")
                        .response()
                        ->routes.at(0);
  std::vector<std::string> landmarks;
  for (const TKVDLandmark& landmark : trip->landmarks)
    landmarks.push_back(landmark.name + (landmark.isAtTurn ? " at the turn" : ""));
  EXPECT_THAT(landmarks, ElementsAre("Mill", "Church at the turn", "Inn at the turn", "Bridge", "Tower at the turn"));
}

TEST_F(MessagesTest, ParkingDetailsBelongToTheWaypointOfTheirPosition) {
  std::string results;
  for (const char* place : {"48.0 lng: 11.0", "48.1 lng: 11.1", "48.2 lng: 11.2"})
    results += absl::StrCat("waypoint_result { waypoint { waypoint_query { position { lat: ", place, " } } } } ");
  const std::string carPark = "parking_location { waypoint_query { position { lat: 48.15 lng: 11.15 } } } ";
  const std::pair<const char*, bool> walks[] = {
      {"walking_trip {} walking_compact_polyline {}", true},
      {"walking_trip {}", false},
      {"walking_compact_polyline {}", false},
  };
  for (const auto& [walk, found] : walks) {
    // The parking of the first waypoint has no walk, that of the second has the one being tried.
    const auto response =
        Parse(results + "trip {} parking_details { offstreet_parking { " + carPark +
              "walking_compact_polyline {} } } parking_details { offstreet_parking { " + carPark + walk + " } }")
            .response();
    ASSERT_EQ(response->waypoints.size(), 3);
    const TKVDParkingDetails& parking = response->routes.at(0)->parkingDetails;
    EXPECT_EQ(parking.waypointParkingDetailsCount(), found ? 1 : 0) << walk;
    if (!found) continue;
    const auto details = parking.parkingDetailsForWaypoint(response->waypoints[1]);
    ASSERT_TRUE(details);
    ASSERT_TRUE(details->walkingRoute);
    EXPECT_NEAR(details->parkingWaypoint->coordinate.latitude, 48.15, 1e-9);
    EXPECT_THAT(details->walkingRoute->waypoints, ElementsAre(details->parkingWaypoint, response->waypoints[1]));
    // The walk's own answer holds the car park's result and the second waypoint's.
    TKVx_QELVDDirections walkAnswer;
    ASSERT_TRUE(walkAnswer.ParseFromString(*details->walkingRoute->ferrowDirectionsResponseBytes));
    ASSERT_EQ(walkAnswer.waypoint_result_size(), 2);
    EXPECT_EQ(walkAnswer.waypoint_result(0).waypoint().waypoint_query().position().lat(), 48.15);
    EXPECT_EQ(walkAnswer.waypoint_result(1).waypoint().waypoint_query().position().lat(), 48.1);
  }
}

TEST_F(MessagesTest, StepsFaceAlongTheSegmentsBesideTheirVertex) {
  // East, north, east, south.
  const std::string line =
      "compact_polyline { latitude_e7_diff: [480000000, 0, 10000, 0, -10000] "
      "longitude_e7_diff: [110000000, 10000, 0, 10000, 0] } ";
  const auto steps =
      Parse(line + R"(trip { compact_polyline_index: 0 summary { distance { units: MILES } } path { step_group {
      step { summary { distance { meters: 80 units: KILOMETERS } nominal_duration { seconds: 9 } } }
      step { compact_polyline_vertex_offset: 2 summary { distance { meters: 70 } nominal_duration { seconds: 6 } } }
      step { compact_polyline_vertex_offset: 4 } } } })")
          .response()
          ->routes.at(0)
          ->allSteps();
  ASSERT_EQ(steps.size(), 3);
  const std::tuple<double, double, double> bearings[] = {{0, 90, 90}, {2, 0, 90}, {4, 180, 180}};
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& [vertex, incoming, outgoing] = bearings[i];
    EXPECT_EQ(steps[i]->pointIndex, vertex);
    EXPECT_EQ(steps[i]->stepNumber, i);
    EXPECT_NEAR(steps[i]->incomingBearing, incoming, 0.1) << "vertex " << vertex;
    EXPECT_NEAR(steps[i]->outgoingBearing, outgoing, 0.1) << "vertex " << vertex;
  }
  EXPECT_NEAR(steps[2]->coordinate.latitude, 48, 1e-6);
  EXPECT_NEAR(steps[2]->coordinate.longitude, 11.002, 1e-6);
  // Each step measures the way from the one before, in the units that one gives or else the route's.
  EXPECT_EQ(steps[0]->distanceFromPrevStepMeters, 0);
  EXPECT_EQ(steps[1]->distanceFromPrevStepMeters, 80);
  EXPECT_EQ(steps[1]->timeFromPrevStepSeconds, 9);
  EXPECT_EQ(steps[1]->distanceUnits, XEJDistanceUnit::kMetric);
  EXPECT_EQ(steps[2]->timeFromPrevStepSeconds, 6);
  EXPECT_EQ(steps[2]->distanceUnits, XEJDistanceUnit::kImperial);

  // A line of one vertex gives no bearings, and no line neither bearings nor a place.
  for (const std::string& oneVertex :
       {std::string("compact_polyline { latitude_e7_diff: [480000000] longitude_e7_diff: [110000000] } "),
        std::string()}) {
    const auto step = Parse(oneVertex + "trip { compact_polyline_index: 0 path { step_group { step {} } } }")
                          .response()
                          ->routes.at(0)
                          ->allSteps()
                          .at(0);
    EXPECT_EQ(step->incomingBearing, 0) << oneVertex;
    EXPECT_EQ(step->outgoingBearing, 0) << oneVertex;
    EXPECT_NEAR(step->coordinate.latitude, oneVertex.empty() ? 0 : 48, 1e-6) << oneVertex;
  }
}

TEST_F(MessagesTest, RequestsWithoutASearchAndSearchesFromAnAnswer) {
  const auto defaults = InjectTKVNUserDefaults(TKVMapSessionIDMake());
  defaults->setTravelMode(2);
  defaults->setDistanceUnitPreference(2);
  const auto base = TKVx_DirectionsProtoUtil::defaultRequestProtoFromUserDefaults(*defaults, {}, std::nullopt, nullptr);
  EXPECT_EQ(base.request().options().travel_mode_options().preferred_travel_mode(), TKVx_QELVDTravelMode::WALK);
  EXPECT_EQ(base.request().distance_units(), 1);
  EXPECT_EQ(base.request().detail_level(), 4);
  EXPECT_EQ(base.request().waypoint_size(), 0);

  const auto asked = MessageFromText<RequestProto>(R"(request {
      options { travel_mode_options { preferred_travel_mode: WALK } }
      preferred_transit_pattern_token: "pattern" transit_pattern_matching_mode: 2 input_camera {} })");
  const auto answer =
      Directions(std::string("waypoint_result {} waypoint_result {} waypoint_result { waypoint { ") + kFoundPlace +
                 " } } parking_details {} parking_details { offstreet_parking { parking_location { " + kFoundPlace +
                 " } walking_trip {} } }");
  const TKVDSearch search =
      TKVx_DirectionsProtoUtil::directionsSearchFromDirectionsResponseProto(answer, asked, {}, {48, 11});
  EXPECT_EQ(search.travelMode, XEJTravelMode::kWalking);
  EXPECT_FALSE(search.startingPoint) << "the first result names no place";
  EXPECT_EQ(search.transitPatternMatchingMode, 2);
  EXPECT_EQ(search.preferredTransitPatternToken, "pattern");
  EXPECT_FALSE(search.transitRouteStartSpecifier);
  EXPECT_TRUE(search.camera);
  ASSERT_TRUE(search.destination());
  EXPECT_TRUE(search.destination()->isCoordinateValid());
  const auto parking = search.waypointOptions.waypointQueryOptionsForWaypoint(search.destination());
  ASSERT_TRUE(parking && parking->parkingOptions);
  EXPECT_TRUE(parking->parkingOptions->calculateWalkingTrip);
  EXPECT_TRUE(parking->parkingOptions->parkingWaypoint->isCoordinateValid());
}

TEST_F(MessagesTest, ARequestWithoutASearchTakesTheSavedOptionsAndPartnerApps) {
  const auto inner =
      TKVx_DirectionsProtoUtil::requestProtoForTravelMode(XEJTravelMode::kDriving, nullptr, XEJDistanceUnit::kAutomatic,
                                                          "ride", {{"kSavedAvoidTollsSettingKey", true}}, {3, 4})
          .request();
  EXPECT_TRUE(inner.options().driving_options().avoid_tolls());
  EXPECT_THAT(inner.options().partner_app_capability_id(), ElementsAre(3, 4));
  EXPECT_EQ(inner.options().preferred_taxi_provider_token(), "ride");
  EXPECT_EQ(inner.options().travel_mode_options().filtering(), TKVx_QELVDTravelModeOptions::STRICT)
      << "a request from the saved options keeps to the travel mode asked for";
  EXPECT_FALSE(inner.has_distance_units());
}

TEST_F(MessagesTest, ParkingOptionsComeOnlyFromOffStreetParking) {
  using Util = TKVx_DirectionsProtoUtil;
  const std::string carPark = std::string("parking_location { ") + kFoundPlace + " } ";
  for (const bool walk : {false, true}) {
    const auto fromQuery = Util::parkingOptionsWithOptionsProto(
        MessageFromText<TKVx_QELVDWaypointQuery>(
            absl::StrCat("offstreet_parking { parking_location { position { lat: 48.1 lng: 11.1 } } ",
                         "calculate_walking_trip: ", walk, " }")),
        {48, 11});
    ASSERT_TRUE(fromQuery) << walk;
    EXPECT_EQ(fromQuery->calculateWalkingTrip, walk);
    ASSERT_TRUE(fromQuery->parkingWaypoint);
    EXPECT_TRUE(fromQuery->parkingWaypoint->isCoordinateValid());

    const auto fromDetails =
        Util::parkingOptionsWithDetailsProto(MessageFromText<TKVx_QELVDParkingDetails>(
                                                 "offstreet_parking { " + carPark + (walk ? "walking_trip {} }" : "}")),
                                             {48, 11});
    ASSERT_TRUE(fromDetails) << walk;
    EXPECT_EQ(fromDetails->calculateWalkingTrip, walk) << "a walk was found";
  }
  EXPECT_FALSE(Util::parkingOptionsWithOptionsProto(TKVx_QELVDWaypointQuery(), {48, 11}));
  EXPECT_FALSE(Util::parkingOptionsWithDetailsProto(TKVx_QELVDParkingDetails(), {48, 11}));
}

TEST_F(MessagesTest, AResponseTellsItsTravelModeAndHowItWasObtained) {
  using enum XEJTravelMode;
  const auto by = [](XEJTravelMode mode) {
    return TownTrip().edit([mode](TKVDTripValues& values) { values.travelMode = mode; }).build();
  };
  const std::pair<std::vector<TKVDTrip::Ptr>, XEJTravelMode> modes[] = {
      {{}, kInvalid},
      {{by(kWalking), by(kTransit)}, kTransit},
      {{by(kDriving), by(kTransit)}, kDriving},
      {{by(kWalking), by(kDriving)}, kWalking},
  };
  for (const auto& [routes, mode] : modes) {
    EXPECT_EQ(TKVDResponse{.routes = routes}.travelMode(), mode) << routes.size() << " routes";
  }

  const auto response = TKVDResponse::create(
      {.responseStatus = {
           .fetchMode = TKVHybridFetchMode::kOnlineOrOffline, .responseLatency = 40, .isOfflineResponse = true}});
  EXPECT_EQ(response->sequenceNumber(), -1);
  EXPECT_FALSE(response->requestID());
  EXPECT_FALSE(response->extendedSessionID());
  EXPECT_FALSE(response->hasSessionNonce());
  EXPECT_EQ(DirectionsResponseWithHybridFetchMode(response, TKVHybridFetchMode::kOnlineOrOffline), response);
  const auto online = DirectionsResponseWithHybridFetchMode(response, TKVHybridFetchMode::kOnlineOnly);
  EXPECT_EQ(online->responseStatus,
            (TKVHybridResponseStatus{.fetchMode = TKVHybridFetchMode::kOnlineOnly, .isOfflineResponse = true}));
  const auto resent = RequestTo(kStop);
  const auto copied = response->copyWithRequest(resent);
  EXPECT_EQ(copied->request, resent);
  EXPECT_EQ(copied->responseStatus, response->responseStatus);
  TKVDResponse reported = *response;
  reported.responseReportingParams = ShareMessage(MessageFromText<TKVx_PRWDResponseReportingParams>(
      "sequence_number: 4 request_id: 'r' extended_session_id: 's' session_nonce: 9"));
  EXPECT_EQ(reported.sequenceNumber(), 4);
  EXPECT_EQ(reported.requestID(), "r");
  EXPECT_EQ(reported.extendedSessionID(), "s");
  EXPECT_TRUE(reported.hasSessionNonce());
  EXPECT_EQ(reported.sessionNonce(), 9u);
}

TEST_F(MessagesTest, RequestsAreEqualWhateverTheElementThatCausedThem) {
  const TKVx_DirectionsRequest request = *RequestTo(kStop);
  TKVx_DirectionsRequest logged = request;
  logged.ei = "e";
  logged.veType = 7;
  EXPECT_EQ(logged, request);
  EXPECT_EQ(logged.hash(), request.hash());
  TKVx_DirectionsRequest prefetch = request;
  prefetch.isPrefetch = true;
  EXPECT_NE(prefetch, request);
  TKVx_DirectionsRequest guidance = request;
  guidance.completionAction = TKVDCompletionAction::kGuidance;
  EXPECT_NE(guidance, request);
  EXPECT_NE(*RequestTo(TKVDWaypoint::waypointWithCoordinate({48.3, 11.3}, "Mill")), request);
  EXPECT_EQ(request.veType, TKVx_kDRUXTypeForLoggingNone);

  const std::tuple<TKVDCompletionAction, bool, const char*> described[] = {
      {TKVDCompletionAction::kNone, false, " isPrefetch 0 navMode None"},
      {TKVDCompletionAction::kGuidance, true, " isPrefetch 1 navMode Guidance"},
      {TKVDCompletionAction::kAR, false, " isPrefetch 0 navMode AR"},
  };
  for (const auto& [action, prefetch, ending] : described) {
    TKVx_DirectionsRequest each = request;
    each.completionAction = action;
    each.isPrefetch = prefetch;
    EXPECT_THAT(each.description(), testing::EndsWith(ending));
  }
}

TEST_F(MessagesTest, ARequestsOptionsDefaultAndTravelToAnUpdatedSearch) {
  const auto search = RequestTo(kStop)->search;
  const auto plain = TKVx_DirectionsRequest::createWithSearch(search);
  EXPECT_EQ(plain->search, search);
  EXPECT_EQ(plain->completionAction, TKVDCompletionAction::kNone);
  EXPECT_FALSE(plain->isPrefetch);
  EXPECT_EQ(plain->veType, TKVx_kDRUXTypeForLoggingNone);
  EXPECT_FALSE(plain->ei || plain->ved);

  const auto asked = TKVx_DirectionsRequest::createWithSearch(
      search, {.completionAction = TKVDCompletionAction::kAR,
               .isPrefetch = true,
               .visualElementSource = TKVDRequestOptions::VisualElementSource{"e", "v"},
               .veType = 7});
  const auto moved =
      asked->directionsRequestWithUpdatedSearch(RequestTo(TKVDWaypoint::create({.query = "mill"}))->search);
  for (const auto& each : {asked, moved}) {
    EXPECT_EQ(each->completionAction, TKVDCompletionAction::kAR);
    EXPECT_TRUE(each->isPrefetch);
    EXPECT_EQ(each->ei, "e");
    EXPECT_EQ(each->ved, "v");
    EXPECT_EQ(each->veType, 7);
  }
  EXPECT_EQ(moved->search->destination()->query, "mill");
  const TKVDRequestOptions options = moved->requestOptions();
  EXPECT_EQ(options.completionAction, TKVDCompletionAction::kAR);
  EXPECT_EQ(options.isPrefetch, true);
  ASSERT_TRUE(options.visualElementSource);
  EXPECT_EQ(options.visualElementSource->ved, "v");
  EXPECT_EQ(options.veType, 7);
}

TEST_F(MessagesTest, ARequestReturnsFromAnArchiveWithWhatItIsFor) {
  TKVx_DirectionsRequest request = *RequestTo(kStop);
  request.isPrefetch = true;
  request.completionAction = TKVDCompletionAction::kAR;
  request.veType = 7;
  request.ei = "e";
  request.ved = "v";
  const auto read = foundation::UnarchiveObject<TKVx_DirectionsRequest>(foundation::ArchiveObject(request));
  ASSERT_TRUE(read.ok()) << read.status();
  EXPECT_EQ(*read, request);
  EXPECT_EQ(read->veType, 7);
  EXPECT_EQ(read->ei, "e");
  EXPECT_EQ(read->ved, "v");
}

TEST_F(MessagesTest, ARequestStaysTheSameObjectWhenTheDevicesPositionCannotMatter) {
  const auto here = TKVDLocation::locationWithCoordinate({48.2, 11.2}, false);
  const auto elsewhere = TKVx_DirectionsRequest::create(
      {TKVDSearch::create({.startingPoint = TKVDWaypoint::create({.query = "mill"}), .waypoints = {kStop}})});
  EXPECT_EQ(DirectionsRequestWithUpdatedMyLocation(elsewhere, here), elsewhere);
  const auto fromHere = RequestTo(kStop);
  EXPECT_EQ(DirectionsRequestWithUpdatedMyLocation(fromHere, nullptr), fromHere);
  auto unplaced = std::make_shared<TKVDLocation>(*here);
  unplaced->hAccuracy = -1;
  EXPECT_EQ(DirectionsRequestWithUpdatedMyLocation(fromHere, unplaced), fromHere);
  EXPECT_EQ(DirectionsRequestWithUpdatedMyLocation(fromHere, here)->search->startingPoint->coordinate,
            (TKVCoordinate{48.2, 11.2}));
  const auto toHere = TKVx_DirectionsRequest::create({TKVDSearch::create(
      {.startingPoint = kStop, .waypoints = {TKVDWaypoint::create({.source = TKVDWaypointSource::kMyLocation})}})});
  EXPECT_EQ(DirectionsRequestWithUpdatedMyLocation(toHere, here)->search->destination()->coordinate,
            (TKVCoordinate{48.2, 11.2}));
}

TEST_F(MessagesTest, AResponseFindsAlertsByFeatureAndAmbiguityOnlyBesideItsWaypoints) {
  const auto place = TKVDWaypoint::create({.query = "bakery"});
  TKVDResponse response{.waypoints = {place},
                        .alternativeWaypoints = {{place}, {place}},
                        .isWaypointCategoricalQueryList = {0, 1},
                        .waypointAlerts = {{.alertShortHeadline = "Closed"}}};
  EXPECT_TRUE(response.hasAmbiguousWaypointAtIndex(0));
  EXPECT_FALSE(response.hasAmbiguousWaypointAtIndex(1)) << "past the waypoints";
  EXPECT_FALSE(response.isWaypointAtIndexCategorical(0));
  EXPECT_TRUE(response.isWaypointAtIndexCategorical(1));
  EXPECT_TRUE(response.waypointAlertsByFeatureId().empty());
  EXPECT_FALSE(response.waypointAlertForWaypoint(*place));

  const auto shop = TKVDWaypoint::create({.featureID = TKVFeatureIDMake(1, 2)});
  response.waypointAlerts = {{.alertShortHeadline = "Closed", .waypointFeatureIdString = shop->featureIDString()},
                             {.alertShortHeadline = "Open", .waypointFeatureIdString = shop->featureIDString()}};
  ASSERT_TRUE(response.waypointAlertForWaypoint(*shop));
  EXPECT_EQ(response.waypointAlertForWaypoint(*shop)->alertShortHeadline, "Open") << "the last alert counts";
  EXPECT_FALSE(response.waypointAlertForWaypoint(*place));
}

TEST_F(MessagesTest, AResponseSurvivesArchivingAndLosesStaleTraffic) {
  const auto original =
      Parse("trip { traffic_data { delay_category: HEAVY } } trip_group { trip_reference { trip_index: 0 } }")
          .response();
  const auto restored = foundation::UnarchiveObject<TKVDResponse::Ptr>(foundation::ArchiveObject(original)).value();
  // The routes are judged by their new time.
  const struct {
    int64_t timestampMs, currentMs;
    bool fresh;
  } updates[] = {{1000, 2000, true}, {1000, 100'000, false}, {50'000, 100'000, true}};
  for (const auto& [timestampMs, currentMs, fresh] : updates) {
    const auto updated = restored->responseWithUpdatedTimestamp(timestampMs, currentMs, 60);
    ASSERT_EQ(updated->routes.size(), 1u);
    EXPECT_EQ(updated->routes[0]->lastUpdateTimeMs, timestampMs);
    EXPECT_EQ(updated->routes[0]->trafficData != nullptr, fresh) << timestampMs << " " << currentMs;
    EXPECT_EQ(updated->tripGroups.at(0).routes, updated->routes);
  }
}

TEST_F(MessagesTest, AResponseKeepsEveryFieldThroughAnArchive) {
  TKVDResponse response = *Parse(R"(
      waypoint_result {} waypoint_result {} debug_url: 'why'
      trip {} trip {} trip_group { trip_reference { trip_index: 1 } }
      trip_update_action {} tab {} notice { headline: 'Strike' })")
                               .response();
  const auto bus = TKVx_IconResource::create({}, "bus", TKVx_kIconTypeTransitRegular, IconUIContext::kDefault);
  response.iconDictionary = std::make_shared<TKVx_IconDictionary>();
  response.iconDictionary->setIconResource(bus, bus->key());
  response.request = RequestTo(kStop);
  response.serverRefinedRequest = RequestTo(TKVDWaypoint::waypointWithPlaceID("a", "Cafe"));
  response.activeTripIndex = 1;
  response.relevantOptions = TKVDRelevantOptions{true, true, {1}, {2}, {3}};
  response.alternativeWaypoints = {{kStop}, {}};
  response.relatedWaypoints = {{}, {kStop}};
  response.isWaypointCategoricalQueryList = {0, 1};
  response.waypointAlerts = {{.alertShortHeadline = "Closed"}};
  response.partialTransitCoverage = response.extendedTransitSchedules = true;
  response.offlineIgnoredRouteOptions = response.navigationIntent = true;
  response.responseStatus = {.fetchMode = TKVHybridFetchMode::kOnlineOrOffline,
                             .responseLatency = 40,
                             .isOfflineResponse = true,
                             .validOfflineResponseReceived = true};
  response.ei = "e";
  response.enabledChevronPromoEventID = 5;
  response.responseReportingParams =
      ShareMessage(MessageFromText<TKVx_PRWDResponseReportingParams>("sequence_number: 4"));

  const auto read =
      foundation::UnarchiveObject<TKVDResponse::Ptr>(foundation::ArchiveObject(TKVDResponse::create(response))).value();
  ASSERT_TRUE(read->iconDictionary);
  EXPECT_EQ(*read->iconDictionary, *response.iconDictionary);
  ASSERT_TRUE(read->request && read->serverRefinedRequest);
  EXPECT_EQ(*read->request, *response.request);
  EXPECT_EQ(*read->serverRefinedRequest, *response.serverRefinedRequest);
  EXPECT_EQ(read->routes.size(), 2u);
  EXPECT_EQ(read->activeTripIndex, 1);
  ASSERT_EQ(read->tripGroups.size(), 1u);
  EXPECT_EQ(read->tripGroups[0].routes.size(), 1u);
  EXPECT_EQ(read->summaryTabs.size(), 1u);
  ASSERT_EQ(read->notices.size(), 1u);
  EXPECT_EQ(read->notices[0]->headline, "Strike");
  ASSERT_TRUE(read->relevantOptions);
  EXPECT_TRUE(read->relevantOptions->preferAccessibleTransitRelevant &&
              read->relevantOptions->preferCheaperTransitRelevant);
  EXPECT_THAT(read->relevantOptions->relevantVehicleTypes, ElementsAre(1));
  EXPECT_THAT(read->relevantOptions->relevantFareTypes, ElementsAre(2));
  EXPECT_THAT(read->relevantOptions->relevantFirstLastMileOptions, ElementsAre(3));
  EXPECT_EQ(read->waypoints.size(), 2u);
  EXPECT_TRUE(read->hasAmbiguousWaypointAtIndex(0));
  ASSERT_EQ(read->relatedWaypoints.size(), 2u);
  EXPECT_EQ(read->relatedWaypoints[1].size(), 1u);
  EXPECT_TRUE(read->isWaypointAtIndexCategorical(1));
  ASSERT_EQ(read->waypointAlerts.size(), 1u);
  EXPECT_EQ(read->waypointAlerts[0].alertShortHeadline, "Closed");
  EXPECT_TRUE(read->tripUpdateAction);
  EXPECT_TRUE(read->partialTransitCoverage && read->extendedTransitSchedules);
  EXPECT_TRUE(read->offlineIgnoredRouteOptions && read->navigationIntent);
  EXPECT_EQ(read->responseStatus, response.responseStatus);
  EXPECT_EQ(read->ei, "e");
  EXPECT_EQ(read->enabledChevronPromoEventID, 5);
  EXPECT_EQ(read->debugURLString, "why");
  EXPECT_EQ(read->sequenceNumber(), 4);
  ASSERT_TRUE(read->directionsResponseProto);
  EXPECT_EQ(read->directionsResponseProto->response().directions().debug_url(), "why");
}

TEST_F(MessagesTest, TrimmingKeepsOnlyTheOutline) {
  const auto trimmed =
      TKVx_DirectionsProtoUtil::trimmedResponseForResponse(Directions(kTwoLegs)).response().directions();
  EXPECT_TRUE(trimmed.compact_polyline().empty());
  EXPECT_EQ(trimmed.trip(0).compact_polyline_index(), 4);
  EXPECT_EQ(trimmed.trip(0).path(0).step_group(2).step(0).ShortDebugString(), "compact_polyline_vertex_offset: 1");
}

TEST_F(MessagesTest, TrimmingLeavesOnlyTheShapeOfEachPart) {
  const std::string summary =
      "summary { text: 'x' monetary_cost { amount_low: 1 } renderable { text_box { text: 'x' } } "
      "nominal_duration { seconds: 5 } } ";
  const std::string kept = "summary { nominal_duration { seconds: 5 } } ";
  const auto response = Directions(
      "compact_polyline { latitude_e7_diff: [1] longitude_e7_diff: [1] } "
      "compact_polyline { latitude_e7_diff: [1, 2, 3] longitude_e7_diff: [1, 2, 3] } "
      "trip { compact_polyline_index: 1 traffic_data {} trip_update_token: 't' reroute_token: 'r' trip_id: 'id' " +
      summary + "path { road_traffic_encoded_path_token: 'p' " + summary +
      "step_group { ved: 'g' transit {} transit_vehicle_group {} " + summary +
      "step { compact_polyline_vertex_offset: 2 step_icon {} step_cue {} lane_guidance {} building_level {} "
      "guidance_event {} " +
      summary + "} } } }");
  const auto expected = MessageFromText<TKVx_QELVDTrip>("compact_polyline_index: 3 trip_id: 'id' " + kept + "path { " +
                                                        kept + "step_group { ved: 'g' " + kept +
                                                        "step { compact_polyline_vertex_offset: 2 " + kept + "} } }");
  const auto trimmed = TKVx_DirectionsProtoUtil::trimmedResponseForResponse(response).response().directions();
  EXPECT_TRUE(trimmed.compact_polyline().empty());
  ASSERT_EQ(trimmed.trip_size(), 1);
  EXPECT_EQ(trimmed.trip(0).ShortDebugString(), expected.ShortDebugString());
}

TEST_F(MessagesTest, WordsTheOfferOfAFasterRoute) {
  auto details = MessageFromText<TKVx_QELVDTripUpdateAction::BetterRoutePromptDetails>("reroute_type: FASTER_ROUTE");
  FillTrafficReportForPrompt(details, *TripBuilder().depart("A").drive(100, 400).arrive().build(), *TownTrip().build());
  EXPECT_THAT(details.traffic_report_prompt().audio_component(0).text(), testing::HasSubstr("5 minutes"));
}

}  // namespace

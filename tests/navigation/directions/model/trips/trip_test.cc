#include "navigation/directions/model/trips/trip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/directions.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/route_state/eta_map.h"
#include "navigation/directions/model/trips/summary_records.h"
#include "navigation/directions/model/trips/trip_group.h"
#include "support/trips/trip_builder.h"

namespace {

using Notice = TKVx_DirectionsNotice;

TripBuilder TwoLegs() {
  return TripBuilder().depart("A").drive(4000).arrive("Bakery").depart("B").drive(2000).arrive("Home");
}

TEST(TripBuilder, DrawsTheLineItDescribes) {
  const auto trip = TownTrip().build();
  EXPECT_NEAR(trip->polyline->lengthInMeters(), 1000, 0.5);
  EXPECT_NEAR(BearingAlongTrip(*trip, 600), 90, 0.1);
  EXPECT_LT(TKVCoordinatesDistance(CoordinateAlongTrip(*trip, 800), trip->allSteps()[2]->coordinate), 0.5);
  EXPECT_EQ(trip->durationSeconds(), 100);
}

TEST(Trip, LinksStepsWithinEachPathOnly) {
  const auto trip = TwoLegs().build();
  const auto& steps = trip->allSteps();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0]->nextStep(), steps[1]);
  EXPECT_EQ(steps[3]->prevStep(), steps[2]);
  EXPECT_EQ(steps[1]->nextStep(), nullptr);
  EXPECT_EQ(steps[2]->prevStep(), nullptr);
}

TEST(Trip, ChainsStepsAndFindsAStepsEventAtItsManeuver) {
  using enum TKVDGuidanceEventType;
  const auto event = [](TKVDGuidanceEventType type) { return TKVDGuidanceEvent::create({.eventType = type}); };
  const std::vector<TKVDGuidanceEvent::Ptr> events = {event(kPrepare), event(kAct), event(kAct), event(kSuccess)};
  const std::vector steps = {TKVDStep::create({.guidanceEvents = events}),
                             TKVDStep::create({.guidanceEvents = {event(kPrepare)}}), TKVDStep::create({})};
  TKVDTrip::chainSteps(steps);
  EXPECT_EQ(steps[0]->nextStep(), steps[1]);
  EXPECT_EQ(steps[2]->prevStep(), steps[1]);
  EXPECT_EQ(steps[0]->prevStep(), nullptr);

  const auto trip = TwoLegs().build();
  EXPECT_EQ(trip->actEventForStep(*steps[0]), events[1]);
  EXPECT_EQ(trip->actEventForStep(*steps[1]), nullptr);
  EXPECT_EQ(trip->actEventForStep(*steps[2]), nullptr);
}

TEST(Trip, KeepsOneWaypointMoreThanPaths) {
  const auto trip = TwoLegs().build();
  const auto place = TKVDWaypoint::waypointWithPlaceID("x");
  const auto shorter = trip->tripWithDestinationWaypoints({place});
  EXPECT_EQ(shorter->paths.size(), 1u);
  EXPECT_EQ(shorter->allSteps().size(), 2u);
  EXPECT_EQ(shorter->destinationWaypoints(), std::vector{place});
  EXPECT_EQ(shorter->tripId, trip->tripId);
  EXPECT_EQ(trip->tripWithDestinationWaypoints({place, place, place})->waypoints.size(), 3u);
  EXPECT_EQ(TKVDTrip::create({})->etaMap(), nullptr);
}

TEST(Trip, CountsItsIdsAndMatchesWaypointsToPaths) {
  const int64_t first = TKVDGenerateTripId();
  EXPECT_EQ(TKVDGenerateTripId(), first + 1);

  const auto legs = TwoLegs().build();
  const auto fixed = [&](size_t pathCount, size_t waypointCount) {
    std::vector<TKVDPath::Ptr> paths(pathCount, legs->paths[0]);
    std::vector<TKVDWaypoint::Ptr> waypoints(waypointCount, legs->waypoints[0]);
    TKVDFixIncorrectPathAndWaypointCounts(paths, waypoints);
    return std::pair(paths.size(), waypoints.size());
  };
  EXPECT_EQ(fixed(3, 2), std::pair(1ul, 2ul));
  EXPECT_EQ(fixed(2, 4), std::pair(2ul, 3ul));
  EXPECT_EQ(fixed(2, 3), std::pair(2ul, 3ul));
  const auto noPaths = TKVDTrip::create({.waypoints = legs->waypoints});
  EXPECT_EQ(noPaths->waypoints.size(), 3u) << "without paths the waypoints stay";
  EXPECT_TRUE(noPaths->allSteps().empty() && noPaths->allStepGroups().empty());
}

TEST(Trip, ListsTheStepsGroupsEndsAndDurationsOfAllItsLegs) {
  const auto trip = TwoLegs().build();
  ASSERT_EQ(trip->paths.size(), 2u);
  std::vector<TKVDStep::Ptr> steps = trip->paths[0]->steps;
  steps.insert(steps.end(), trip->paths[1]->steps.begin(), trip->paths[1]->steps.end());
  EXPECT_EQ(trip->allSteps(), steps);
  EXPECT_EQ(trip->allStepsToNextDestination(), trip->paths[0]->steps);
  std::vector<TKVDStepGroup::Ptr> groups = trip->paths[0]->stepGroups;
  groups.insert(groups.end(), trip->paths[1]->stepGroups.begin(), trip->paths[1]->stepGroups.end());
  EXPECT_EQ(trip->allStepGroups(), groups);
  EXPECT_EQ(trip->fromWaypoint(), trip->waypoints.front());
  EXPECT_EQ(trip->toWaypoint(), trip->waypoints.back());
  EXPECT_EQ(trip->destinationWaypoints(), (std::vector{trip->waypoints[1], trip->waypoints[2]}));
  EXPECT_EQ(trip->fromCoordinate(), trip->paths[0]->fromCoordinate());
  EXPECT_EQ(trip->toCoordinate(), trip->paths[1]->toCoordinate());
  EXPECT_NE(trip->fromCoordinate(), trip->toCoordinate());
  EXPECT_THAT(trip->description(), testing::EndsWith(": [from:" + trip->fromWaypoint()->description() + " to:" +
                                                     trip->toWaypoint()->description() + " reconstructed:NO]"));

  for (const auto& [traffic, freeFlow, seconds] : {std::tuple(0, 600, 600), {700, 600, 700}}) {
    EXPECT_EQ(
        TKVDTrip::create({{.durationFreeFlowSeconds = freeFlow, .durationTrafficSeconds = traffic}})->durationSeconds(),
        seconds);
  }
  EXPECT_TRUE(TKVDTrip::create({{.delayCategory = TKVDDelayCategory::kUnrated}})->hasTrafficData());
  EXPECT_FALSE(TKVDTrip::create({{.delayCategory = TKVDDelayCategory::kUnknown}})->hasTrafficData());
}

TEST(Trip, SuppressesIndeterminateLinesAsTheFirstOverrideOfAWaypointSays) {
  const auto overrideOf = [](const char* text) {
    return ShareMessage(MessageFromText<TKVx_QELVDTrip_WaypointRenderOverride>(text));
  };
  const auto trip =
      TownTrip()
          .edit([&](TKVDTripValues& v) {
            v.waypointRenderOverrides = {overrideOf("waypoint_index: 1 suppress_indeterminate_polylines: true"),
                                         overrideOf("waypoint_index: 1 suppress_indeterminate_polylines: false"),
                                         overrideOf("waypoint_index: 2 suppress_indeterminate_polylines: false")};
          })
          .build();
  EXPECT_TRUE(trip->shouldSuppressIndeterminatePolylinesForWaypointIndex(1));
  EXPECT_FALSE(trip->shouldSuppressIndeterminatePolylinesForWaypointIndex(2));
  EXPECT_FALSE(trip->shouldSuppressIndeterminatePolylinesForWaypointIndex(0));
}

TEST(Trip, TrafficGoesStaleAfterItsExpiry) {
  const auto trip = TownTrip().build()->tripWithUpdatedTime(1000);
  EXPECT_FALSE(trip->isStaleForTrafficAtTime(61000, 60));
  EXPECT_TRUE(trip->isStaleForTrafficAtTime(61001, 60));
  const auto blind = TownTrip().edit([](auto& v) { v.delayCategory = TKVDDelayCategory::kUnknown; }).build();
  EXPECT_FALSE(blind->isStaleForTrafficAtTime(1'000'000, 60));
}

TKVDTrip::Ptr JammedLastLeg() {
  return TripBuilder()
      .depart("B")
      .drive(2000)
      .arrive("Home")
      .edit([](TKVDTripValues& v) {
        v.paths[0] = v.paths[0]->pathWithDelayCategory(TKVDDelayCategory::kHeavy);
        v.durationTrafficSeconds = 700;
        v.lastUpdateTimeMs = 5;
        v.dominantNotice = Notice::create({.jamStretch = {{50, 20}}});
        v.routeFixtureNotices = {Notice::create({.routeFixtureMetersAhead = 30})};
        v.trafficReportPrompt = ShareMessage(MessageFromText<TKVx_QELVDTrafficReportPrompt>(
            "camera_hints { route_portion_of_current_trip { along_the_route_offset_meters: 10 } }"));
        v.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(
            "speed_reading {} speed_reading { offset_meters: 1900 elapsed_time_seconds: 700 } "
            "on_route_traffic_trend_notice { headline: 'Worsening' }"));
      })
      .build();
}

/// Two legs whose first path is `firstPathMeters` long, with traffic readings starting `offset` metres along.
TKVDTrip::Ptr TwoLegsWithTraffic(double firstPathMeters, double offset, const char* readings) {
  return TwoLegs()
      .edit([&](TKVDTripValues& v) {
        TKVDPath first = *v.paths[0];
        first.distanceMeters = firstPathMeters;
        v.paths[0] = TKVDPath::create(first);
        v.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(readings));
        v.trafficDataOffset = offset;
      })
      .build();
}

TEST(Trip, TimesTrafficFromThePathItBeginsIn) {
  const auto firstVertexTimed = [](double offset) {
    // The paths' own lengths decide, so the first is longer than drawn.
    const auto trip = TwoLegsWithTraffic(5000, offset,
                                         "speed_reading { speed_category: NORMAL } "
                                         "speed_reading { offset_meters: 100 elapsed_time_seconds: 20 "
                                         "speed_category: NORMAL }");
    EXPECT_EQ(trip->etaMap()->lastObject().vertexIndex, 2);
    return trip->etaMap()->firstObject().vertexIndex;
  };
  EXPECT_EQ(firstVertexTimed(4999), 0);
  EXPECT_EQ(firstVertexTimed(5000), 1);
  EXPECT_EQ(firstVertexTimed(9000), 1);
}

TEST(Trip, TimesTrafficThatBeginsOnALegFromItsFirstVertex) {
  // The second leg's first vertex lies a little past 4000 m of line. Its path begins at 4000 m, or earlier when the
  // first path's length is short of the line's.
  for (const auto& [firstPathMeters, offset] : {std::pair{4000, 4000}, {3990, 3995}}) {
    const auto trip = TwoLegsWithTraffic(firstPathMeters, offset,
                                         "speed_reading { speed_category: NORMAL } "
                                         "speed_reading { offset_meters: 1000 elapsed_time_seconds: 300 "
                                         "speed_category: SLOW }");
    ASSERT_GT(trip->polyline->metersAlongPolylineToVertexIndex(1), 4000);
    EXPECT_EQ(trip->etaMap()->firstObject().vertexIndex, 1) << offset;
    EXPECT_EQ(trip->etaMap()->firstObject().eta, 300) << offset;
  }
}

TEST(Trip, ClearsItsTrafficButKeepsARating) {
  const auto trip = JammedLastLeg()->tripWithUpdatedTime(1)->tripWithUpdatedExtensions({{"k", "v"}})->values();
  TKVDTripValues values = trip;
  values.durationFreeFlowSeconds = 600;
  values.durationConfidenceInterval = "10-12 min";
  values.pessimisticArrivalTime = values.pessimisticTimeToLeave = 9;
  values.trafficDataOffset = 30;
  values.ferrowDirectionsResponseBytes = std::make_shared<std::string>("bytes");
  const auto cleared = TKVDTrip::create(values)->tripByClearingTrafficData();
  EXPECT_EQ(cleared->durationSeconds(), 600);
  EXPECT_FALSE(cleared->durationConfidenceInterval);
  EXPECT_EQ(std::tuple(cleared->pessimisticArrivalTime, cleared->pessimisticTimeToLeave), std::tuple(0, 0));
  EXPECT_FALSE(cleared->trafficData || cleared->trafficReportPrompt || cleared->ferrowDirectionsResponseBytes);
  EXPECT_EQ(cleared->trafficDataOffset, 0);
  EXPECT_EQ(cleared->delayCategory, TKVDDelayCategory::kUnrated);
  EXPECT_TRUE(cleared->hasTrafficData());
  EXPECT_EQ(cleared->lastUpdateTimeMs, 1);
  EXPECT_EQ(cleared->extensions, (foundation::Value::Dictionary{{"k", "v"}}));
}

TEST(Trip, MergesAnUpdateAtTheDistanceDriven) {
  const auto trip = TwoLegs().edit([](TKVDTripValues& v) { v.isInitialRequest = true; }).build();
  const auto update = JammedLastLeg();
  const auto merged = trip->tripWithTrafficFromTrip(*update, 1, 3990, "ei", "log");
  EXPECT_EQ(merged->trafficDataOffset, 4000);
  EXPECT_EQ(merged->tripUpdateTokenStartingOffset, 4000);
  EXPECT_EQ(merged->dominantNotice->jamStretch->offsetMeters, 4050);
  EXPECT_EQ(merged->routeFixtureNotices[0]->routeFixtureMetersAhead, 4020);
  EXPECT_EQ(merged->trafficReportPrompt->camera_hints().route_portion_of_current_trip().along_the_route_offset_meters(),
            4010);
  EXPECT_EQ(merged->durationSeconds(), 700);
  EXPECT_EQ(merged->lastUpdateTimeMs, 5);
  EXPECT_EQ(merged->onRouteTrafficTrendNotice()->headline, "Worsening");
  EXPECT_EQ(merged->polyline, trip->polyline);
  EXPECT_EQ(merged->tripId, trip->tripId);
  EXPECT_EQ(merged->paths[0], trip->paths[0]);
  EXPECT_EQ(merged->paths[1]->delayCategory, TKVDDelayCategory::kHeavy);
  EXPECT_EQ(merged->allSteps(), trip->allSteps());
  EXPECT_EQ(update->dominantNotice->jamStretch->offsetMeters, 50);
  EXPECT_TRUE(merged->isReconstructedFromTripUpdateToken);
  EXPECT_FALSE(merged->isInitialRequest);
  EXPECT_EQ(std::tuple(merged->ei, merged->tripIdForLogging), std::tuple("ei", "log"));
  EXPECT_THAT(merged->description(), testing::EndsWith(" reconstructed:YES]"));
  EXPECT_EQ(update->tripWithTrafficFromTrip(*trip, 0, 0, {}, {})->trafficDataOffset, 0)
      << "an update longer than the route was driven nowhere";

  const auto cleared = merged->tripByClearingTrafficData();
  EXPECT_EQ(cleared->durationSeconds(), 200);
  EXPECT_EQ(cleared->onRouteTrafficTrendNotice(), nullptr);
}

TEST(Trip, KeepsItsTimeWhenAnUpdateKnowsNoTraffic) {
  const auto trip = TwoLegs().build()->tripWithUpdatedTime(3);
  auto blind = JammedLastLeg()->values();
  auto rated = blind;
  blind.delayCategory = TKVDDelayCategory::kUnknown;
  rated.trafficData.reset();
  EXPECT_EQ(trip->tripWithTrafficFromTrip(*TKVDTrip::create(blind), 1, 0, {}, {})->lastUpdateTimeMs, 3);
  EXPECT_EQ(trip->tripWithTrafficFromTrip(*TKVDTrip::create(rated), 1, 0, {}, {})->lastUpdateTimeMs, 5);
}

TEST(Trip, MergesAnUpdateThatDoesNotLineUp) {
  const auto trip = TownTrip().build();
  const auto merged = trip->tripWithTrafficFromTrip(*JammedLastLeg(), 1, 0, {}, {});
  EXPECT_EQ(merged->trafficDataOffset, 0);
  EXPECT_EQ(merged->paths, trip->paths);
  const auto legs = TwoLegs().build();
  EXPECT_EQ(legs->tripWithTrafficFromTrip(*JammedLastLeg(), 0, 0, {}, {})->paths, legs->paths)
      << "one path cannot update two";
}

TEST(Trip, GivesItsTrendNoticeTheTripsTravelMode) {
  const auto trip = TownTrip()
                        .edit([](TKVDTripValues& v) {
                          v.travelMode = XEJTravelMode::kWalking;
                          v.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(
                              "on_route_traffic_trend_notice { headline: 'Worsening' chrome_icon { id: 'jam' } }"));
                        })
                        .build();
  ASSERT_TRUE(trip->onRouteTrafficTrendNotice() && trip->onRouteTrafficTrendNotice()->calloutIcon);
  EXPECT_EQ(trip->onRouteTrafficTrendNotice()->calloutIcon->travelMode(), XEJTravelMode::kWalking);
}

TEST(Trip, ReturnsFromAnArchiveWithItsLinksAndCues) {
  const auto trip =
      TownTrip()
          .edit([](TKVDTripValues& v) {
            v.trafficData = JammedLastLeg()->trafficData;
            v.options.avoidTolls = true;
            v.notices = {Notice::create(Notice::withProto(
                MessageFromText<TKVx_QELVDNotice>("main_title { type: 2 text_box { text: 'Toll' } }"), nullptr, {}))};
            v.parkingDetails.setParkingDetails({{TKVDWaypoint::waypointWithPlaceID("garage"), TownTrip().build()}},
                                               v.waypoints[1]);
            v.travelMode = XEJTravelMode::kWalking;
            v.summary = "Via Mill Lane";
            v.durationFreeFlowSeconds = 90;
            v.delayCategory = TKVDDelayCategory::kHeavy;
            v.dominantNotice = Notice::create({.headline = "Jam"});
            v.routeFixtureNotices = {Notice::create({.routeFixtureMetersAhead = 30})};
            v.landmarks = {{.name = "Tower"}};
            v.incidents = {{.incidentID = 7}};
            v.extensions = {{"k", "v"}};
            v.lastUpdateTimeMs = 5;
            v.tripUpdateToken = "update";
            v.rerouteToken = "reroute";
            v.tripId = 42;
            v.ei = "ei";
          })
          .build();
  TKVDRegisterArchiveClasses();
  const auto restored = foundation::UnarchiveObject<TKVDTrip::Ptr>(foundation::ArchiveObject(trip));
  ASSERT_TRUE(restored.ok()) << restored.status();
  const TKVDTrip& copy = **restored;
  const auto& steps = copy.allSteps();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1]->nextStep(), steps[2]);
  EXPECT_EQ(steps[1]->guidanceEvents[0]->step(), steps[1]);
  EXPECT_EQ(steps[1]->parentStepGroup()->lastStep(), steps[3]);
  EXPECT_EQ(steps[1]->cueMap().primaryCue()->name, "Mill Lane");
  EXPECT_EQ(steps[1]->cueAt(steps[1]->text().length() - 1), steps[1]->cueMap().primaryCue());
  EXPECT_EQ(steps[1]->stepProto->turn_side(), TKVx_QELVDSide::RIGHT);
  EXPECT_EQ(*copy.polyline, *trip->polyline);
  EXPECT_EQ(copy.options, trip->options);
  EXPECT_EQ(copy.parkingDetails, trip->parkingDetails);
  EXPECT_EQ(copy.notices[0]->titleWithBulletSeparator(false).string(), "Toll");
  EXPECT_EQ(copy.onRouteTrafficTrendNotice()->headline, "Worsening");
  EXPECT_NE(copy.etaMap(), nullptr);
  EXPECT_EQ(copy.waypoints.size(), trip->waypoints.size());
  EXPECT_EQ(copy.travelMode, XEJTravelMode::kWalking);
  EXPECT_EQ(copy.summary, "Via Mill Lane");
  EXPECT_EQ(copy.durationFreeFlowSeconds, 90);
  EXPECT_EQ(copy.delayCategory, TKVDDelayCategory::kHeavy);
  ASSERT_TRUE(copy.dominantNotice && copy.trafficData);
  EXPECT_EQ(copy.dominantNotice->headline, "Jam");
  ASSERT_EQ(copy.routeFixtureNotices.size(), 1u);
  EXPECT_EQ(copy.routeFixtureNotices[0]->routeFixtureMetersAhead, 30);
  EXPECT_EQ(copy.landmarks, trip->landmarks);
  EXPECT_EQ(copy.incidents, trip->incidents);
  EXPECT_EQ(copy.extensions, trip->extensions);
  EXPECT_EQ(copy.lastUpdateTimeMs, 5);
  EXPECT_EQ(std::tuple(copy.tripUpdateToken, copy.rerouteToken), std::tuple("update", "reroute"));
  EXPECT_EQ(std::tuple(copy.tripId, copy.ei), std::tuple(42, "ei"));
}

/// What an older version wrote.
struct OldTrip {
  std::string summary = "A9";
  void fields(foundation::Archive& archive) { archive("summary", summary); }
};

TEST(Trip, IsReadUnderItsOlderName) {
  TKVDRegisterArchiveClasses();
  // The name is taken already, so this changes only what is written.
  foundation::RegisterArchiveClass<OldTrip>("RouteDescription");
  const auto restored =
      foundation::UnarchiveObject<TKVDTrip::Ptr>(foundation::ArchiveObject(std::make_shared<OldTrip>()));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ((*restored)->summary, "A9");
}

TEST(Trip, RejectsAnArchiveWithAMissingStep) {
  const auto path = TKVDPath::create({.steps = {nullptr}});
  EXPECT_FALSE(foundation::UnarchiveObject<TKVDPath::Ptr>(foundation::ArchiveObject(path)).ok());
}

TEST(TripGroup, SkipsReferencesThatLeadNowhere) {
  const std::vector trips = {TownTrip().build(), TownTrip().build()};
  const auto message = MessageFromText<TKVx_QELVDTripGroup>(
      "trip_reference [{ trip_index: 1 }, { trip_index: 2 }, { trip_index: -1 }, { trip_index: 0 }]");
  EXPECT_EQ(TKVDTripGroup::withProto(message, trips).routes, (std::vector{trips[1], trips[0]}));
  const auto named = TKVDTripGroup::withProto(
      MessageFromText<TKVx_QELVDTripGroup>("headline: 'Fastest' ved: 'g' trip_reference { trip_index: 0 }"), trips);
  EXPECT_EQ(std::tuple(named.headline, named.ved), std::tuple("Fastest", "g"));

  TKVDRegisterArchiveClasses();
  const auto restored = foundation::UnarchiveObject<TKVDTripGroup>(foundation::ArchiveObject(named));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(std::tuple(restored->headline, restored->ved), std::tuple("Fastest", "g"));
  EXPECT_EQ(restored->routes.size(), 1u);
}

TEST(SummaryTab, ShowsADurationOnlyWhenThereIsOne) {
  const auto text = [](const char* tab) {
    return TKVDDirectionsSummaryTab::withProto(MessageFromText<TKVx_QELVDDirectionsTab>(tab), nullptr).durationText();
  };
  EXPECT_EQ(text("duration { seconds: 600 }"), "10 min");
  EXPECT_EQ(text("duration { seconds: 600 } disabled: true"), "—");
  EXPECT_EQ(text(""), "—");
  EXPECT_NE(text("id { travel_mode: WALK } duration { seconds: 22800 }"), text("duration { seconds: 22800 }"))
      << "a long walk is told in whole hours";
}

}  // namespace

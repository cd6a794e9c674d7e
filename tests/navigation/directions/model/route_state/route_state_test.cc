#include "navigation/directions/model/route_state/route_state.h"

#include <thread>

#include <gmock/gmock.h>

#include "platform/foundation/archive.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;

TKVDTrip::Ptr TripWithLegs(int legs) {
  TripBuilder builder;
  for (int leg = 0; leg < legs; ++leg) builder.depart("High Street").drive(500).arrive("Stop " + std::to_string(leg));
  return builder.build();
}

class RouteState : public testing::Test {
 protected:
  const TKVDTrip::Ptr three = TripWithLegs(3);
  const TKVDTrip::Ptr two = TripWithLegs(2);
  const TKVx_RouteState::Ptr state = TKVx_RouteState::stateWithRoutes({three, two}, 1, {1, 0});
};

TEST_F(RouteState, SelectsTheFirstPathOfEachRouteOrNone) {
  const auto none = TKVx_RouteState::stateWithRoutes({});
  EXPECT_EQ(none->selectedRouteIndex(), -1);
  EXPECT_THAT(none->selectedPathIndices(), testing::IsEmpty());
  EXPECT_EQ(none->selectedRoute(), nullptr);
  EXPECT_EQ(none->selectedPathIndexOfSelectedRoute(), -1);
  EXPECT_EQ(none->selectedPathIndexOfRoute(three), RouteSelection::kNotFound);

  EXPECT_THAT(TKVx_RouteState::stateWithRoutes({three, two}, -1)->selectedPathIndices(), ElementsAre(-1, -1));
  EXPECT_THAT(TKVx_RouteState::stateWithRoutes({three, two, three}, 2)->selectedPathIndices(), ElementsAre(0, 0, 0));
  EXPECT_EQ(state->selectedPathIndexOfRoute(nullptr), RouteSelection::kNotFound);
  EXPECT_EQ(state->selectedPathIndexOfRoute(TripWithLegs(1)), -1) << "a route of another state";
  EXPECT_EQ(state->selectedPathIndexOfRoute(three), 1);

  EXPECT_EQ(state->stateWithSelectedRouteIndex(1), state);
  EXPECT_EQ(state->stateWithSelectedRouteIndex(2), nullptr);
  EXPECT_EQ(state->stateWithSelectedRouteIndex(-1)->selectedRoute(), nullptr);
  EXPECT_EQ(state->stateBySelectingRoute(TripWithLegs(1)), nullptr);

  TKVx_MutableRouteState picked(*state);
  picked.setSelectedRouteIndex(5);
  picked.setSelectedPathIndices({0, 0});
  EXPECT_EQ(*picked.copy(), *state) << "invalid choices are ignored";
  picked.setSelectedPathIndex(0, two);
  EXPECT_THAT(picked.selectedPathIndices(), ElementsAre(1, 0));
  picked.setSelectedPathIndex(1, two);
  EXPECT_THAT(picked.selectedPathIndices(), ElementsAre(1, 1));
}

TEST_F(RouteState, RoutesAdvanceTogetherUntilTheLastPath) {
  EXPECT_EQ(state->stateWithSelectedPathIndices({1, 0}), state);
  for (const RouteSelection::PathIndices& invalid :
       std::vector<RouteSelection::PathIndices>{{0, 0}, {3, 2}, {1}, {-1, -2}}) {
    EXPECT_EQ(state->stateWithSelectedPathIndices(invalid), nullptr);
  }
  const auto next = state->stateForNextWaypointInTrip();
  EXPECT_THAT(next->selectedPathIndices(), ElementsAre(2, 1));
  EXPECT_THAT(next->remainingWaypoints(), ElementsAre(two->toWaypoint()));
  EXPECT_EQ(next->stateForNextWaypointInTrip(), nullptr);
}

/// A route without paths or a polyline, such as a directions answer that could not be read whole.
TKVDTrip::Ptr Pathless() {
  return TripBuilder()
      .depart("Quay")
      .drive(200)
      .arrive()
      .edit([](TKVDTripValues& values) {
        values.paths.clear();
        values.polyline = nullptr;
      })
      .build();
}

TEST_F(RouteState, ARouteWithoutPathsImposesNoPathIndex) {
  const TKVDTrip::Ptr pathless = Pathless();
  ASSERT_TRUE(pathless->paths.empty());
  const auto mixed = TKVx_RouteState::stateWithRoutes({three, pathless}, 0, {1, -1});
  EXPECT_THAT(mixed->stateWithSelectedPathIndices({2, 5})->selectedPathIndices(), ElementsAre(2, 5));
  EXPECT_EQ(TKVx_RouteState::stateWithRoutes({pathless}, 0, {0})->stateWithSelectedPathIndices({}), nullptr)
      << "one entry for each route, even without paths";
  EXPECT_TRUE(TKVx_RouteState::stateWithRoutes({})->areValidSelectedPathIndices({}));
  EXPECT_THAT(mixed->stateBySelectingNextPathIndices()->selectedPathIndices(), ElementsAre(2, -1));

  EXPECT_FALSE(mixed->allRoutesHavePolylines());
  EXPECT_TRUE(state->allRoutesHavePolylines());
  EXPECT_TRUE(TKVx_RouteState::stateWithRoutes({})->allRoutesHavePolylines());
  const auto drawable = mixed->stateByRemovingPathlessRoutes();
  EXPECT_THAT(drawable->routes(), ElementsAre(three));
  EXPECT_EQ(drawable->selectedRouteIndex(), 0);
  EXPECT_THAT(drawable->selectedPathIndices(), ElementsAre(1));
  EXPECT_EQ(state->stateByRemovingPathlessRoutes(), state);
}

TEST_F(RouteState, StaysOnTheLastPathWhenNoRouteIsSelected) {
  const auto last = TKVx_RouteState::stateWithRoutes({three, two}, -1, {2, 1});
  EXPECT_EQ(last->stateBySelectingNextPathIndices(), last);
  const auto beyond = TKVx_RouteState::stateWithRoutes({two}, 0, {2});
  EXPECT_EQ(beyond->selectedPathOfSelectedRoute(), nullptr);
  EXPECT_EQ(beyond->interpolatorForSelectedRoute(), nullptr);
}

TEST_F(RouteState, InterpolatesOverTheSelectedPathsOwnTimeDistanceAndTheTripsSteps) {
  const auto middleLeg = state->interpolatorForRouteAtIndex(0);
  EXPECT_EQ(middleLeg->duration(), three->paths[1]->durationSeconds());
  EXPECT_EQ(middleLeg->distance(), three->paths[1]->distanceMeters);
  EXPECT_LT(middleLeg->distance(), three->distanceMeters);
  EXPECT_EQ(middleLeg->lastStepNotExceedingPolylineVertexIndex(three->polyline->numberOfVertices()),
            three->allSteps().back());
}

TEST_F(RouteState, TellsWhetherAnotherStateDrawsTheSameLinesWithTheSameSelection) {
  const TKVDTrip::Ptr threeAgain = TKVDTrip::create(three->values());
  const struct {
    TKVx_RouteState::Ptr other;
    bool same;
  } cases[] = {
      {TKVx_RouteState::stateWithRoutes({threeAgain, two}, 1, {1, 0}), true},
      {TKVx_RouteState::stateWithRoutes({threeAgain, two}, 0, {1, 0}), false},
      {TKVx_RouteState::stateWithRoutes({threeAgain, two}, 1, {2, 1}), false},
      {TKVx_RouteState::stateWithRoutes({TripWithLegs(3), two}, 1, {1, 0}), false},
      {TKVx_RouteState::stateWithRoutes({threeAgain, two, two}, 1, {1, 0}), false},
  };
  for (const auto& [other, same] : cases) {
    EXPECT_EQ(state->arePolylinesAndSelectionEqualTo(*other), same) << other->tripIdsString();
  }
}

TEST_F(RouteState, StarsTheSelectedTripId) {
  RouteSelection::Routes routes;
  for (const int64_t id : {7, 8, 9}) {
    TKVDTripValues values = three->values();
    values.tripId = id;
    routes.push_back(TKVDTrip::create(values));
  }
  EXPECT_EQ(TKVx_RouteState::stateWithRoutes(routes, 1)->tripIdsString(), "7, *8, 9");
  EXPECT_EQ(TKVx_RouteState::stateWithRoutes(routes, -1)->tripIdsString(), "7, 8, 9");
}

TEST_F(RouteState, NewRoutesClearTheSelection) {
  TKVx_MutableRouteState changed = state->mutableCopy();
  changed.setSelectedPathIndex(0, TripWithLegs(2));
  EXPECT_EQ(*changed.copy(), *state) << "a route of another state";
  changed.setRoutes({two, three});
  EXPECT_EQ(changed.selectedRouteIndex(), -1);
  EXPECT_THAT(changed.selectedPathIndices(), ElementsAre(-1, -1));
}

TEST_F(RouteState, EndsWithTheWalkFromTheParking) {
  TKVDTripValues values = TripWithLegs(1)->values();
  values.parkingDetails.setParkingDetails(TKVDWaypointParkingDetails{.walkingRoute = two}, values.waypoints.back());
  const auto parked = TKVx_RouteState::stateWithRoute(TKVDTrip::create(values));
  EXPECT_EQ(parked->remainingWaypointsAndParkingCount(), 2);
  EXPECT_EQ(parked->stateForNextWaypointInTrip()->selectedRoute(), two);

  TKVDTripValues twoLegs = three->values();
  twoLegs.parkingDetails.setParkingDetails(TKVDWaypointParkingDetails{.walkingRoute = two}, twoLegs.waypoints[1]);
  const auto onTheWay = TKVx_RouteState::stateWithRoute(TKVDTrip::create(twoLegs))->stateForNextWaypointInTrip();
  EXPECT_THAT(onTheWay->selectedPathIndices(), ElementsAre(1)) << "parking before the last stop is driven past";
}

TEST_F(RouteState, TheSelectionFollowsItsRoute) {
  const auto keep = [&](const TKVDTrip::Ptr& kept) {
    return state->stateWithRoutesPassingTest([&](const auto& route) { return route == kept; });
  };
  EXPECT_EQ(*keep(two), *TKVx_RouteState::stateWithRoute(two));
  EXPECT_EQ(keep(three)->selectedRoute(), nullptr);
  EXPECT_THAT(keep(three)->selectedPathIndices(), ElementsAre(1));
  EXPECT_EQ(state->stateWithRoutesPassingTest([](const auto&) { return true; }), state);
  EXPECT_EQ(state->stateWithRoutesPassingTest([&](const auto& route) { return route != two; }, false)->selectedRoute(),
            nullptr);
  EXPECT_EQ(keep(three)->remainingWaypointsCount(), 0);
  EXPECT_EQ(keep(three)->stateBySelectingRoute(two), nullptr);

  const RouteSelection::Routes updated = {TripWithLegs(2), three->tripWithUpdatedTime(5)};
  TKVx_MutableRouteState pruned;
  pruned.setRoutes(updated);
  pruned.setSelectedPathIndices(state->selectedPathIndicesForRoutes(updated));
  pruned.setSelectedRouteIndex(1);
  pruned.setSelectedRouteIndex(2);
  EXPECT_EQ(pruned.copy()->selectedPathOfSelectedRoute(), three->paths[1]);
}

TEST_F(RouteState, RestoresTheSourcesOfTheRemainingWaypoints) {
  TKVDSearch search;
  search.waypoints = two->destinationWaypoints();
  EXPECT_EQ(state->stateWithOriginalWaypointSourceFromSearch(&search), state);
  search.waypoints[0] = TKVDWaypoint::create({.source = TKVDWaypointSource::kHome});
  const auto restored = state->stateWithOriginalWaypointSourceFromSearch(&search);
  EXPECT_EQ((*restored)[0]->waypoints[2]->source, TKVDWaypointSource::kHome);
  EXPECT_EQ((*restored)[1]->waypoints[1]->source, TKVDWaypointSource::kHome);
  EXPECT_TRUE(restored->arePolylinesAndSelectionEqualTo(*state));
  search.waypoints.pop_back();
  EXPECT_EQ(state->stateWithOriginalWaypointSourceFromSearch(&search), state);

  search.waypoints = {TKVDWaypoint::create({.source = TKVDWaypointSource::kHome}), three->waypoints.back()};
  const auto apart = TKVx_RouteState::stateWithRoutes({three, two}, 0, {1, 1});
  EXPECT_EQ(apart->stateWithOriginalWaypointSourceFromSearch(&search), apart)
      << "the second route has one waypoint left, so the search answers neither";
  search.waypoints.push_back(three->waypoints.back());
  const auto unstarted = TKVx_RouteState::stateWithRoutes({two}, -1);
  EXPECT_EQ(unstarted->stateWithOriginalWaypointSourceFromSearch(&search), unstarted)
      << "no path is driven, so no waypoint is known to remain";
}

TEST_F(RouteState, InterpolatesTheSelectedPathAloneAlsoAfterArchiving) {
  const auto decoded = foundation::UnarchiveObject<TKVx_RouteState::Ptr>(foundation::ArchiveObject(state)).value();
  EXPECT_EQ(decoded->tripIdsString(), state->tripIdsString());
  const auto middleLeg = decoded->interpolatorForRouteAtIndex(0);
  EXPECT_EQ(decoded->interpolatorForRouteAtIndex(0), middleLeg);
  EXPECT_NEAR(middleLeg->startOffsetMeters(), 500, 1);
  EXPECT_EQ(middleLeg->interpolatedETAForMeters(0), 50);
  EXPECT_NEAR(middleLeg->getInterpolatedValuesForETA(60).point.latitude(), CoordinateAlongTrip(*three, 500).latitude,
              1e-6);
  EXPECT_EQ(decoded->interpolatorForRouteAtIndex(2), nullptr);
  EXPECT_EQ(TKVx_RouteState::stateWithRoutes({two}, -1)->interpolatorForRouteAtIndex(0), nullptr);

  const auto missingRoute = TKVx_RouteState::stateWithRoutes({three, nullptr}, 0, {0, 0});
  EXPECT_FALSE(foundation::UnarchiveObject<TKVx_RouteState::Ptr>(foundation::ArchiveObject(missingRoute)).ok());
}

TEST_F(RouteState, EqualsAStateOfTheSameTripsInTheSameOrder) {
  EXPECT_EQ(*TKVx_RouteState::stateWithRoutes({three, two}, 1, {1, 0}), *state);
  EXPECT_EQ(TKVx_RouteState::stateWithRoutes({three, two}, 1, {1, 0})->hash(), state->hash());
  EXPECT_NE(*TKVx_RouteState::stateWithRoutes({two, three}, 0, {0, 1}), *state);

  TKVDTripValues sameLine = three->values();
  sameLine.polyline = TKVPolyline2D::create(three->polyline->vertices());
  EXPECT_THAT(state->selectedPathIndicesForRoutes({TKVDTrip::create(sameLine), three}), ElementsAre(0, 1));
}

TEST_F(RouteState, ThreadsAskingAtOnceGetOneInterpolator) {
  const auto fresh = TKVx_RouteState::stateWithRoutes({three, two}, 1, {1, 0});
  TKVx_RouteInterpolator::Ptr first, second;
  std::thread other([&] { first = fresh->interpolatorForRouteAtIndex(1); });
  second = fresh->interpolatorForRouteAtIndex(1);
  other.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
}

}  // namespace

#include "navigation/guidance/guidance_state.h"

#include <gmock/gmock.h>

#include "navigation/guidance/route_helpers.h"
#include "support/trips/trip_builder.h"

namespace {

TEST(GuidanceState, ReadsAsEmptyWithoutASelectedRoute) {
  const auto trip = TownTrip().build();
  const TKVNavMutableGuidanceState fields{.currentStep = trip->allSteps()[1],
                                          .metersFromStartForAllRoutes = {120},
                                          .metersToNextStep = 380,
                                          .metersRemaining = 880,
                                          .secondsRemaining = 90,
                                          .delayCategory = TKVDDelayCategory::kHeavy,
                                          .onRoute = true,
                                          .segmentIndicesForAllRoutes = {2}};
  for (const bool selected : {true, false}) {
    TKVNavMutableGuidanceState values = fields;
    values.routeState = selected ? TKVx_RouteState::stateWithRoute(trip) : nullptr;
    const auto state = values.copy();
    EXPECT_EQ(state->hasRoute(), selected);
    EXPECT_EQ(state->metersFromStart(), selected ? 120 : -1);
    EXPECT_EQ(state->currentSegmentIndex(), selected ? 2 : -1);
    EXPECT_EQ(state->currentStep(), selected ? trip->allSteps()[1] : nullptr);
    EXPECT_EQ(state->metersToNextStep(), selected ? 380 : -1);
    EXPECT_EQ(state->metersRemaining(), selected ? 880 : -1);
    EXPECT_EQ(state->secondsRemaining(), selected ? 90 : -1);
    EXPECT_EQ(state->delayCategory(), selected ? TKVDDelayCategory::kHeavy : TKVDDelayCategory::kUnrated);
    EXPECT_EQ(state->isOnRoute(), selected);
    EXPECT_EQ(state->currentStepIndex(), 1) << "the step kept, route or not";
  }
}

TEST(GuidanceState, ReadsThePlaceOnTheSelectedRoute) {
  const auto first = TownTrip().build(), second = TownTrip().build();
  const auto state = TKVNavMutableGuidanceState{.routeState = TKVx_RouteState::stateWithRoutes({first, second}, 1),
                                                .metersFromStartForAllRoutes = {120, 340},
                                                .segmentIndicesForAllRoutes = {2, 5}}
                         .copy();
  EXPECT_EQ(state->metersFromStart(), 340);
  EXPECT_EQ(state->currentSegmentIndex(), 5);
}

TEST(GuidanceState, IsTheEmptyStateForARouteWithoutALine) {
  const auto lineless = TownTrip().edit([](TKVDTripValues& values) { values.polyline = nullptr; }).build();
  const auto state =
      TKVNavMutableGuidanceState{.routeState = TKVx_RouteState::stateWithRoute(lineless), .metersRemaining = 5}.copy();
  EXPECT_EQ(state, TKVNavGuidanceState::emptyNavGuidanceState());
  const auto unselected = TKVx_RouteState::stateWithRoutes({TownTrip().build()}, TKVx_RouteState::kNone);
  EXPECT_EQ(TKVNavMutableGuidanceState{.routeState = unselected}.copy(), TKVNavGuidanceState::emptyNavGuidanceState());

  const auto& empty = *TKVNavGuidanceState::emptyNavGuidanceState();
  EXPECT_EQ(*empty.mutableCopy().copy(), empty);
  EXPECT_EQ(empty.currentGuidanceIndex(), -1);
  EXPECT_EQ(empty.currentRoadName(), "");
  EXPECT_EQ(empty.stringValue(), "[curStep:-1]");
  EXPECT_THAT(empty.description(), testing::MatchesRegex(R"(TKVNavGuidanceState 0x[0-9a-f]+: \[curStep:-1\])"));
}

TEST(DestinationWaypointToDisplay, IsWhereTheCarIsParkedWhenThereIsParking) {
  const TKVDWaypoint::Ptr parking = TKVDWaypoint::create({.coordinate = {48.01, 11.01}});
  for (const bool parks : {false, true}) {
    const auto trip = TownTrip()
                          .edit([&](TKVDTripValues& values) {
                            if (parks) values.parkingDetails.setParkingDetails({{parking}}, values.waypoints.back());
                          })
                          .build();
    EXPECT_EQ(TKVNSelectedDestinationWaypointToDisplay(TKVx_RouteState::stateWithRoute(trip)),
              parks ? parking : trip->waypoints.back());
  }
  EXPECT_EQ(TKVNDestinationWaypointToDisplay(nullptr, 0), nullptr);

  const auto twoLegs = TripBuilder().depart("A").drive(1200).arrive("Stop").depart("B").drive(800).arrive().build();
  EXPECT_EQ(TKVNSelectedDestinationWaypointToDisplay(TKVx_RouteState::stateWithRoutes({twoLegs}, 0, {1})),
            twoLegs->waypoints[2])
      << "the end of the leg being driven";
}

}  // namespace

#include "navigation/location/route_list/route_list_for_route_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "map_framework/messages/traffic.pb.h"
#include "navigation/directions/model/route_state/route_state.h"
#include "support/trips/trip_builder.h"

namespace directions_location_roadsnapping_roadgraph {
namespace {

using maps_prw_snapping::RouteId;
using testing::ElementsAre;
using testing::Pair;

TKVDTrip::Ptr Build(TripBuilder builder, int64_t id, float simplification = 0) {
  return builder
      .edit([=](TKVDTripValues& trip) {
        trip.tripId = id;
        if (!trip.trafficData) trip.delayCategory = TKVDDelayCategory::kUnknown;
        trip.polyline = std::make_shared<TKVPolyline2D>(trip.polyline->vertices(), simplification);
      })
      .build();
}

TEST(RouteListForRouteState, KeepsTheFirstTripOfEachId) {
  const TripBuilder brief = TripBuilder().depart("High Street").drive(100).turnLeft("Quay").drive(250, 30).arrive();
  const auto state =
      TKVx_RouteState::stateWithRoutes({Build(brief, 7, 3.7), Build(TownTrip(), 9), Build(TownTrip(), 7, 12.9)}, 1);
  const auto list = RouteListForRouteState(state.get());
  EXPECT_THAT(list->route_ids(), ElementsAre(RouteId{9}, RouteId{7}));
  EXPECT_EQ(list->simplification_wu(), 12);
  EXPECT_EQ(RouteListForRouteState(
                TKVx_RouteState::stateWithRoutes({Build(TownTrip(), 9, 12.9), Build(TownTrip(), 8, 3.7)}, 0).get())
                ->simplification_wu(),
            12)
      << "the largest tolerance, wherever it is";
  EXPECT_THAT(list->routes().at(RouteId{7}).eta_points, ElementsAre(Pair(0, 0), Pair(100, 10), Pair(350, 40)));
  EXPECT_TRUE(RouteListForRouteState(nullptr)->routes().empty());
}

TEST(RouteListForRouteState, TakesTimesFromCompleteSpeedReadings) {
  const auto trip = Build(TownTrip().edit([](TKVDTripValues& values) {
    values.delayCategory = TKVDDelayCategory::kLight;
    values.trafficData = std::make_shared<TKVx_QELVDTrafficData>(MessageFromText<TKVx_QELVDTrafficData>(
        "speed_reading { offset_meters: 400 } speed_reading { elapsed_time_seconds: 60 }"
        "speed_reading { offset_meters: 900 elapsed_time_seconds: 200 }"));
  }),
                          7);
  EXPECT_THAT(RouteListForRouteState(TKVx_RouteState::stateWithRoute(trip).get())->routes().at(RouteId{7}).eta_points,
              ElementsAre(Pair(900, 200)));

  // Traffic data without readings gives no times at all: the steps are not used in their place.
  const auto unread = Build(TownTrip().edit([](TKVDTripValues& values) {
    values.delayCategory = TKVDDelayCategory::kLight;
    values.trafficData = std::make_shared<TKVx_QELVDTrafficData>();
  }),
                            7);
  EXPECT_THAT(RouteListForRouteState(TKVx_RouteState::stateWithRoute(unread).get())->routes().at(RouteId{7}).eta_points,
              testing::IsEmpty());
}

TEST(RouteListForRouteState, StartsAtTheFirstVertexOfTheFirstPath) {
  const auto trip = Build(TownTrip().edit([](TKVDTripValues& values) {
    TKVDPath path = *values.paths.front();
    TKVDStep start = *path.steps.front();
    start.pointIndex = 2;
    path.steps.front() = std::make_shared<const TKVDStep>(start);
    values.paths.front() = TKVDPath::create(std::move(path));
  }),
                          7);
  const auto list = RouteListForRouteState(TKVx_RouteState::stateWithRoute(trip).get());
  const auto& polyline = list->routes().at(RouteId{7}).geometry.polyline();
  const TKVPoint2D third = trip->polyline->vertices()[2];
  ASSERT_EQ(std::ssize(polyline), trip->paths.front()->endPointIndex() - 1);
  EXPECT_EQ(polyline.front().x, third.x);
  EXPECT_EQ(polyline.front().y, third.y);
}

TEST(RouteListForRouteState, ReachesToTheEndOfThePathBeingDriven) {
  const auto state = TKVx_RouteState::stateWithRoute(Build(TownTrip().depart("Quay").drive(400).arrive(), 7));
  const auto meters = [](const TKVx_RouteState::Ptr& of) {
    return RouteListForRouteState(of.get())->routes().at(RouteId{7}).geometry.length_meters();
  };
  EXPECT_NEAR(meters(state), 1000, 2);
  EXPECT_NEAR(meters(state->stateForNextWaypointInTrip()), 1400, 2);
}

}  // namespace
}  // namespace directions_location_roadsnapping_roadgraph

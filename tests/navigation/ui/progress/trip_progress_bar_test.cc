#include "navigation/ui/progress/trip_progress_bar.h"

#include "map_framework/messages/traffic.pb.h"
#include "support/trips/trip_builder.h"
#include "support/views/test_window.h"

namespace {

constexpr uint32_t kGrey = 0xFF8F8F8F;
constexpr uint32_t kBlue = 0xFF0C73F3;
constexpr uint32_t kOrange = 0xFFFA9614;
constexpr uint32_t kRed = 0xFFF23B30;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class TripProgressBarTest : public ViewTest {
 protected:
  void driveTo(int32_t meters) {
    bar->setNavigationGuidanceState(TKVNavMutableGuidanceState{
        .routeState = TKVx_RouteState::stateWithRoute(trip),
        .metersFromStartForAllRoutes = {
            meters}}.copy());
  }
  /// The bar has half a point for each metre.
  uint32_t colorAt(double meters) const { return screen.pixel({20, 517 - meters / 2}); }

  TKVDTrip::Ptr trip = TownTrip()
                           .edit([](TKVDTripValues& values) {
                             values.trafficDataOffset = 100;
                             values.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(R"(
                               visual_traffic_report_polyline_rendering {
                                 road_stretch { style: TRAFFIC_JAM offset_meters: 0 length_meters: 300 }
                                 road_stretch { style: SLOWER_TRAFFIC offset_meters: 500 length_meters: 100 }
                               })"));
                           })
                           .build();
  std::shared_ptr<TKVNavigationTripProgressBar> bar =
      screen.show(MakeView<TKVNavigationTripProgressBar>(), {0, 0, 40, 534});
};

TEST_F(TripProgressBarTest, ShowsTheWayBehindInGreyAndTheTrafficAhead) {
  EXPECT_EQ(colorAt(500), kWhite);
  driveTo(199);
  bar->setNavigationGuidanceState(nullptr);
  const std::pair<double, uint32_t> expected[] = {{150, kGrey},  {180, kWhite},  {199, kBlue},
                                                  {218, kWhite}, {260, kRed},    {395, kRed},
                                                  {405, kBlue},  {650, kOrange}, {990, kBlue}};
  for (const auto& [meters, color] : expected) EXPECT_EQ(colorAt(meters), color) << meters;
}

TEST_F(TripProgressBarTest, CountsTheLegsAlreadyDriven) {
  const auto twoLegs = TownTrip().depart("Quay").drive(400).arrive("Depot").build();
  ASSERT_EQ(twoLegs->distanceMeters, 1400);
  bar->setNavigationGuidanceState(TKVNavMutableGuidanceState{
      .routeState = TKVx_RouteState::stateWithRoutes({twoLegs}, 0, {1}), .metersFromStartForAllRoutes = {100}}
                                      .copy());
  const auto colorAtShare = [&](double share) { return screen.pixel({20, (1 - share) * 500 + 17}); };
  const double dot = 1100.0 / 1400;
  EXPECT_EQ(colorAtShare(1000.0 / 1400), kGrey);
  EXPECT_EQ(colorAtShare(dot - 9.5 / 500), kWhite);
  EXPECT_EQ(colorAtShare(dot), kBlue);
  EXPECT_EQ(colorAtShare(dot + 20.0 / 500), kBlue);
}

TEST_F(TripProgressBarTest, ARouteWithoutLengthShowsNoneOfTheLastRoutesTraffic) {
  driveTo(199);
  trip = TownTrip().edit([](TKVDTripValues& values) { values.distanceMeters = 0; }).build();
  driveTo(0);
  for (const double meters : {260, 650}) EXPECT_EQ(colorAt(meters), kBlue) << meters;
}

TEST_F(TripProgressBarTest, TrafficBeyondTheDestinationStopsAtTheBarsEnd) {
  trip = TownTrip()
             .edit([](TKVDTripValues& values) {
               values.trafficDataOffset = 100;
               values.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(R"(
                 visual_traffic_report_polyline_rendering {
                   road_stretch { style: TRAFFIC_JAM offset_meters: 800 length_meters: 400 }
                 })"));
             })
             .build();
  driveTo(0);
  EXPECT_EQ(colorAt(990), kRed);
  for (const double meters : {1016, 1030}) EXPECT_NE(colorAt(meters), kRed) << meters;
}

TEST_F(TripProgressBarTest, TheDotStopsAtTheDestination) {
  driveTo(1500);
  EXPECT_EQ(colorAt(1000), kBlue);
  EXPECT_EQ(colorAt(650), kGrey);
}

}  // namespace

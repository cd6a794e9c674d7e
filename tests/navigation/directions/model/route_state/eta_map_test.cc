#include "navigation/directions/model/route_state/eta_map.h"

#include <gmock/gmock.h>

#include "platform/foundation/archive.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

TKVDPath::Ptr PathWithSteps(std::vector<std::pair<int, int>> verticesAndSeconds) {
  TKVDPath path;
  for (const auto& [vertex, seconds] : verticesAndSeconds) {
    TKVDStepValues step;
    step.pointIndex = vertex;
    step.timeFromPrevStepSeconds = seconds;
    path.steps.push_back(TKVDStep::create(step));
  }
  return TKVDPath::create(path);
}

std::vector<std::pair<int64_t, double>> VerticesAndETAs(const TKVx_ETAMap::Ptr& map) {
  std::vector<std::pair<int64_t, double>> pairs;
  for (const TKVx_ETAPoint& point : *map) pairs.emplace_back(point.vertexIndex, point.eta);
  return pairs;
}

/// Vertices 0 to 15, 100 m apart.
TKVPolyline2D::Ptr Line() {
  TripBuilder builder;
  builder.depart("High Street");
  for (int i = 0; i < 15; ++i) builder.drive(100);
  return builder.arrive().build()->polyline;
}

TEST(ETAMap, AddsUpStepsAcrossPathsAndCutsAPathBackOut) {
  const std::vector paths = {PathWithSteps({{0, 0}, {5, 30}, {5, 10}, {9, 60}}),
                             PathWithSteps({{9, 0}, {12, 7}, {15, 8}})};
  EXPECT_THAT(VerticesAndETAs(TKVx_ETAMap::mapWithSteps(paths[0]->steps, Line())),
              ElementsAre(Pair(0, 100), Pair(5, 60), Pair(9, 0)));
  const auto map = TKVx_ETAMap::mapWithPaths(paths, Line());
  EXPECT_THAT(VerticesAndETAs(map), ElementsAre(Pair(0, 115), Pair(5, 75), Pair(9, 15), Pair(12, 8), Pair(15, 0)));
  EXPECT_THAT(VerticesAndETAs(map->mapWithStartVertexIndex(0, 9)), ElementsAre(Pair(0, 100), Pair(5, 60), Pair(9, 0)));
  EXPECT_THAT(VerticesAndETAs(map->mapWithStartVertexIndex(6, 10)), ElementsAre(Pair(9, 7), Pair(12, 0)));
  EXPECT_EQ(map->mapWithStartVertexIndex(0, 15), map);
  EXPECT_EQ(map->mapIndexNotExceedingMeters((*map)[3].offset), 2);
  EXPECT_EQ(map->mapIndexNotExceedingVertexIndex(12), 3);
  EXPECT_EQ(TKVx_ETAMap::mapWithPaths(std::vector{paths[1], paths[0]}, Line()), nullptr);
  EXPECT_EQ(TKVx_ETAMap::mapWithPaths(std::vector{paths[0], PathWithSteps({}), paths[1]}, Line()), nullptr)
      << "a path without steps starts the time again from 0, so it rises at vertex 9";
  const auto backwards = PathWithSteps({{5, 0}, {3, 10}});
  EXPECT_THAT(TKVx_ETAMap::ETAPointArrayWithSteps(backwards->steps, Line()), testing::IsEmpty());
  EXPECT_EQ(TKVx_ETAMap::mapWithSteps(backwards->steps, Line())->count(), 0);
}

TEST(ETAMap, TimeNeverGrowsAndPlacesNeverGoBackAlongTheRoute) {
  const struct {
    TKVx_ETAMap::Points points;
    bool valid;
  } cases[] = {
      {{}, true},
      {{{100, 1, 10}}, true},
      {{{0, 0, 10}, {100, 1, 5}}, true},
      {{{100, 1, 10}, {150, 1, 5}}, true},
      {{{100, 1, 10}, {100, 2, 5}}, true},
      {{{0, 0, 10}, {100, 1, 15}}, false},
      {{{0, 2, 10}, {100, 1, 5}}, false},
      {{{100, 1, 10}, {50, 2, 5}}, false},
      {{{100, 1, 10}, {100, 1, 5}}, false},
  };
  for (const auto& [points, valid] : cases) {
    EXPECT_EQ(TKVx_ETAMap::isValidETAPointsArray(points), valid) << TKVx_ETAMap::create(points)->description();
  }
}

TEST(ETAMap, LooksUpPointsByTimeDistanceAndVertexAndHoldsNothingNegative) {
  EXPECT_EQ(TKVx_ETAPoint(-3, -1, -5), TKVx_ETAPoint(0, 0, 0));
  EXPECT_EQ(TKVx_ETAPoint(std::nan(""), 2, std::nan("")), TKVx_ETAPoint(0, 2, 0));
  TKVx_ETAPoint stored;
  stored.offset = -3;
  stored.vertexIndex = -1;
  stored.eta = -5;
  EXPECT_EQ(foundation::UnarchiveObject<TKVx_ETAPoint>(foundation::ArchiveObject(stored)).value(), TKVx_ETAPoint())
      << "decoding clamps as well";

  const auto map = TKVx_ETAMap::create({{100, 1, 90}, {200, 2, 60}, {250, 2, 50}, {400, 4, 0}});
  for (const auto& [seconds, index] : {std::pair{100.0, 0u}, {90.0, 0u}, {55.0, 2u}, {0.0, 3u}, {-1.0, 4u}}) {
    EXPECT_EQ(map->mapIndexNotExceedingSeconds(seconds), index) << seconds << " s";
  }
  for (const auto& [meters, index] : {std::pair{50.0, 0u}, {100.0, 0u}, {100.5, 0u}, {250.0, 1u}, {900.0, 3u}}) {
    EXPECT_EQ(map->mapIndexNotExceedingMeters(meters), index) << meters << " m";
  }
  for (const auto& [vertex, index] : {std::pair{0, 0u}, {2, 2u}, {3, 2u}, {9, 3u}}) {
    EXPECT_EQ(map->mapIndexNotExceedingVertexIndex(vertex), index) << "vertex " << vertex;
  }
  EXPECT_EQ(TKVx_ETAPoint(100, 1, 90).description(), "{offset:100.00 vertexIndex:1 eta:90.00}");
  EXPECT_THAT(TKVx_ETAMap::create({{100, 1, 90}, {400, 4, 0}})->description(),
              testing::MatchesRegex(R"(TKVx_ETAMap 0x[0-9a-f]+: 2 \(\{offset:100\.00 vertexIndex:1 eta:90\.00\}, )"
                                    R"(\{offset:400\.00 vertexIndex:4 eta:0\.00\}\))"));
  const TKVx_ETAPoint near(100, 1, 90), far(250, 1, 50);
  EXPECT_EQ(TKVx_ETAPoint::offsetComparator()(far, near), std::weak_ordering::greater);
  EXPECT_EQ(TKVx_ETAPoint::vertexIndexComparator()(far, near), std::weak_ordering::equivalent);
  EXPECT_EQ(TKVx_ETAPoint::etaReverseComparator()(near, far), std::weak_ordering::less) << "more time first";
  EXPECT_EQ(&TKVx_ETAPoint::etaReverseComparator(), &TKVx_ETAPoint::etaReverseComparator());

  const std::vector<double> metersToVertices = {0, 100, 200, 300};
  for (const auto& [meters, from, vertex] :
       {std::tuple{150.0, 0u, 2u}, {150.0, 3u, 3u}, {200.0, 0u, 3u}, {350.0, 0u, 4u}, {10.0, 7u, 4u}}) {
    EXPECT_EQ(TKVx_ETAMap::vertexIndexForOffsetMeters(meters, metersToVertices, from), vertex) << meters << " " << from;
  }
}

TEST(ETAMap, FollowsSpeedReadings) {
  auto traffic = MessageFromText<TKVx_QELVDTrafficData>(R"(
      speed_reading { offset_meters: 0 elapsed_time_seconds: 0 }
      speed_reading { offset_meters: 400 elapsed_time_seconds: 70 }
      speed_reading { offset_meters: 400 elapsed_time_seconds: 75 }
      speed_reading { offset_meters: 1000 elapsed_time_seconds: 100 })");
  const auto mapFrom = [&](int pathStart, double meters) {
    return TKVx_ETAMap::mapWithSpeedReadings(traffic.speed_reading(), pathStart, meters, Line());
  };
  EXPECT_EQ(mapFrom(0, 0), nullptr);

  traffic.mutable_speed_reading(1)->set_speed_category(TKVx_QELVDTrafficData::SpeedReading::SLOW);
  EXPECT_THAT(VerticesAndETAs(mapFrom(1, 250)),
              ElementsAre(Pair(1, 100), Pair(2, 100), Pair(6, 30), Pair(12, 0), Pair(15, 0)));
  EXPECT_EQ(mapFrom(1, 250)->lastObject().offset, 1250) << "the line's end, at the last reading's place";
  EXPECT_EQ(mapFrom(0, 0)->count(), 4);
  EXPECT_EQ(mapFrom(3, 250), nullptr);
  EXPECT_EQ(mapFrom(0, -1), nullptr);

  traffic.mutable_speed_reading(0)->set_elapsed_time_seconds(80);
  EXPECT_EQ(mapFrom(0, 0), nullptr) << "the time remaining rises";
}

TEST(ETAMap, ReadingsThatBeginOnTheirPathsFirstVertexNeedNoPointBeforeThem) {
  const auto traffic = MessageFromText<TKVx_QELVDTrafficData>(R"(
      speed_reading { offset_meters: 0 elapsed_time_seconds: 10 speed_category: SLOW }
      speed_reading { offset_meters: 550 elapsed_time_seconds: 60 })");
  const auto line = Line();
  const auto map =
      TKVx_ETAMap::mapWithSpeedReadings(traffic.speed_reading(), 2, line->metersAlongPolylineToVertexIndex(2), line);
  EXPECT_THAT(VerticesAndETAs(map), ElementsAre(Pair(2, 50), Pair(7, 0), Pair(15, 0)));
}

TEST(ETAMap, APathOfReadingsBeginsAndEndsAtItsWaypoints) {
  const auto line = Line();
  const auto metersTo = [&](int vertex) { return line->metersAlongPolylineToVertexIndex(vertex); };
  // Readings fall between vertices, and none on vertex 5, where the second path begins.
  const auto map = TKVx_ETAMap::create({{0, 0, 150},
                                        {metersTo(2) + 50, 2, 100},
                                        {metersTo(6) + 50, 6, 60},
                                        {metersTo(12) + 20, 12, 10},
                                        {metersTo(15), 15, 0}});
  const auto near = [](double seconds) { return testing::DoubleNear(seconds, 0.01); };

  const auto first = map->mapWithStartVertexIndex(0, 5, *line);
  EXPECT_THAT(VerticesAndETAs(first), ElementsAre(Pair(0, near(75)), Pair(2, near(25)), Pair(5, 0)));
  EXPECT_EQ(first->lastObject().offset, metersTo(5));
  const auto second = map->mapWithStartVertexIndex(5, 15, *line);
  EXPECT_THAT(VerticesAndETAs(second), ElementsAre(Pair(5, near(75)), Pair(6, 60), Pair(12, 10), Pair(15, 0)));
  EXPECT_EQ(second->firstObject().offset, metersTo(5));
  EXPECT_TRUE(TKVx_ETAMap::isValidETAPointsArray(first->points()));
  EXPECT_TRUE(TKVx_ETAMap::isValidETAPointsArray(second->points()));

  EXPECT_THAT(VerticesAndETAs(map->mapWithStartVertexIndex(3, 4, *line)), ElementsAre(Pair(3, near(10)), Pair(4, 0)));
  EXPECT_EQ(map->mapWithStartVertexIndex(0, 15, *line), map);
}

}  // namespace

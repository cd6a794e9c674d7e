#include "maps/prw/geometry/route.h"

#include <cmath>

#include <gmock/gmock.h>

#include "proto/geometry/route.pb.h"

namespace maps_prw_geometry {
namespace {

using P = Point2<int>;
using ::testing::ElementsAre;

/// East, north, then west again, on the equator.
Route Hook() { return Route({{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}); }

double Meters(double world_units) { return world_units / WorldUnitsPerMeterAtY(0); }

TEST(RoutePosition, NormalizeCarriesDistanceBetweenSegments) {
  const struct {
    RoutePosition before, after;
    bool valid;
  } cases[] = {
      {{3, 0}, {2, 1000}, true},    {{0, -5}, {0, -5}, true},   {{1, -5}, {0, 995}, true}, {{1, 500}, {2, 0}, true},
      {{0, 3000}, {2, 1500}, true}, {{7, 0}, {2, 1000}, false}, {{-2, 0}, {0, 0}, false},  {{-1, 0}, {0, 0}, false},
  };
  for (auto [position, after, valid] : cases) {
    SCOPED_TRACE(position.polyline_segment_index());
    EXPECT_EQ(position.Normalize(Hook().polyline()), valid);
    EXPECT_EQ(position, after);
  }
}

TEST(Route, MetersAndPositionsConvertBothWays) {
  const Route route = Hook();
  const std::pair<double, P> cases[] = {{-50, {-50, 0}},    {0, {0, 0}},      {1200, {1000, 200}},
                                        {2000, {500, 500}}, {2500, {0, 500}}, {2600, {-100, 500}}};
  for (const auto& [along, point] : cases) {
    const RoutePosition position = *route.GetPositionFromMetersFromStart(Meters(along), /*clamp_to_end=*/false);
    EXPECT_EQ(position.ToPoint(route.polyline()), point);
    EXPECT_NEAR(route.GetDistanceOnRouteMeters(position), Meters(along), 1e-6);
    EXPECT_NEAR(position.DistanceToWu(route.polyline(), {0, 100}), std::abs(along - 100), 1e-6);
    EXPECT_NEAR(position.DistanceToMeters(route.polyline(), {0, 100}), Meters(std::abs(along - 100)), 1e-6);
    EXPECT_NEAR(position.GetDistanceOffRouteWu(route.polyline()), along - std::clamp(along, 0.0, 2500.0), 1e-6);
  }
  EXPECT_EQ(route.GetPositionFromMetersFromStart(1e4, /*clamp_to_end=*/true), RoutePosition(2, 1000));
  EXPECT_EQ(
      RoutePosition(2, 100).AdvanceAlongRouteMeters(route.polyline(), Meters(-700), true).ToPoint(route.polyline()),
      (P{900, 0}));
  EXPECT_EQ(Route({P{1, 1}}).GetPositionFromMetersFromStart(0, true), std::nullopt);
}

TEST(Route, RepeatedLastVertexKeepsPositionsFinite) {
  const std::vector<P> polyline = {{0, 0}, {100, 0}, {100, 0}};
  for (const bool clamp : {true, false}) {
    const RoutePosition end = RoutePosition().AdvanceAlongRouteMeters(polyline, Meters(150), clamp);
    EXPECT_NEAR(end.GetDistanceOffRouteWu(polyline), clamp ? 0 : 50, 1e-6);
    EXPECT_THAT(RoutePosition::GetRoutePointsBetweenPositions(polyline, {}, end), ElementsAre(P{0, 0}, P{100, 0}));
  }
}

TEST(Route, PointsBetweenPositionsIncludeTheEndsTheyPass) {
  const auto between = [](RoutePosition from, RoutePosition to) {
    return RoutePosition::GetRoutePointsBetweenPositions(Hook().polyline(), from, to);
  };
  EXPECT_THAT(between({0, 10}, {1, 20}), ElementsAre(P{10, 0}, P{1000, 0}, P{1000, 20}));
  EXPECT_THAT(between({0, -10}, {2, 1010}),
              ElementsAre(P{-10, 0}, P{0, 0}, P{1000, 0}, P{1000, 500}, P{0, 500}, P{-10, 500}));
  EXPECT_THAT(between({0, -10}, {0, -5}), ElementsAre(P{-10, 0}, P{-5, 0}));
  EXPECT_THAT(between({1, 20}, {0, 10}), ElementsAre(P{1000, 20}));
  EXPECT_THAT(between({0, -10}, {0, -10}), ElementsAre(P{-10, 0}));
  EXPECT_THAT(between({2, 1010}, {2, 1020}), ElementsAre(P{-10, 500}, P{-20, 500}));
}

TEST(Route, ProjectsOntoTheNearestAcceptableSegment) {
  const Route route = Hook();
  EXPECT_EQ(route.GetClosestProjectionAsRoutePosition({300, 400}), RoutePosition(2, 700));
  const auto eastbound =
      route.GetClosestProjectionSatisfyingConstraint({300, 400}, [](const auto& p) { return p.bearing == 90; });
  EXPECT_EQ(eastbound->point, (P{300, 0}));
  EXPECT_NEAR(eastbound->distance_meters, Meters(400), 1e-6);
  EXPECT_EQ(route.GetClosestProjection({-10, 0})->bearing, std::nullopt);
  EXPECT_FALSE(route.GetClosestProjectionWithinDistanceMeters({300, 400}, Meters(99)));
  EXPECT_FALSE(Route().GetClosestProjection({0, 0}));
  // A lone vertex projects onto itself but gives no position: there is no segment to hold one.
  EXPECT_TRUE(Route({{5, 5}}).GetClosestProjection({0, 0}));
  EXPECT_FALSE(Route({{5, 5}}).GetClosestProjectionAsRoutePosition({0, 0}));
  EXPECT_TRUE(route.GetClosestProjectionWithinDistanceMeters({300, 400},
                                                             DistanceBetweenInS2EarthMeters({300, 500}, {300, 400})));
  // The projected point is cut towards zero, not rounded: (3.5, 3.5) becomes (3, 3).
  EXPECT_EQ(Route({{0, 0}, {10, 10}}).GetClosestProjection({0, 7})->point, (P{3, 3}));
  EXPECT_EQ(Route({{0, 0}, {-10, -10}}).GetClosestProjection({0, -7})->point, (P{-3, -3}));
}

TEST(Route, MetresComeFromTheScaleOfEachSegment) {
  // Far enough north-south that the scale changes along each segment and between them.
  const std::vector<P> polyline = {{0, 0}, {0, 100'000'000}, {0, 200'000'000}};
  const Route route(polyline);
  const double wupm0 = WorldUnitsPerMeterAtYs(0, 100'000'000);
  const double wupm1 = WorldUnitsPerMeterAtYs(100'000'000, 200'000'000);
  EXPECT_DOUBLE_EQ(route.GetDistanceOnRouteMeters({1, 5e7}), 1e8 / wupm0 + 5e7 / wupm1);
  EXPECT_DOUBLE_EQ(RoutePosition(0, 2e7).DistanceToMeters(polyline, {1, 5e7}), 1e8 / wupm0 - 2e7 / wupm0 + 5e7 / wupm1);
  // Advancing by a segment's length in metres lands on its end vertex.
  const RoutePosition vertex = RoutePosition().AdvanceAlongRouteMeters(polyline, 1e8 / wupm0, false);
  EXPECT_EQ(vertex, RoutePosition(1, 0));
  // A position given in metres at a vertex's own distance starts from that vertex.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(route.GetPositionFromMetersFromStart(route.distances_to_vertices_meters()[k], false),
              k < 2 ? RoutePosition(k, 0) : RoutePosition(1, 1e8));
  }
}

TEST(Route, SegmentsAcrossTheSeamTakeTheShortWay) {
  const std::vector<P> polyline = {{kHalfWorldSize - 100, 0}, {-kHalfWorldSize + 100, 0}};
  EXPECT_EQ(GetPolylineSegmentLength(polyline, 0), 200);
  EXPECT_DOUBLE_EQ(GetPolylineSegmentLengthInMeters(polyline, 0), 200 / WorldUnitsPerMeterAtY(0));
  EXPECT_EQ(RoutePosition(0, 150).ToPoint(polyline), (P{-kHalfWorldSize + 50, 0}));
  EXPECT_EQ(RoutePosition(0, 150).DistanceToWu(polyline, {0, 50}), 100);
}

TEST(RoutePosition, MessageKeepsTheSegmentAndSinglePrecisionDistance) {
  const RoutePosition position(3, 0.1);
  EXPECT_EQ(RoutePosition(position.ToProto()), RoutePosition(3, static_cast<double>(0.1f)));
}

TEST(Route, MessageRoundTripsAndIsValidated) {
  RouteProto proto = Hook().ToProto();
  EXPECT_TRUE(*Route::Create(proto) == Hook());
  proto.add_x_wu(1);
  EXPECT_EQ(Route::Create(proto).status(), absl::InternalError("Invalid polyline encoding"));
  for (const int vertices : {0, 1}) {
    RouteProto short_proto;
    for (int i = 0; i < vertices; ++i) short_proto.add_x_wu(0), short_proto.add_y_wu(0);
    EXPECT_EQ(Route::Create(short_proto).status(),
              absl::InternalError("Route polyline did not have at least 2 vertices"));
  }
}

}  // namespace
}  // namespace maps_prw_geometry

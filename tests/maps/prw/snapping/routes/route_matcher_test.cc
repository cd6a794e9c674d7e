#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../tracker/laned_road.h"
#include "maps/prw/snapping/routes/matching_algorithm.h"
#include "matched_town.h"
#include "proto/snapping/edge_segment_paths.pb.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;
using Algorithm = RouteListMatchingPiecewiseAlgorithm;
using testing::Contains;

MatchedTown Grid() {
  return MatchedTown(R"(
      A----B----C
      |    |    |
      D----E----F
      |    |    |
      G----H----I )",
                     {{"ABC"}, {"DEF"}, {"GHI"}, {"ADG"}, {"BEH"}, {"CFI"}});
}

TEST(RouteMatcher, MatchesExactlyTheStreetsOfARoute) {
  MatchedTown town = Grid();
  for (const char* nodes : {"ABCFI", "IHEBA", "AB", "DEHIFEB", "ABEDAB"}) {
    const auto matching = town.Match({town.Line(nodes)});
    EXPECT_EQ(SegmentsOf(matching->get(kFirst)), town.Segments(nodes)) << nodes;
  }
  // Without the vertices in the middle of straight stretches, and with repeated ones.
  for (const char* nodes : {"ACI", "AABCCFII"}) {
    EXPECT_EQ(SegmentsOf(town.Match({town.Line(nodes)})->get(kFirst)), town.Segments("ABCFI")) << nodes;
  }
  EXPECT_THAT(SegmentsOf(town.Match({town.Line("A")})->get(kFirst)), testing::IsEmpty());
  EXPECT_NEAR(town.Meters(Algorithm::Options().GetMatchingToleranceWu(town.Segment("AB"))), 47.2, 0.05);
}

TEST(RouteMatcher, ARouteBesideTheRoadMayStartAndEndInMidBlock) {
  MatchedTown town = Grid();
  Polyline line = {town.network.PointNear('A', 30, 4), town.network.PointNear('C', 4, 4),
                   town.network.PointNear('F', 4, -15)};
  for (const char* variant : {"plain", "last vertex repeated"}) {
    SCOPED_TRACE(variant);
    const auto matching = town.Match({line});
    const RouteMatching& route = matching->get(kFirst);
    ASSERT_EQ(SegmentsOf(route), town.Segments("ABCFI"));
    EXPECT_NEAR(town.Meters(route.ordered_segments().front().second.start_position.GetDistanceOffRouteWu(line)), -30,
                1);
    EXPECT_NEAR(town.Meters(route.ordered_segments().back().second.end_position.GetDistanceOffRouteWu(line)), 25, 1.5);
    EXPECT_EQ(matching->GetDestinationOnSegment(RouteIdPattern::kAll, town.Segment("FI")), line.back());
    EXPECT_FALSE(matching->GetDestinationOnSegment(RouteIdPattern::kAll, town.Segment("CF")));
    line.push_back(line.back());
  }
}

TEST(RouteMatcher, BridgesAStretchThatTheMapLacks) {
  MatchedTown town(R"(
      A----B         C----D

                x )",
                   {{"AB"}, {"CD"}});
  const auto matching = town.Match({town.Line("ABxCD")});
  const std::vector<MapSegmentRef> segments = SegmentsOf(matching->get(kFirst));
  ASSERT_EQ(segments.size(), 4);
  EXPECT_EQ(segments.front(), town.Segment("AB"));
  EXPECT_TRUE(segments[1]->IsPatched() && segments[2]->IsPatched());
  EXPECT_EQ(segments.back(), town.Segment("CD"));
  for (size_t i = 1; i < segments.size(); ++i) EXPECT_THAT(segments[i - 1].NonNullConnections(), Contains(segments[i]));
}

TEST(RouteMatcher, JoinsTheSidesOfATinyGapDirectly) {
  MatchedTown town("A-----------------------------BC-----------------------------D", {{"AB"}, {"CD"}},
                   {.meters_per_character = 3});
  const auto matching = town.Match({town.Line("ABCD")});
  EXPECT_THAT(SegmentsOf(matching->get(kFirst)), testing::ElementsAre(town.Segment("AB"), town.Segment("CD")));
  EXPECT_THAT(town.Segment("AB").NonNullConnections(), Contains(town.Segment("CD")));
}

TEST(RouteMatcher, FollowsALongWindingRouteAcrossTiles) {
  MatchedTown town(R"(
      A---B   E---F   I---J
          |   |   |   |   |
          C---D   G---H   K )",
                   {{"ABC"}, {"CDE"}, {"EFG"}, {"GHI"}, {"IJK"}}, {.meters_per_character = 150});
  EXPECT_EQ(SegmentsOf(town.Match({town.Line("ABCDEFGHIJK")})->get(kFirst)), town.Segments("ABCDEFGHIJK"));
}

TEST(CoveredSpans, StopAMarginShortOfTheLoadedRegionsEdge) {
  constexpr int kSide = 1 << 18;
  constexpr int kMiddle = kSide / 2;
  constexpr int kMargin = 32768;
  const geo::M2CellUnion covered(geo::M2CellId::FromPoint({1, 1}).parent(12));
  const auto spans_of = [&](const Polyline& line) {
    return Algorithm(Algorithm::Options())
        .FindCoveredSpansForPolyline(line, geo::GetDistanceToPolylineVerticesInWorldUnits(line), covered);
  };

  const auto out_and_back = spans_of({{kMiddle, 50000}, {2 * kSide, 50000}, {2 * kSide, 90000}, {kMiddle, 90000}});
  ASSERT_EQ(out_and_back.size(), 2);
  EXPECT_EQ(out_and_back[0].start_point.x, kMiddle);
  EXPECT_NEAR(out_and_back[0].end_point.x, kSide - kMargin, 10);
  EXPECT_NEAR(out_and_back[1].start_point.x, kSide - kMargin, 10);
  EXPECT_EQ(out_and_back[1].start_segment_index, 2);

  const auto through = spans_of({{-kSide, kMiddle}, {2 * kSide, kMiddle}});
  ASSERT_EQ(through.size(), 1);
  EXPECT_NEAR(through[0].start_point.x, kMargin, 10);
  EXPECT_NEAR(through[0].end_point.x, kSide - kMargin, 10);

  EXPECT_TRUE(spans_of({{-kSide, 100}, {2 * kSide, 100}}).empty());
}

TEST(CoveredSpans, CrossingFractionsStopWithinThePrecision) {
  const geo::M2CellUnion covered(geo::M2CellId::FromPoint({1, 1}).parent(12));
  constexpr int kSide = 1 << 18;
  const Polyline inside = {{1000, 1000}, {kSide - 1000, 1000}};
  const Polyline outside = {{3 * kSide, 1000}, {4 * kSide, 1000}};
  EXPECT_EQ(Algorithm::FindCrossingFraction(covered, 0, 10, inside[0], inside[1]), 1);
  // A start that is not inside gets the least fraction: 10 world units, or half a short line.
  EXPECT_DOUBLE_EQ(Algorithm::FindCrossingFraction(covered, 0, 10, outside[0], outside[1]), 10.0 / kSide);
  EXPECT_DOUBLE_EQ(Algorithm::FindCrossingFraction(covered, 0, 10, {-100, 1000}, {-88, 1000}), 0.5);
  const double fraction = Algorithm::FindCrossingFraction(covered, 0, 10, inside[0], outside[0]);
  EXPECT_NEAR(inside[0].x + fraction * (outside[0].x - inside[0].x), kSide, 10);
  EXPECT_LT(inside[0].x + fraction * (outside[0].x - inside[0].x), kSide);
  // Halving stops as soon as the crossing is known to within the precision: here 10 world units short of it.
  EXPECT_DOUBLE_EQ(Algorithm::FindCrossingFraction(covered, 0, 10, {kSide - 640, 1000}, {kSide + 640, 1000}),
                   0.4921875);
}

TEST(CoveredSpans, ASegmentThatOnlyCrossesANarrowRegionIsSampledWhereItIsInside) {
  // Inside the margin the region is two margins wide, so only a point between the vertices can find it.
  constexpr int kMargin = 32768;
  const geo::M2CellUnion covered(geo::M2CellId::FromPoint({1, 1}).parent(13));
  const Polyline line = {{kMargin - 8192, kMargin * 2}, {kMargin * 3 + 8192, kMargin * 2}};
  const auto spans =
      Algorithm(Algorithm::Options())
          .FindCoveredSpansForPolyline(line, geo::GetDistanceToPolylineVerticesInWorldUnits(line), covered);
  ASSERT_EQ(spans.size(), 1);
  EXPECT_NEAR(spans[0].start_point.x, kMargin, 10);
  EXPECT_NEAR(spans[0].end_point.x, kMargin * 3, 10);

  // Of two regions that one segment crosses, the sampling from its far end finds the further one.
  const geo::M2CellUnion two = geo::M2CellUnionBuilder()
                                   .Add(geo::M2CellId::FromPoint({1, 1}).parent(13))
                                   .Add(geo::M2CellId::FromPoint({kMargin * 8 + 1, 1}).parent(13))
                                   .Build();
  const Polyline across = {{-kMargin * 2, kMargin * 2}, {kMargin * 14, kMargin * 2}};
  const auto further =
      Algorithm(Algorithm::Options())
          .FindCoveredSpansForPolyline(across, geo::GetDistanceToPolylineVerticesInWorldUnits(across), two);
  ASSERT_EQ(further.size(), 1);
  EXPECT_NEAR(further[0].start_point.x, kMargin * 9, 10);
  EXPECT_NEAR(further[0].end_point.x, kMargin * 11, 10);
}

TEST(CoveredSpans, ACrossingWithinThePrecisionOfTheInsidePointIsTheLeastFraction) {
  const geo::M2CellUnion covered(geo::M2CellId::FromPoint({1, 1}).parent(12));
  constexpr int kSide = 1 << 18;
  EXPECT_DOUBLE_EQ(Algorithm::FindCrossingFraction(covered, 0, 10, {kSide - 5, 1000}, {kSide + 1000, 1000}),
                   10.0 / 1005);
}

TEST(RouteMatcher, NoRoutesMatchNothingAndEachRoadComesOnceInPlaceOfItsLanes) {
  const auto none = Algorithm(Algorithm::Options())
                        .ComputeMatching(
                            nullptr, {}, [](const geo::M2CellUnion&) { return std::vector<MapSegmentRef>(); },
                            [](const RouteMatchingGap&) { return std::vector<MapSegmentRef>(); });
  EXPECT_EQ(none->GetRouteCount(), 0);

  const LanedRoad road;
  const LanedRoad other;
  const auto segments = [&](const geo::M2CellUnion&) {
    return std::vector<MapSegmentRef>{road.lanes[1].ref(), other.ref(), road.ref(), road.lanes[0].ref()};
  };
  EXPECT_THAT(Algorithm::GetRoadSegmentsInBound(segments)(geo::M2CellUnion()),
              testing::ElementsAre(road.ref(), other.ref()));
}

TEST(RouteMatcher, MeasuresARoadsStrayingAsTheSquaredDistanceSummedAlongTheRoute) {
  // A road 3 units beside a route 3 units long, then one crossing it from 3 units on one side to 3 on the other.
  EXPECT_DOUBLE_EQ(Algorithm::ComputeStraightSegmentBadness({0, 0}, {3, 0}, {0, 3}, {3, 3}), 27);
  EXPECT_DOUBLE_EQ(Algorithm::ComputeStraightSegmentBadness({0, 0}, {3, 0}, {0, 3}, {3, -3}), 9);
  EXPECT_DOUBLE_EQ(Algorithm::ComputeStraightSegmentBadness({0, 0}, {3, 0}, {0, 0}, {3, 0}), 0);
}

TEST(RouteMatcher, AGapPatchCoversOnlyTheGapsStretches) {
  const Polyline line = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
  const RouteMatchingGap whole = Algorithm::GetGapInfo(nullptr, nullptr, line);
  EXPECT_EQ(whole.segment_before_gap, nullptr);
  EXPECT_TRUE(whole.segment_after_gap.IsNull());
  EXPECT_THAT(whole.route_positions, testing::ElementsAre(geo::RoutePosition(0, 0), geo::RoutePosition(1, 0),
                                                          geo::RoutePosition(2, 0), geo::RoutePosition(2, 100)));

  MatchedTown town = Grid();
  const MatchedSegment before = {town.Segment("AB"), {{0, 0}, {0, 50}}};
  const MatchedSegment after = {town.Segment("BC"), {{2, 0}, {2, 100}}};
  const RouteMatchingGap gap = Algorithm::GetGapInfo(&before, &after, line);
  EXPECT_EQ(gap.segment_before_gap, before.first.get());
  EXPECT_THAT(gap.route_positions,
              testing::ElementsAre(geo::RoutePosition(0, 50), geo::RoutePosition(1, 0), geo::RoutePosition(2, 0)));

  // Segments beyond the gap's stretches are ignored, and an empty one leaves its stretch unpatched.
  std::vector<MatchedSegment> matching;
  Algorithm::PatchSegmentsAndAddToMatching(
      gap,
      [&](const RouteMatchingGap&) {
        return std::vector<MapSegmentRef>{MapSegmentRef(), town.Segment("DE"), town.Segment("EF")};
      },
      &matching);
  ASSERT_EQ(matching.size(), 1);
  EXPECT_EQ(matching[0].first, town.Segment("DE"));
  EXPECT_EQ(matching[0].second.start_position, geo::RoutePosition(1, 0));
  EXPECT_EQ(matching[0].second.end_position, geo::RoutePosition(2, 0));
}

TEST(RouteMatcher, DoesNotTakeARoadAgainWithinTheLoopCheckWindow) {
  MatchedTown town = Grid();
  const auto match = [&](const char* nodes, int window_meters) {
    Algorithm::Options options;
    options.loop_check_window_meters = window_meters;
    options.on_route_type = OnRouteType::kUnbounded;
    std::vector<TileId> tiles;
    for (const SnaptileId& id : town.map.GetLoadedTileIds()) tiles.push_back(id.tile);
    town.map.ResetPatchedMapSegmentHolder();
    const auto matching = Algorithm(options).ComputeMatching(
        RoutesAlong({town.Line(nodes)}), tiles, town.map.SegmentsTouchingBoundsFunctor(),
        town.map.patched_segment_holder()->PatchedSegmentsForGapFunctor(true));
    return SegmentsOf(matching->get(kFirst));
  };
  // Twice round a block well under 500 m long: the second lap may not use the first lap's roads again.
  EXPECT_NE(match("ABEDABEDAB", 500), town.Segments("ABEDABEDAB"));
  EXPECT_EQ(match("ABEDABEDAB", 100), town.Segments("ABEDABEDAB"));
}

TEST(RouteMatcher, RematchesOnlyWhenTilesOrRoutesChange) {
  MatchedTown town = Grid();
  const SegmentPosition old_position{town.Segment("BC"), 25};
  PolylineRouteMatcher matcher(town.map, RoutesAlong({town.Line("ABCF")}), OnRouteType::kOneHop, /*patch_gaps=*/true);
  std::vector<SegmentPosition> remapped;
  const auto remap = [&](RouteMatcher::PositionMapping mapping) { remapped.push_back(mapping(old_position)); };
  const auto first = matcher.GetCurrentMatchings();

  bool changed = true;
  matcher.MatchNewRoutes(town.map, RoutesAlong({town.Line("ABCF")}), remap, /*force=*/false);
  EXPECT_EQ(matcher.MaybeUpdateMatchings(town.map, changed, remap), first);
  EXPECT_FALSE(changed);
  matcher.MatchNewRoutes(town.map, RoutesAlong({town.Line("ABCF")}), remap, /*force=*/true);
  EXPECT_NE(matcher.GetCurrentMatchings(), first);
  EXPECT_TRUE(remapped.empty());

  // A newer dataset replaces every segment.
  town.provider.snaptiles.clear();
  town.provider.Add(town.network, 2);
  PatchworkSnaptileMapSync newer(&town.provider, MatchedTown::DefaultOptions(), nullptr);
  newer.TouchCellsTouchingBoundsInternal(0, std::nullopt, town.network.BoundsAround('A', 5000), false, true);
  support::RoadNetwork elsewhere("A-B", {{"AB"}}, {.tile = {17020, 11400, 15}});
  town.provider.Add(elsewhere, 2);
  newer.TouchCellsTouchingBoundsInternal(1'000'000, std::nullopt, elsewhere.Bounds(), false, true);
  ASSERT_NE(newer.tile_set_generation(), town.map.tile_set_generation());

  // The same routes again leave everything as it was, changed tiles and all; the next update rematches.
  const auto before = matcher.GetCurrentMatchings();
  matcher.MatchNewRoutes(newer, RoutesAlong({town.Line("ABCF")}), remap, /*force=*/false);
  EXPECT_EQ(matcher.GetCurrentMatchings(), before);
  EXPECT_TRUE(remapped.empty());
  matcher.MaybeUpdateMatchings(newer, changed, remap);
  EXPECT_TRUE(changed);
  matcher.MaybeUpdateMatchings(newer, changed, remap);
  EXPECT_FALSE(changed);
  ASSERT_EQ(remapped.size(), 1);
  EXPECT_EQ(remapped[0].segment, support::FindSegment(newer, town.network, "BC"));
  EXPECT_EQ(remapped[0].distance, 25);

  // New routes on changed tiles still carry positions over by the old routes.
  matcher.MatchNewRoutes(town.map, RoutesAlong({town.Line("GH")}), remap, /*force=*/false);
  ASSERT_EQ(remapped.size(), 2);
  EXPECT_EQ(remapped[1].segment, town.Segment("BC"));
  EXPECT_EQ(
      matcher.GetCurrentMatchings()->SegmentOnRouteness(RouteIdPattern::kAll, town.Segment("GH"), OnRouteType::kStrict),
      kOnRoute);
  matcher.MaybeUpdateMatchings(town.map, changed, remap);
  EXPECT_FALSE(changed);
}

TEST(RouteMatcher, PatchesGapsOnlyWhenAskedToAndNeverForEdgePaths) {
  MatchedTown town(R"(
      A----B         C----D

                x )",
                   {{"AB"}, {"CD"}});
  const auto patches_in_map = [&] {
    return std::ranges::count_if(town.map.GetSegmentsTouchingBounds(town.network.Bounds()),
                                 [](const MapSegmentRef& segment) { return segment->IsPatched(); });
  };
  const auto routes = RoutesAlong({town.Line("ABxCD")});
  PolylineRouteMatcher::MatchRoutes(town.map, routes);
  EXPECT_EQ(patches_in_map(), 0);

  const PolylineRouteMatcher unpatched(town.map, routes, OnRouteType::kStrict, /*patch_gaps=*/false);
  EXPECT_THAT(SegmentsOf(unpatched.GetCurrentMatchings()->DowncastToRouteListMatching()->get(kFirst)),
              testing::ElementsAre(town.Segment("AB"), town.Segment("CD")));
  EXPECT_EQ(patches_in_map(), 0);

  PolylineRouteMatcher patched(town.map, routes, OnRouteType::kStrict, /*patch_gaps=*/true);
  EXPECT_EQ(patches_in_map(), 2);

  // New routes on the same tiles leave the old patches in place; matching again on changed tiles drops them.
  const auto remap = [](RouteMatcher::PositionMapping) {};
  patched.MatchNewRoutes(town.map, RoutesAlong({town.Line("AB")}), remap, /*force=*/false);
  EXPECT_EQ(patches_in_map(), 2);
  support::RoadNetwork elsewhere("A-B", {{"AB"}}, {.tile = {17020, 11400, 15}});
  town.provider.Add(elsewhere, 1);
  const int32_t generation = town.map.tile_set_generation();
  town.map.TouchCellsTouchingBoundsInternal(1'000'000, std::nullopt, elsewhere.Bounds(), false, true);
  ASSERT_NE(town.map.tile_set_generation(), generation);
  bool changed = false;
  patched.MaybeUpdateMatchings(town.map, changed, remap);
  ASSERT_TRUE(changed);
  EXPECT_EQ(patches_in_map(), 0);
}

TEST(RouteMatcher, WidensTheToleranceByTheRoutesSimplification) {
  MatchedTown town("A---------B", {{"AB"}});
  const Polyline beside = {town.network.PointNear('A', 0, 60), town.network.PointNear('B', 0, 60)};
  for (const double meters : {0, 20}) {
    std::map<RouteId, Route> routes;
    routes.emplace(kFirst, Route{geo::Route(beside)});
    const auto list = std::make_shared<RouteList>(
        kFirst, static_cast<int32_t>(meters * geo::WorldUnitsPerMeterAtY(beside[0].y)), std::move(routes));
    const auto matching = PolylineRouteMatcher::ComputeMatching(
        OnRouteType::kStrict, town.map, town.map.patched_segment_holder()->PatchedSegmentsForGapFunctor(false), list);
    EXPECT_EQ(SegmentsOf(matching->get(kFirst)).size(), meters > 0 ? 1 : 0) << meters;
  }
}

}  // namespace
}  // namespace maps_prw_snapping

#include <algorithm>
#include <random>

#include <gmock/gmock.h>

#include "../hypotheses/sketched_roads.h"
#include "maps/prw/geometry/bearing.h"
#include "maps/prw/snapping/integrators/bucket_fn.h"
#include "maps/prw/snapping/integrators/core_location_filter.h"
#include "maps/prw/snapping/integrators/integrator_tracer.h"
#include "maps/prw/snapping/integrators/patchwork_snaptile_integrator.h"
#include "maps/prw/snapping/integrators/result_diagnostics.h"
#include "maps/prw/snapping/integrators/route_location_integrator.h"
#include "maps/prw/snapping/location/likely_future_path.h"
#include "maps/prw/snapping/road_marks/local_road_marks.h"
#include "maps/prw/snapping/segments/curved_map_segment.h"
#include "maps/prw/snapping/tiles/background_executor.h"
#include "proto/snapping/edge_segment_paths.pb.h"
#include "proto/snapping/follow_up_work.pb.h"
#include "proto/snapping/observations.pb.h"
#include "proto/snapping/snapping_parameters.pb.h"
#include "support/tiles/loaded_map.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::DistanceBetweenInMercatorMeters;
using maps_prw_snapping_metrics::MetricsHistogram;
using maps_prw_snapping_metrics::SnappingEvent;
using Point = MapSegment::Point;
using testing::ElementsAre;
using testing::Pair;

constexpr RouteId kRoute{7};

/// Drives at 10 m/s through a town that spans two tiles, with a noisy fix every second.
class IntegratorTest : public testing::Test {
 protected:
  struct Answer : LocationIntegratorResult {
    Point truth;
  };

  std::shared_ptr<RouteList> RouteThrough(std::string_view nodes) const {
    return std::make_shared<RouteList>(
        kRoute, 0, std::map<RouteId, Route>{{kRoute, {maps_prw_geometry::Route(town.PolylineOf(nodes))}}});
  }

  std::unique_ptr<PatchworkSnaptileIntegrator> MakeIntegrator() {
    auto integrator = std::make_unique<PatchworkSnaptileIntegrator>(&tiles, &executor, Fuzzer(), options);
    integrator->UpdatePrefetchingVersion(tiles.kDefaultVersion);
    return integrator;
  }

  Answer Locate(LocationIntegrator& integrator) {
    Answer answer;
    integrator.GetLocation(now_ms, &answer);
    executor.ExecuteQueue();
    integrator.DoFollowUpWork(now_ms, false);
    executor.ExecuteQueue();
    now_ms += 1000;
    return answer;
  }

  std::vector<Answer> Drive(LocationIntegrator& integrator, std::string_view nodes,
                            const support::RoadNetwork* network = nullptr) {
    const maps_prw_geometry::Route way((network ? *network : town).PolylineOf(nodes));
    const auto& line = way.polyline();
    const int noise_wu = static_cast<int>(4 * maps_prw_geometry::WorldUnitsPerMeterAtY(line[0].y));
    const auto noise = [&] { return static_cast<int>(random() % (2 * noise_wu + 1)) - noise_wu; };
    std::vector<Answer> answers;
    for (double meters = 5; meters < way.length_meters(); meters += 10) {
      const auto at = *way.GetPositionFromMetersFromStart(meters, true);
      const Point truth = at.ToPoint(line);
      const int i = at.polyline_segment_index();
      filter.AddObservation(
          {.time_ms = now_ms,
           .position = Point{truth.x + noise(), truth.y + noise()},
           .horizontal_accuracy_meters = 5,
           .speed = 10,
           .bearing = maps_prw_geometry::GetBearing(maps_prw_geometry::WrappedDelta(line[i], line[i + 1]))},
          100, &integrator);
      answers.push_back(Locate(integrator));
      answers.back().truth = truth;
    }
    return answers;
  }

  /// From the fourth fix on, when the first tiles have loaded.
  static void ExpectToFollowTheRoute(const std::vector<Answer>& answers) {
    maps_prw_geometry::RoutePosition reached;
    for (size_t i = 3; i < answers.size(); ++i) {
      SCOPED_TRACE(i);
      const Answer& answer = answers[i];
      ASSERT_TRUE(answer.valid && answer.on_road);
      EXPECT_LT(DistanceBetweenInMercatorMeters(answer.position, answer.truth), 8);
      EXPECT_GT(answer.GetProbabilityOnRouteGivenOnSegment(kRoute), 0.8);
      ASSERT_TRUE(answer.route_positions.contains(kRoute));
      EXPECT_GT(answer.route_positions.at(kRoute), reached);
      reached = answer.route_positions.at(kRoute);
    }
  }

  const support::RoadNetwork town{R"(
      A---------B-------------------------C-------D-----E
                |                                 |
      G---------H                                 |
                                                  |
                                                  F )",
                                  {{"ABCDE", "High Street"}, {"DF", "Mill Lane"}, {"GHB", "Quay"}}};
  support::InMemoryTileProvider tiles{town};
  BackgroundExecutor executor;
  SnaptileLocationIntegrator::Options options;
  CoreLocationFilter filter{{4, 1, 5, 1, 0.5, 1, 5, 2, true}};
  std::mt19937 random{1};
  int64_t now_ms = 100'000;
};

TEST_F(IntegratorTest, FollowsARouteOverATileBorderAndRoundATurn) {
  for (const bool curved : {false, true}) {
    SCOPED_TRACE(curved);
    options.use_curved_segments = curved;
    const auto integrator = MakeIntegrator();
    integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
    const std::vector<Answer> answers = Drive(*integrator, "ABCDF");
    ExpectToFollowTheRoute(answers);
    EXPECT_EQ(answers[10].segment.GetName(), "High Street");
    EXPECT_TRUE(answers[10].map_complete_nearby);
    EXPECT_NE(answers[10].likely_future_path, nullptr);
    EXPECT_EQ(answers.back().segment.GetName(), "Mill Lane");
    EXPECT_NE(answers[10].snaptile_grid_id, answers.back().snaptile_grid_id);
    EXPECT_EQ(answers.back().GetProbabilityOnRouteGivenOnSegment(RouteId{8}), 0);
    // The routes are matched again as the tiles load.
    EXPECT_GT(answers.back().route_matching_generation, answers.front().route_matching_generation);
  }
}

// Flow lines are smooth already: asked for curved roads as well, the integrator curves none of them.
TEST_F(IntegratorTest, FollowsARouteOnFlowTiles) {
  options.use_flow_line_tiles = true;
  for (const bool curved : {false, true}) {
    SCOPED_TRACE(curved);
    options.use_curved_segments = curved;
    const auto integrator = MakeIntegrator();
    integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
    const std::vector<Answer> answers = Drive(*integrator, "ABCDF");
    ExpectToFollowTheRoute(answers);
    EXPECT_EQ(answers.back().segment.GetEdgeSegmentId().schema(), EdgeIdSchemas::kFlowLine);
    EXPECT_EQ(answers.back().snaptile_version, tiles.kDefaultVersion);
    EXPECT_EQ(answers.back().segment.GetName(), "Mill Lane");
    for (const Answer& answer : answers) {
      EXPECT_TRUE(std::ranges::none_of(answer.raw_likely_future_path,
                                       [](const MapSegmentRef& segment) { return AsCurved(segment) != nullptr; }));
    }
  }
}

TEST_F(IntegratorTest, LeavesTheRouteWithTheDriver) {
  const auto integrator = MakeIntegrator();
  integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
  const Answer last = Drive(*integrator, "ABHG").back();
  EXPECT_TRUE(last.on_road);
  EXPECT_EQ(last.segment.GetName(), "Quay");
  EXPECT_EQ(last.GetProbabilityOnRouteGivenOnSegment(kRoute), 0);
  EXPECT_TRUE(last.segment_debug_info);
}

TEST_F(IntegratorTest, FollowsRoutesThatCameAsEdges) {
  const auto integrator = MakeIntegrator();
  Drive(*integrator, "GH");
  ASSERT_TRUE(integrator->ReplaceEdgeSegmentRoutes(*integrator->MatchRoutes(RouteThrough("HBC"))).ok());
  const Answer last = Drive(*integrator, "HBC")[20];
  EXPECT_GT(last.GetProbabilityOnRouteGivenOnSegment(kRoute), 0.99);
  EXPECT_TRUE(last.positions_on_route.contains(kRoute));
}

TEST_F(IntegratorTest, WeighsTheRouteAboveTheNaturalContinuation) {
  support::LoadedMap map("A----B----C\n     D", {{"ABC"}, {"BD"}});
  struct StraightOn final : StraightMapSegment<MapSegmentRef> {
    using StraightMapSegment::StraightMapSegment;
    int ConnectionCount(const OwnerPtr&) const override { return 1; }
    MapSegmentRef Connection(const OwnerPtr& owner, int) const override { return OwnerOf(owner); }
    int GetNaturalContinuationIndex(const OwnerPtr&) const override { return natural; }
    int RoadId(const OwnerPtr&) const override { return 0; }
    EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override { return {}; }
    double RoadWidth(const OwnerPtr&) const override { return 7; }
    Tunnelness GetTunnelness(double) const override { return tunnelness; }
    int natural = 0;
    Tunnelness tunnelness = Tunnelness::kUnknown;
  } approach(map.network.PointOf('A'), map.network.PointOf('B'));
  const MapSegmentRef from(std::make_shared<MapSegmentRef>(map.Segment("BC")), &approach);
  Fuzzer fuzzer;
  const auto weigh = [&](std::string_view to, const RouteMatchings& matchings) {
    return TransitionWeights(fuzzer).Weigh(from, map.Segment(to), map.Segment(to), matchings);
  };
  EXPECT_NEAR(weigh("BC", EmptyRouteMatchings()), 30.501, 1e-9);
  EXPECT_NEAR(weigh("BD", EmptyRouteMatchings()), 6.501, 1e-9);

  const auto match = [&](std::map<RouteId, Route> routes) {
    return PolylineRouteMatcher(map.map, std::make_shared<RouteList>(kRoute, 0, std::move(routes)),
                                OnRouteType::kOneHop, false)
        .GetCurrentMatchings();
  };
  const Route route{maps_prw_geometry::Route(map.network.PolylineOf("ABD"))};
  const auto matchings = match({{kRoute, route}});
  EXPECT_NEAR(weigh("BD", *matchings), 174 + 6.501, 1e-9);
  EXPECT_NEAR(weigh("BC", *matchings), 1 + 30.501, 1e-9);
  // An alternative route counts for less than the selected one, and more than no route.
  const auto with_alternative =
      match({{kRoute, route}, {RouteId{8}, {maps_prw_geometry::Route(map.network.PolylineOf("ABC"))}}});
  EXPECT_NEAR(weigh("BC", *with_alternative), 2 + 30.501, 1e-9);

  // Out of a tunnel the route weighs less.
  approach.tunnelness = Tunnelness::kTunnel;
  EXPECT_NEAR(weigh("BD", *matchings), 2.001 + 10 + 6.5, 1e-9);
  approach.tunnelness = Tunnelness::kUnknown;

  // A natural continuation past the last connection names none.
  approach.natural = 1;
  EXPECT_NEAR(weigh("BC", EmptyRouteMatchings()), 0.501, 1e-9);
  approach.natural = 0;

  // Each tuneable answers to its own name.
  fuzzer = Fuzzer(0,
                  "stay_on_route_weight=100,off_natural_continuation_probability=0.5,"
                  "natural_continuation_weight_multiplier=10,priority_weight_multiplier=1");
  EXPECT_NEAR(weigh("BC", EmptyRouteMatchings()), 0.001 + 10 + 0.1, 1e-9);
  EXPECT_NEAR(weigh("BD", *matchings), 0.001 + 100 + 5 + 0.1, 1e-9);
}

TEST(TransitionWeights, PreferGentleBendsAndWeighEveryWayOutOfATunnelMoreEvenly) {
  const TransitionWeights weights{Fuzzer()};
  const EmptyRouteMatchings no_routes;
  // Each road bends once, with the given radius at its apex: a parabola a metres to either side and h high bends with
  // radius a² / h.
  const struct {
    double half_width, height;
    double weight;  // Coming from nowhere: the base weight and the bend's term.
  } bends[] = {
      {10, 20, 0.001 + 0.05},  // Radius 5 m, as tight as 10 m.
      {50, 50, 0.001 + 0.25},  // Radius 50 m.
      {50, 10, 0.001 + 0.5},   // Radius 250 m, as gentle as 100 m.
      {50, 0, 0.001 + 0.5},    // Straight.
  };
  for (const auto& [a, h, weight] : bends) {
    SCOPED_TRACE(a * a / h);
    const SketchedRoad to(At(-a, 0), At(0, h), At(a, 0));
    EXPECT_NEAR(weights.Weigh({}, to.ref(), to.ref(), no_routes), weight, 1e-3);
  }
  SketchedRoad tunnel(At(-100, 0), At(0, 0));
  const SketchedRoad on(At(0, 0), At(100, 0));
  EXPECT_NEAR(weights.Weigh(tunnel.ref(), on.ref(), on.ref(), no_routes), 0.001 + 0.5, 1e-3);
  tunnel.tunnelness = Tunnelness::kTunnel;
  EXPECT_NEAR(weights.Weigh(tunnel.ref(), on.ref(), on.ref(), no_routes), 2.001 + 0.5, 1e-3);
}

TEST_F(IntegratorTest, ExpectsTheSpeedOfTheFirstRouteWithArrivalTimesThere) {
  support::LoadedMap map("A----B----C\n     D", {{"ABC"}, {"BD"}});
  const auto speed_at = [&](std::vector<std::pair<int32_t, int32_t>> eta_points, std::string_view road,
                            double fraction) {
    const Route route{maps_prw_geometry::Route(map.network.PolylineOf("ABC")), std::move(eta_points)};
    const auto routes = std::make_shared<RouteList>(kRoute, 0, std::map<RouteId, Route>{{kRoute, route}});
    const auto matchings = PolylineRouteMatcher(map.map, routes, OnRouteType::kOneHop, false).GetCurrentMatchings();
    const MapSegmentRef segment = map.Segment(road);
    return PatchworkSnaptileIntegrator::GetTrafficSpeed(*matchings->DowncastToRouteListMatching(),
                                                        {segment, fraction * segment->GetLengthMeters()});
  };
  const auto meters_per_second = [](const std::optional<TrafficSpeed>& speed) {
    return speed ? std::optional(speed->speed) : std::nullopt;
  };
  const std::vector<std::pair<int32_t, int32_t>> times = {{0, 0}, {10, 1}, {100'000, 10'001}};
  EXPECT_NEAR(*meters_per_second(speed_at(times, "AB", 0)), 10, 1e-9);
  EXPECT_NEAR(*meters_per_second(speed_at(times, "BC", 0.5)), 9.999, 1e-9);
  EXPECT_EQ(speed_at(times, "BC", 0.5)->standard_deviation, 2);
  // Off the route, past its last time or without times, the road's own estimate holds.
  const auto own = meters_per_second(map.Segment("BD")->GetEstimatedTrafficSpeed());
  EXPECT_EQ(meters_per_second(speed_at(times, "BD", 0.5)), own);
  EXPECT_EQ(meters_per_second(speed_at({{0, 0}, {10, 1}}, "BC", 0.5)),
            meters_per_second(map.Segment("BC")->GetEstimatedTrafficSpeed()));
  EXPECT_EQ(meters_per_second(speed_at({{0, 0}}, "AB", 0)),
            meters_per_second(map.Segment("AB")->GetEstimatedTrafficSpeed()));
  EXPECT_EQ(meters_per_second(speed_at({{50, 5}, {100, 10}}, "AB", 0)),
            meters_per_second(map.Segment("AB")->GetEstimatedTrafficSpeed()));
  // Two times for one place give no speed; a distance on the route counts to the nearest metre.
  EXPECT_EQ(meters_per_second(speed_at({{0, 0}, {10, 1}, {100'000, 1}}, "BC", 0.5)),
            meters_per_second(map.Segment("BC")->GetEstimatedTrafficSpeed()));
  EXPECT_EQ(meters_per_second(speed_at({{0, 0}, {10, 0}, {20, 2}}, "AB", 9.6 / map.Segment("AB")->GetLengthMeters())),
            5);

  // The first route through the place decides, even when it has no speed there; a route that misses it is passed over.
  const auto first_route_speed = [&](std::string_view first, std::string_view road) {
    const std::map<RouteId, Route> routes = {
        {kRoute, {maps_prw_geometry::Route(map.network.PolylineOf(first))}},
        {RouteId{8}, {maps_prw_geometry::Route(map.network.PolylineOf("ABC")), times}}};
    const auto matchings =
        PolylineRouteMatcher(map.map, std::make_shared<RouteList>(kRoute, 0, routes), OnRouteType::kOneHop, false)
            .GetCurrentMatchings();
    const MapSegmentRef segment = map.Segment(road);
    return meters_per_second(PatchworkSnaptileIntegrator::GetTrafficSpeed(*matchings->DowncastToRouteListMatching(),
                                                                          {segment, segment->GetLengthMeters() / 2}));
  };
  EXPECT_NEAR(*first_route_speed("BD", "BC"), 9.999, 1e-9);
  EXPECT_EQ(first_route_speed("AB", "AB"), meters_per_second(map.Segment("AB")->GetEstimatedTrafficSpeed()));
}

TEST_F(IntegratorTest, FollowUpWorkRedoesRouteDataOnlyWhenTheRoutesChange) {
  options.lane_level_hypotheses = true;
  options.lane_recommendations_enabled = true;
  maps_prw_nav::lane_scoring::LaneDecorationConfigProto lanes;
  lanes.set_continuous_lane_guidance(true);
  PatchworkSnaptileIntegrator integrator(&tiles, &executor, Fuzzer(), options, lanes);
  integrator.UpdatePrefetchingVersion(tiles.kDefaultVersion);
  integrator.ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
  const std::vector<Answer> answers = Drive(integrator, "ABC");
  ASSERT_TRUE(answers.back().on_road);

  // Lanes are asked for but not scored here, so the result never has lane decorations or lane classes.
  integrator.ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
  const FollowUpWorkResult changed = integrator.DoFollowUpWork(now_ms, /*compute_lanes=*/true);
  EXPECT_TRUE(changed.has_named_branch_from_route_list());
  EXPECT_FALSE(changed.has_lane_decoration_result_list());
  const FollowUpWorkResult unchanged = integrator.DoFollowUpWork(now_ms, /*compute_lanes=*/true);
  EXPECT_FALSE(unchanged.has_named_branch_from_route_list());
  EXPECT_FALSE(unchanged.has_lane_decoration_result_list());
  const Answer next = Locate(integrator);
  EXPECT_TRUE(next.lane_eligibility.empty());
  EXPECT_TRUE(next.lane_nudge_text.empty());
}

// Routes equal to the present ones keep their matching unless matching them again is forced.
TEST_F(IntegratorTest, MatchesEqualRoutesAgainOnlyWhenForced) {
  const auto integrator = MakeIntegrator();
  integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
  const std::shared_ptr<const RouteMatchings> matched = Drive(*integrator, "AB").back().route_matchings;
  integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
  EXPECT_EQ(Locate(*integrator).route_matchings, matched);
  integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"), /*force=*/true);
  const std::shared_ptr<const RouteMatchings> forced = Locate(*integrator).route_matchings;
  EXPECT_NE(forced, matched);
  EXPECT_TRUE(forced->SelectedRouteId());
}

// The likely way ahead follows the route's own line where the route runs along it, or smooth curves along the roads'
// centre lines, or the map's roads alone as they are; over curved roads it keeps to the roads.
TEST_F(IntegratorTest, DrawsTheLikelyPathAlongTheRouteOrTheRoadsAsAsked) {
  const struct {
    LikelyFuturePathMode mode;
    bool curved;
    std::optional<double> north;  // Of the first piece along the route from the road, in metres; none off it.
  } cases[] = {
      {LikelyFuturePathMode::kRaw, false, std::nullopt},
      {LikelyFuturePathMode::kRouteSnapped, false, 3},
      {LikelyFuturePathMode::kCenterlineSnapped, false, 0},
      {LikelyFuturePathMode::kRouteSnapped, true, std::nullopt},
  };
  for (const auto& [mode, curved, north] : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << (curved ? " curved" : ""));
    options.likely_future_path_mode = mode;
    options.use_curved_segments = curved;
    const auto integrator = MakeIntegrator();
    std::vector<Point> line;  // A route drawn 3 m north of the roads it follows.
    for (const char node : std::string_view("ABCDF")) line.push_back(town.PointNear(node, 0, node == 'F' ? 0 : 3));
    integrator->ReplaceRoutes(
        now_ms,
        std::make_shared<RouteList>(kRoute, 0, std::map<RouteId, Route>{{kRoute, {maps_prw_geometry::Route(line)}}}));
    const Answer answer = Drive(*integrator, "ABC").back();
    ASSERT_NE(answer.likely_future_path, nullptr);
    const auto& pieces = answer.likely_future_path->segments();
    const auto on_route =
        std::ranges::find_if(pieces, [](const LikelyPathSegment& piece) { return piece.group != nullptr; });
    ASSERT_EQ(on_route != pieces.end(), north.has_value());
    if (north) {
      const double road_y = town.PointNear('C', 0, 0).y;
      EXPECT_NEAR((on_route->start.y - road_y) / maps_prw_geometry::WorldUnitsPerMeterAtY(road_y), *north, 0.5);
    }
  }
}

TEST_F(IntegratorTest, ReportsAMissingMapAfterAGracePeriod) {
  tiles.snaptiles.clear();
  const auto integrator = MakeIntegrator();
  integrator->ReplaceRoutes(now_ms, RouteThrough("AB"));
  const std::vector<Answer> answers = Drive(*integrator, "AB");
  const auto first_valid = std::ranges::find_if(answers, &Answer::valid);
  const auto first_toast = std::ranges::find_if(answers, [](const Answer& answer) {
    return std::ranges::count(answer.debug_toasts, "Map incomplete nearby.", &DebugToast::message) > 0;
  });
  EXPECT_EQ(first_toast - first_valid, 6);

  const auto missing = integrator->GetAndClearOnlineTilesNeededButMissing(now_ms);
  EXPECT_GT(missing.size(), 8);
  EXPECT_TRUE(integrator->GetAndClearOnlineTilesNeededButMissing(now_ms).empty());
  const auto& histograms = integrator->GetMutableMetrics()->histograms;
  EXPECT_THAT(histograms.at(MetricsHistogram::kSecondsBetweenMissingTiles), ElementsAre(Pair(-1, 1)));
  EXPECT_THAT(histograms.at(MetricsHistogram::kMissingTileCount),
              ElementsAre(Pair(low_precision_alias(std::ssize(missing)), 1)));
  EXPECT_EQ(histograms.at(MetricsHistogram::kSnappingEvents).at(static_cast<int>(SnappingEvent::kMissingTilesReported)),
            1);
  EXPECT_GT(
      histograms.at(MetricsHistogram::kSnappingEvents).at(static_cast<int>(SnappingEvent::kMapIncompleteWithRoute)), 0);
  EXPECT_FALSE(histograms.at(MetricsHistogram::kSnappingEvents)
                   .contains(static_cast<int>(SnappingEvent::kMapIncompleteWithoutRoute)));
  EXPECT_TRUE(answers.back().route_positions.empty());
  // A later report counts the whole seconds since the one before.
  const int64_t first_report_ms = now_ms;
  Drive(*integrator, "BA");
  EXPECT_FALSE(integrator->GetAndClearOnlineTilesNeededButMissing(now_ms + 999).empty());
  EXPECT_THAT(
      histograms.at(MetricsHistogram::kSecondsBetweenMissingTiles),
      testing::UnorderedElementsAre(Pair(-1, 1), Pair(low_precision_alias((now_ms - first_report_ms) / 1000), 1)));

  // An integrator told to project onto the routes places the driver on them without a map.
  options.always_project_onto_routes = true;
  const auto projecting = MakeIntegrator();
  projecting->ReplaceRoutes(now_ms, RouteThrough("AB"));
  const Answer projected = Drive(*projecting, "AB").back();
  EXPECT_TRUE(projected.route_positions.contains(kRoute));
  EXPECT_TRUE(projected.positions_on_route.contains(kRoute));
}

TEST_F(IntegratorTest, RestoresAStateOnceItsTilesHaveLoaded) {
  const Answer stored = Drive(*MakeIntegrator(), "BC")[20];
  StateForReplay state = *stored.state_for_replay;
  state.add_on_segment_hypotheses()->set_speed(10);  // Without a point, it holds nothing back.
  const auto integrator = MakeIntegrator();
  integrator->RestoreState(now_ms, state);
  EXPECT_EQ(Locate(*integrator).state_for_replay->on_segment_hypothesis_count(), 0);
  for (int second = 1; second < 4; ++second) Locate(*integrator);
  const StateForReplay restored = *Locate(*integrator).state_for_replay;
  ASSERT_GT(restored.on_segment_hypotheses_size(), 0);
  const auto& best = restored.on_segment_hypotheses(0);
  EXPECT_LT(DistanceBetweenInMercatorMeters({best.point_x(), best.point_y()}, stored.position), 1);

  // A state without hypotheses changes nothing.
  integrator->RestoreState(now_ms, StateForReplay());
  EXPECT_GT(Locate(*integrator).state_for_replay->on_segment_hypotheses_size(), 0);
}

// Where the tiles of a state are loaded already, restoring it takes effect at once: the next answer weighs the
// restored hypotheses.
TEST_F(IntegratorTest, RestoresAStateAtOnceWhereItsTilesAreLoaded) {
  const auto integrator = MakeIntegrator();
  const std::vector<Answer> answers = Drive(*integrator, "ABC");
  const Answer& earlier = answers[5];
  ASSERT_TRUE(earlier.on_road);
  integrator->RestoreState(now_ms, *earlier.state_for_replay);
  Answer answer;
  integrator->GetLocation(now_ms, &answer);
  ASSERT_FALSE(answer.probability_ball.hypotheses_and_segments.empty());
  EXPECT_EQ(answer.probability_ball.hypotheses_and_segments.front().segment, earlier.segment);
  EXPECT_NE(answers.back().segment, earlier.segment);
}

TEST_F(IntegratorTest, WaitsFiveSecondsAtMostForTheTilesOfAStateToRestore) {
  const Answer stored = Drive(*MakeIntegrator(), "BC")[20];
  tiles.snaptiles.clear();
  const auto integrator = MakeIntegrator();
  const int64_t restored_ms = now_ms;
  integrator->RestoreState(restored_ms, *stored.state_for_replay);
  const auto still_waiting = [&](int64_t after_ms) {
    Answer answer;
    integrator->GetLocation(restored_ms + after_ms, &answer);
    return answer.areas_of_interest.Contains(maps_prw_geometry::M2CellId::FromPoint(stored.position));
  };
  EXPECT_TRUE(still_waiting(4999));
  EXPECT_FALSE(still_waiting(5000));
}

TEST_F(IntegratorTest, NamesTheTileAndTheRoutesOfEachAnswerAndCountsWhatItMet) {
  struct Spy final : IntegratorSpy {
    void OnLocation(int64_t, const LocationIntegratorResult& result) override { valid.push_back(result.valid); }
    std::vector<bool> valid;
  } spy;
  options.integrator_spy = &spy;
  const auto integrator = MakeIntegrator();
  Answer unseen;
  integrator->GetLocation(now_ms, &unseen);
  ASSERT_FALSE(unseen.valid);
  EXPECT_THAT(spy.valid, ElementsAre(false));

  integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
  std::vector<Answer> answers = Drive(*integrator, "ABC");
  const Answer& on_route = answers.back();
  ASSERT_TRUE(on_route.valid && on_route.on_road);
  EXPECT_EQ(spy.valid.size(), answers.size() + 1);
  EXPECT_EQ(on_route.snaptile_version, tiles.kDefaultVersion);
  EXPECT_GE(on_route.segment_index, 0);
  EXPECT_TRUE(on_route.segment_modes.empty());  // The tracker's own statistics stay inside.
  EXPECT_FALSE(on_route.segment_debug_info);
  // The tile set changes only while the first tiles load.
  EXPECT_FALSE(answers.front().tile_state_debug_string.empty() && answers[1].tile_state_debug_string.empty());
  EXPECT_TRUE(on_route.tile_state_debug_string.empty());

  const Metrics& metrics = *integrator->GetMutableMetrics();
  const auto events = [&](SnappingEvent event) {
    const auto found = metrics.histograms.find(MetricsHistogram::kSnappingEvents);
    return found == metrics.histograms.end() || !found->second.contains(static_cast<int>(event))
               ? 0
               : found->second.at(static_cast<int>(event));
  };
  EXPECT_GT(events(SnappingEvent::kSegmentsRequested), 0);
  EXPECT_EQ(events(SnappingEvent::kNoSegmentsYet), 1);  // Before the first tiles had loaded.
  EXPECT_EQ(events(SnappingEvent::kNoSegmentsAnyMore), 0);
  EXPECT_EQ(events(SnappingEvent::kAltitudeInconsistency), 0);
  EXPECT_EQ(events(SnappingEvent::kOnRoad), std::ranges::count_if(answers, &Answer::on_road));
  // The first location after each change of routes is classified once.
  const auto first_locations = [&] {
    int total = 0;
    for (const auto& [bucket, count] : metrics.histograms.at(MetricsHistogram::kFirstLocationOnRoute)) total += count;
    return total;
  };
  EXPECT_EQ(first_locations(), 1);

  // Each change of the routes shows in the next answer; positions left in a reused answer go.
  const int32_t generation = on_route.route_matching_generation;
  integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDE"));
  Answer reused;
  reused.route_positions[RouteId{99}];
  integrator->GetLocation(now_ms, &reused);
  EXPECT_EQ(reused.route_matching_generation, generation + 1);
  EXPECT_FALSE(reused.route_positions.contains(RouteId{99}));
  EXPECT_TRUE(reused.route_positions.contains(kRoute));
  ASSERT_TRUE(integrator->ReplaceEdgeSegmentRoutes(*integrator->MatchRoutes(RouteThrough("BCDE"))).ok());
  EXPECT_EQ(Locate(*integrator).route_matching_generation, generation + 2);
  EXPECT_EQ(first_locations(), 2);

  // Far from every road, once roads have been found.
  filter.AddObservation({.time_ms = now_ms, .position = town.PointNear('E', 3000, 0), .horizontal_accuracy_meters = 5},
                        100, integrator.get());
  Locate(*integrator);
  EXPECT_EQ(events(SnappingEvent::kNoSegmentsYet), 1);
  EXPECT_GT(events(SnappingEvent::kNoSegmentsAnyMore), 0);
}

// An answer off every road takes its tile version from the map under it; each answer not on the best version is
// counted.
TEST_F(IntegratorTest, NamesTheTileUnderAnAnswerOffTheRoads) {
  const auto integrator = MakeIntegrator();
  std::vector<Answer> answers;
  for (int second = 0; second < 5; ++second) {
    filter.AddObservation({.time_ms = now_ms, .position = town.PointNear('B', 0, 150), .horizontal_accuracy_meters = 5},
                          100, integrator.get());
    answers.push_back(Locate(*integrator));
  }
  const Answer& last = answers.back();
  ASSERT_TRUE(last.valid);
  ASSERT_TRUE(last.segment.IsNull());
  EXPECT_EQ(last.snaptile_version, tiles.kDefaultVersion);
  const auto& events = integrator->GetMutableMetrics()->histograms[MetricsHistogram::kSnappingEvents];
  const int elsewhere = static_cast<int>(std::ranges::count_if(
      answers, [&](const Answer& answer) { return answer.valid && answer.snaptile_version != tiles.kDefaultVersion; }));
  EXPECT_GT(elsewhere, 0);  // Before the tile had loaded.
  EXPECT_EQ(events.at(static_cast<int>(SnappingEvent::kNotOnBestVersion)), elsewhere);
}

// Before any version is known, an answer on no version at all still counts as off the best.
TEST_F(IntegratorTest, CountsAnAnswerOnNoVersionBeforeAnyIsKnown) {
  PatchworkSnaptileIntegrator integrator(&tiles, &executor, Fuzzer(), options);
  filter.AddObservation({.time_ms = now_ms, .position = town.PointNear('B', 0, 150), .horizontal_accuracy_meters = 5},
                        100, &integrator);
  Answer answer;
  integrator.GetLocation(now_ms, &answer);
  ASSERT_TRUE(answer.valid);
  EXPECT_EQ(answer.snaptile_version, 0);
  const auto& events = integrator.GetMutableMetrics()->histograms[MetricsHistogram::kSnappingEvents];
  EXPECT_EQ(events.at(static_cast<int>(SnappingEvent::kNotOnBestVersion)), 1);
}

// Where a better version is known than the one whose tiles hold the roads, every answer counts as off the best.
TEST_F(IntegratorTest, CountsAnswersOnTilesOfAVersionOtherThanTheBest) {
  tiles.edit_answer = [](tile_fetcher::QueryTilesResponse& answer) {
    if (answer.tile_sets().empty()) return;
    tile_fetcher::TileSetMetadata better = answer.tile_sets(0);  // Known, though it has no tiles here.
    better.clear_tiles();
    better.mutable_version()->set_version(2);
    better.set_pairing_key(2);
    better.mutable_snaptile_metadata()->set_version(2);
    better.mutable_snaptile_metadata()->set_rank(100);
    *answer.add_tile_sets() = better;
  };
  const auto integrator = MakeIntegrator();
  const std::vector<Answer> answers = Drive(*integrator, "AB");
  ASSERT_TRUE(answers.back().on_road);
  EXPECT_EQ(answers.back().snaptile_version, tiles.kDefaultVersion);
  const auto& events = integrator->GetMutableMetrics()->histograms[MetricsHistogram::kSnappingEvents];
  EXPECT_EQ(events.at(static_cast<int>(SnappingEvent::kNotOnBestVersion)),
            std::ranges::count_if(answers, &Answer::valid));
}

// Each answer says whether its tile's version holds the roads for cars.
TEST_F(IntegratorTest, SaysWhetherTheTileOfAnAnswerHoldsCarRoads) {
  for (const bool car : {false, true}) {
    SCOPED_TRACE(car);
    tiles.edit_answer = [car](tile_fetcher::QueryTilesResponse& answer) {
      for (auto& set : *answer.mutable_tile_sets()) {
        if (car && set.has_snaptile_metadata())
          set.mutable_snaptile_metadata()->set_routile_type(pathfinder::ROUTILE_TYPE_1);
      }
    };
    const auto integrator = MakeIntegrator();
    const Answer last = Drive(*integrator, "AB").back();
    ASSERT_TRUE(last.valid && last.on_road);
    EXPECT_EQ(last.snaptile_version, tiles.kDefaultVersion);
    EXPECT_EQ(last.is_car_tile_version, car);
  }
}

TEST_F(IntegratorTest, MarksTheRoadsInATunnel) {
  const support::RoadNetwork tunnel("A----B----C", {{"AB"}, {"BC", "", 1, 1, /*tunnel=*/true}});
  support::InMemoryTileProvider tunnel_tiles(tunnel);
  PatchworkSnaptileIntegrator integrator(&tunnel_tiles, &executor, Fuzzer(), options);
  integrator.UpdatePrefetchingVersion(tunnel_tiles.kDefaultVersion);
  const std::vector<Answer> answers = Drive(integrator, "ABC", &tunnel);
  const auto in_tunnel = [](const Answer& answer) {
    std::vector<bool> marks;
    for (const auto& [hypothesis, segment] : answer.probability_ball.hypotheses_and_segments) {
      EXPECT_EQ(hypothesis.in_tunnel(), segment->GetTunnelness(0) == Tunnelness::kTunnel);
      marks.push_back(hypothesis.in_tunnel());
    }
    return marks;
  };
  EXPECT_THAT(in_tunnel(answers[3]), testing::Not(testing::Contains(true)));
  EXPECT_THAT(in_tunnel(answers.back()), testing::Contains(true));
  auto& events = integrator.GetMutableMetrics()->histograms[MetricsHistogram::kSnappingEvents];
  EXPECT_GT(events[static_cast<int>(SnappingEvent::kInTunnel)], 0);
}

TEST_F(IntegratorTest, RaisesThePriorityOfRoadsInTheMajorRoadExperiment) {
  const support::RoadNetwork roads("A----B----C----D----E",
                                   {{"AB", "one"}, {"BC", "two"}, {"CD", "three"}, {"DE", "four"}});
  support::InMemoryTileProvider road_tiles(roads);
  // Own priority (0 for none) and whether the road takes part in experiment 2, by name.
  const std::map<std::string, std::pair<int, bool>> edits = {
      {"one", {100, true}}, {"two", {0, true}}, {"three", {200, true}}, {"four", {100, false}}};
  for (auto& [id, tile] : road_tiles.snaptiles) {
    tile.add_segment_experiment_table()->add_experiments(7);  // What a road without its own index takes.
    tile.add_segment_experiment_table()->add_experiments(5);
    tile.mutable_segment_experiment_table(1)->add_experiments(2);
    for (pathfinder::SnaptileSegment& segment : *tile.mutable_segment()) {
      const auto& [priority, major] = edits.at(segment.formatted_name(0).text());
      tile.mutable_shared_segment(segment.shared_segment_index())->set_priority(priority);
      if (major) segment.set_experiment_index(1);
    }
  }
  options.use_flow_line_tiles = true;  // Their roads keep their priority and experiments.
  PatchworkSnaptileIntegrator integrator(&road_tiles, &executor, Fuzzer(), options);
  integrator.UpdatePrefetchingVersion(road_tiles.kDefaultVersion);
  std::map<std::string, std::set<int>> priorities;
  for (const Answer& answer : Drive(integrator, "ABCDE", &roads)) {
    for (const auto& [hypothesis, segment] : answer.probability_ball.hypotheses_and_segments)
      priorities[segment.GetName()].insert(hypothesis.priority());
  }
  EXPECT_EQ(priorities,
            (std::map<std::string, std::set<int>>{{"one", {128}}, {"two", {144}}, {"three", {200}}, {"four", {100}}}));
}

TEST_F(IntegratorTest, AsksForTheMapAheadAlongTheRouteOrAllRound) {
  const auto ahead = [&](std::shared_ptr<RouteList> routes, char node, double east, double north) {
    const auto integrator = MakeIntegrator();
    if (routes) integrator->ReplaceRoutes(now_ms, routes);
    const Answer last = Drive(*integrator, "AB").back();
    return last.areas_of_interest.Contains(maps_prw_geometry::M2CellId::FromPoint(town.PointNear(node, east, north)));
  };
  // Without a route, 400 m all round: E is 800 m east of B.
  EXPECT_TRUE(ahead(nullptr, 'B', 0, 380));
  EXPECT_TRUE(ahead(nullptr, 'B', 0, -380));
  EXPECT_FALSE(ahead(nullptr, 'E', 0, 0));
  // With one, 50 m either side of points 100 m apart down the route, from the far end of the roads the driver may be
  // on, here C, up to 1000 m.
  EXPECT_TRUE(ahead(RouteThrough("ABCDF"), 'C', 100, 0));
  EXPECT_TRUE(ahead(RouteThrough("ABCDF"), 'F', 0, 0));
  EXPECT_FALSE(ahead(RouteThrough("ABCDF"), 'B', 0, 380));
  // The points are close enough together to leave no gap along the route.
  const auto integrator = MakeIntegrator();
  integrator->ReplaceRoutes(now_ms, RouteThrough("ABCDF"));
  const Answer last = Drive(*integrator, "AB").back();
  const maps_prw_geometry::Route way(town.PolylineOf("CDF"));
  for (double meters = 0; meters < way.length_meters(); meters += 10) {
    const Point point = way.GetPositionFromMetersFromStart(meters, true)->ToPoint(way.polyline());
    EXPECT_TRUE(last.areas_of_interest.Contains(maps_prw_geometry::M2CellId::FromPoint(point))) << meters;
  }
}

TEST_F(IntegratorTest, ScoresAgainstAnExpectedLocation) {
  const auto score = [&](char node) {
    const auto integrator = MakeIntegrator();
    Drive(*integrator, "AB");
    integrator->AddExpectedLocationObservation(now_ms - 500, town.PointOf(node));
    return Locate(*integrator).replay_score;
  };
  EXPECT_LT(score('B'), 10);
  EXPECT_NEAR(score('F'), -std::log(1e-20), 1e-9);

  // An expected location is used once, and the answer is still for the time asked: where an integrator told of none
  // puts the driver then.
  const CoreLocationFilter fresh_filter = filter;
  const int64_t start_ms = now_ms;
  const auto drive_afresh = [&](LocationIntegrator& integrator) {
    filter = fresh_filter;
    random.seed(1);
    now_ms = start_ms;
    Drive(integrator, "AB");
  };
  const auto told = MakeIntegrator();
  const auto untold = MakeIntegrator();
  const auto leading = [](const Answer& answer) {
    const auto& ball = answer.probability_ball.hypotheses_and_segments;
    return ball.empty() ? std::pair(Point(), NAN)
                        : std::pair(ball.front().segment->GetStart(), ball.front().hypothesis.distance_mean_meters());
  };
  drive_afresh(*untold);
  const auto [road_start, distance] = leading(Locate(*untold));
  drive_afresh(*told);
  told->AddExpectedLocationObservation(now_ms - 500, town.PointOf('B'));
  const Answer scored = Locate(*told);
  EXPECT_NE(scored.replay_score, 0);
  EXPECT_EQ(leading(scored).first, road_start);
  EXPECT_NEAR(leading(scored).second, distance, 0.1);
  EXPECT_EQ(Locate(*told).replay_score, 0);
}

TEST_F(IntegratorTest, RouteIntegratorNeedsNoTilesAndSurvivesEqualRoutes) {
  RouteLocationIntegrator integrator{RouteLocationIntegrator::Options()};
  integrator.ReplaceRoutes(now_ms, RouteThrough("GHBCD"));
  const std::vector<Answer> answers = Drive(integrator, "GHBC");
  ExpectToFollowTheRoute(answers);

  const Answer& last = answers.back();
  EXPECT_TRUE(last.map_complete_nearby);
  EXPECT_TRUE(last.state_for_replay);
  ASSERT_FALSE(last.probability_ball.hypotheses_and_segments.empty());
  for (const auto& [hypothesis, segment] : last.probability_ball.hypotheses_and_segments) {
    EXPECT_TRUE(hypothesis.segment_start().contains(ToInt64(kRoute)));
  }

  integrator.ReplaceRoutes(now_ms, RouteThrough("GHBCD"));
  Answer coasting;
  coasting.route_positions[RouteId{99}];  // Left from an earlier answer.
  integrator.GetLocation(now_ms, &coasting);
  now_ms += 1000;
  EXPECT_FALSE(coasting.route_positions.contains(RouteId{99}));
  ASSERT_TRUE(coasting.route_positions.contains(kRoute));
  EXPECT_GT(coasting.route_positions.at(kRoute), answers.back().route_positions.at(kRoute));
  const Point a = town.PointOf('A'), f = town.PointOf('F');
  const auto everywhere = maps_prw_geometry::M2CellUnion::ForRectangle(
      {Point{std::min(a.x, f.x), std::min(a.y, f.y)}, Point{std::max(a.x, f.x), std::max(a.y, f.y)}});
  EXPECT_THAT(integrator.GetSegmentsTouchingBounds(everywhere), testing::Contains(coasting.segment));

  integrator.ReplaceRoutes(now_ms, nullptr);
  EXPECT_TRUE(Locate(integrator).route_positions.empty());
}

// With curved segments the route integrator tracks on rounded corners, hands out the rounded roads, and answers on
// the routes' own segments.
TEST_F(IntegratorTest, RouteIntegratorRoundsTheCornersOfItsRoutesButAnswersOnTheirOwnSegments) {
  RouteLocationIntegrator::Options curving;
  curving.use_curved_segments = true;
  RouteLocationIntegrator integrator{curving};
  integrator.ReplaceRoutes(now_ms, RouteThrough("GHBCD"));
  const std::vector<Answer> answers = Drive(integrator, "GHBC");
  ExpectToFollowTheRoute(answers);
  for (const Answer& answer : answers) {
    if (!answer.segment.IsNull()) {
      EXPECT_EQ(AsCurved(answer.segment), nullptr);
    }
    for (const auto& [hypothesis, segment] : answer.probability_ball.hypotheses_and_segments) {
      EXPECT_EQ(AsCurved(segment), nullptr);
    }
  }
  const Point a = town.PointOf('A'), f = town.PointOf('F');
  const auto everywhere = maps_prw_geometry::M2CellUnion::ForRectangle(
      {Point{std::min(a.x, f.x), std::min(a.y, f.y)}, Point{std::max(a.x, f.x), std::max(a.y, f.y)}});
  const std::vector<MapSegmentRef> roads = integrator.GetSegmentsTouchingBounds(everywhere);
  ASSERT_FALSE(roads.empty());
  for (const MapSegmentRef& road : roads) EXPECT_NE(AsCurved(road), nullptr);
}

TEST_F(IntegratorTest, RouteIntegratorFavoursTheSelectedOfTwoRoutesAlongTheWayTheyShare) {
  const RouteId other{8};
  RouteLocationIntegrator integrator{RouteLocationIntegrator::Options()};
  integrator.ReplaceRoutes(
      now_ms, std::make_shared<RouteList>(
                  kRoute, 0,
                  std::map<RouteId, Route>{{kRoute, {maps_prw_geometry::Route(town.PolylineOf("GHBCDE"))}},
                                           {other, {maps_prw_geometry::Route(town.PolylineOf("GHBCDF"))}}}));
  const Answer last = Drive(integrator, "GHBC").back();
  // Each step onto the selected route weighs 20, onto another 2.
  EXPECT_NEAR(last.GetProbabilityOnRouteGivenOnSegment(kRoute), 20.0 / 22, 1e-3);
  EXPECT_NEAR(last.GetProbabilityOnRouteGivenOnSegment(other), 2.0 / 22, 1e-3);
}

TEST(RouteLocationIntegrator, MakesOneSegmentPerStepOfEachRouteLeadingOnlyToTheNext) {
  const RouteId other{8};
  Route three_points{maps_prw_geometry::Route({At(0, 0), At(75, 0), At(76, 0)})};
  three_points.indoor_level_references = {{.level_id = 3}};  // For the first step only.
  const Route one_point{maps_prw_geometry::Route({At(0, 10)})};
  RouteLocationIntegrator::Options options;
  RouteLocationIntegrator integrator(options);
  integrator.ReplaceRoutes(
      0, std::make_shared<RouteList>(kRoute, 0, std::map<RouteId, Route>{{kRoute, three_points}, {other, one_point}}));
  const auto everywhere = maps_prw_geometry::M2CellUnion::ForRectangle({At(-1000, -1000), At(1000, 1000)});
  const std::vector<MapSegmentRef> segments = integrator.GetSegmentsTouchingBounds(everywhere);
  ASSERT_EQ(segments.size(), 2);
  EXPECT_EQ(segments[0].ConnectionCount(), 1);
  EXPECT_EQ(segments[0].Connection(0), segments[1]);
  EXPECT_EQ(segments[1].ConnectionCount(), 0);
  // Across a position deviation of 5 m, a step of 75 m or more gives 3.8 degrees, one of 1 m is capped at 60.
  EXPECT_NEAR(segments[0].GetBearingStandardDeviation(), 3.814, 1e-3);
  EXPECT_EQ(segments[1].GetBearingStandardDeviation(), 60);
  EXPECT_EQ(segments[0].RoadWidth(), 5);
  EXPECT_EQ(segments[0]->GetLevel().level_id, 3);
  EXPECT_EQ(segments[1]->GetLevel().level_id, 0);
  EXPECT_EQ(segments[1].GetEdgeSegmentId().high, uint64_t{7} << 32 | 1);  // The route, then the step.
  EXPECT_TRUE(
      integrator.GetSegmentsTouchingBounds(maps_prw_geometry::M2CellUnion::ForRectangle({At(500, 500), At(600, 600)}))
          .empty());

  const std::shared_ptr<const RouteListMatching> matching = integrator.GetRouteListMatching();
  EXPECT_EQ(integrator.GetRouteListMatching(), matching);
  EXPECT_NE(integrator.MakeRouteListMatching(), matching);
  EXPECT_EQ(matching->get(kRoute).ordered_segments().size(), 2);
  EXPECT_TRUE(matching->get(other).ordered_segments().empty());

  // The deviation of a route's position is the integrator's to choose.
  options.route_position_standard_deviation = 0;
  RouteLocationIntegrator exact(options);
  exact.ReplaceRoutes(0, std::make_shared<RouteList>(kRoute, 0, std::map<RouteId, Route>{{kRoute, three_points}}));
  const MapSegmentRef first = exact.GetSegmentsTouchingBounds(everywhere).front();
  EXPECT_EQ(first.GetPositionStandardDeviation(), 0);
  EXPECT_EQ(first.GetBearingStandardDeviation(), 1);

  // Keeping only the selected route of a list that has none keeps nothing.
  options.selected_route_only = true;
  RouteLocationIntegrator selected_only(options);
  selected_only.ReplaceRoutes(
      0, std::make_shared<RouteList>(RouteId{99}, 0, std::map<RouteId, Route>{{kRoute, three_points}}));
  EXPECT_EQ(selected_only.GetSegmentsTouchingBounds(everywhere).size(), 0);
}

TEST(LocationIntegrator, UnpacksObservationMessagesInOrder) {
  struct Tracer final : IntegratorTracer {
    void OnObservation(const ObservationVariant& observation) override { seen.push_back(observation); }
    void OnBleBeaconObservation(absl::uint128 id, int, int, int64_t) override { beacon = id; }
    void OnRoutesChanged(std::shared_ptr<const RouteList>, int64_t) override {}
    void OnProcessedLocation(const LocationIntegratorResult&, int64_t) override {}
    std::vector<ObservationVariant> seen;
    absl::uint128 beacon = 0;
  } tracer;
  RouteLocationIntegrator integrator{RouteLocationIntegrator::Options()};
  integrator.SetSnappingTracer(&tracer);

  Observations batch;
  auto& velocity = *batch.add_observations()->mutable_speed_and_bearing();
  velocity.set_speed_sd_mps(2);
  velocity.set_bearing_degrees(90);
  batch.add_observations();
  batch.add_observations()->mutable_gnss_signal_quality();
  batch.add_observations()->mutable_beacon()->set_beacon_id_high(1);
  integrator.AddObservations(batch);

  ASSERT_EQ(tracer.seen.size(), 2);
  EXPECT_EQ(std::get<GaussianSpeedAndBearingObservation>(tracer.seen[0]).bearing, 90);
  EXPECT_EQ(std::get<GaussianSpeedAndBearingObservation>(tracer.seen[0]).speed_sd, 2);
  EXPECT_TRUE(std::isnan(std::get<GpsSignalQualityObservation>(tracer.seen[1]).curr_snr));
  EXPECT_EQ(tracer.beacon, absl::MakeUint128(1, 0));
}

TEST(SnaptileLocationIntegratorOptions, TakeTheServerSnappingParameters) {
  // An absent or zero look-ahead keeps 1000 m; a negative one gives none.
  const std::pair<std::optional<int32_t>, float> kLookAheads[] = {{std::nullopt, 1000}, {0, 1000}, {-5, 0}, {250, 250}};
  for (const auto& [meters, expected] : kLookAheads) {
    prw::SnappingParameters params;
    if (meters) params.set_route_lookahead_meters(*meters);
    EXPECT_EQ(SnaptileLocationIntegratorOptions(BuildFlavor::kNavigation, &params).points_down_route_meters, expected)
        << meters.value_or(-1);
  }

  const SnaptileLocationIntegratorOptions none;
  EXPECT_FALSE(none.use_pressure_observations);
  EXPECT_FALSE(none.lane_level_hypotheses);
  EXPECT_FALSE(none.use_flow_line_tiles);
  EXPECT_FALSE(none.decode_snaptile_lanes);
  EXPECT_FALSE(none.always_project_onto_routes);
  EXPECT_EQ(none.max_missing_tile_report_interval, 0);

  prw::SnappingParameters params;
  params.set_use_atmospheric_pressure(true);
  params.set_use_flow_tiles(true);
  params.set_use_lane_boundary_observations(true);
  params.set_always_project_onto_routes(true);
  params.set_max_missing_tile_backoff(8);
  // Fields that nothing reads change nothing.
  params.set_flag_4(true);
  params.set_flag_7(true);
  params.set_flag_8(true);
  params.set_flag_9(true);
  params.set_flag_13(true);
  params.set_flag_14(true);
  const SnaptileLocationIntegratorOptions all(BuildFlavor::kNavigation, &params);
  EXPECT_TRUE(all.use_pressure_observations);
  EXPECT_TRUE(all.lane_level_hypotheses);
  EXPECT_TRUE(all.use_flow_line_tiles);
  EXPECT_TRUE(all.decode_snaptile_lanes);
  EXPECT_TRUE(all.always_project_onto_routes);
  EXPECT_EQ(all.max_missing_tile_report_interval, 8);
  EXPECT_EQ(all.points_down_route_meters, 1000);
}

TEST(SnaptileLocationIntegratorOptions, TakeTheirDefaultsFromTheFlavor) {
  const std::string unthrottled = "1111001110011101";  // By flavor, from 0.
  for (int flavor = 0; flavor <= 16; ++flavor) {
    SCOPED_TRACE(flavor);
    const SnaptileLocationIntegratorOptions options(static_cast<BuildFlavor>(flavor));
    const bool six_to_ten = flavor >= 6 && flavor <= 10;
    EXPECT_EQ(options.unthrottled_tile_dropping, flavor < 16 && unthrottled[flavor] == '1');
    EXPECT_EQ(options.throttle_tile_dropping, !options.unthrottled_tile_dropping);
    EXPECT_EQ(options.is_flavor_6_to_10, six_to_ten);
    EXPECT_EQ(options.long_route_meters, six_to_ten ? 15000 : 0);
    EXPECT_EQ(options.points_down_route_meters, six_to_ten ? 15000 : 1000);
    EXPECT_EQ(options.use_flow_line_tiles, flavor <= 1 || (flavor >= 6 && flavor <= 11));
    EXPECT_EQ(options.always_project_onto_routes, flavor <= 2);
  }
}

TEST_F(IntegratorTest, MarksEachLaneOfTheModalRoadSizedByItsProbability) {
  options.lane_level_hypotheses = true;
  options.integrator_dev_params.set_lane_breadcrumbs(true);
  const auto integrator = MakeIntegrator();
  const std::vector<Answer> answers = Drive(*integrator, "ABC");
  const Answer& last = answers.back();
  ASSERT_TRUE(last.valid && last.on_road);
  // A road of one lane holds all of the probability.
  ASSERT_EQ(last.breadcrumbs.breadcrumbs_size(), 1);
  const auto& crumb = last.breadcrumbs.breadcrumbs(0);
  EXPECT_FLOAT_EQ(crumb.scale(), 2.0f);
  EXPECT_FALSE(crumb.has_spare_value());
  const Point modal = last.segment->GetPointAtDistance(last.distance_along_segment);
  EXPECT_EQ(std::pair(crumb.x_wu(), crumb.y_wu()), std::pair(modal.x, modal.y));
  EXPECT_NEAR(crumb.bearing(), 90, 1);
}

TEST(LaneBreadcrumbs, ALaneThatHoldsNoneOfTheProbabilityGetsTheSmallestMarker) {
  const SketchedRoad road({0, 0}, {100, 0});
  LocationIntegratorResult result;
  result.segment = road.ref();
  result.distance_along_segment = 40;
  AddLaneBreadcrumbs(result);
  ASSERT_EQ(result.breadcrumbs.breadcrumbs_size(), 1);
  EXPECT_FLOAT_EQ(result.breadcrumbs.breadcrumbs(0).scale(), 0.8f);
  EXPECT_EQ(result.breadcrumbs.breadcrumbs(0).x_wu(), road.GetPointAtDistance(40).x);
}

TEST(RoadMarkBreadsticks, DrawEachMarkingAsOneLineStyledByItsPattern) {
  LocalRoadMarks marks({1000, 1000});
  marks.StartPolyline({1000, 1000}, NAN, 17, 0, 0, false);  // A boundary with no lane beside it.
  marks.ContinuePolylineTo({1000, 1100});
  marks.ContinuePolylineTo({1010, 1200});
  marks.StartPolyline({1050, 1000}, NAN, 18, 0, 0, false);  // One shared with the next lane.
  marks.ContinuePolylineTo({1050, 1100});
  prw_mylocation_breadcrumbs::Breadcrumbs breadcrumbs;
  AddRoadMarkBreadsticks(marks, breadcrumbs);

  ASSERT_EQ(breadcrumbs.breadsticks_size(), 2);
  const auto& solid = breadcrumbs.breadsticks(0);
  EXPECT_THAT(solid.x_wu(), ElementsAre(1000, 1000, 1010));
  EXPECT_THAT(solid.y_wu(), ElementsAre(1000, 1100, 1200));
  EXPECT_EQ(static_cast<uint32_t>(solid.color()), 0xAF0000FFu);
  EXPECT_TRUE(solid.has_width());
  EXPECT_EQ(solid.width(), 24);
  EXPECT_FALSE(solid.has_dash_length() || solid.has_gap_length());
  const auto& shared = breadcrumbs.breadsticks(1);
  EXPECT_THAT(shared.x_wu(), ElementsAre(1050, 1050));
  EXPECT_EQ(static_cast<uint32_t>(shared.color()), 0xAF5F5FFFu);
  EXPECT_EQ(shared.dash_length(), 240);
  EXPECT_EQ(shared.gap_length(), 240);

  // Unset, the marker and the line read their sizes all the same.
  EXPECT_EQ(prw_mylocation_breadcrumbs::Breadcrumb().scale(), 1.0f);
  EXPECT_EQ(prw_mylocation_breadcrumbs::Breadstick().width(), 24);
}

TEST(BeaconTracker, ComparesWithTheStrongestSignalOfLate) {
  BeaconTracker tracker;
  EXPECT_DOUBLE_EQ(tracker.UncertaintyFromSignalStrength(1'000'000, -40, -60), 40);
  EXPECT_DOUBLE_EQ(tracker.UncertaintyFromSignalStrength(1'001'000, -40, -80), 400);
  EXPECT_DOUBLE_EQ(tracker.UncertaintyFromSignalStrength(1'020'000, -40, -80), 40);

  // The best of late halves its weight every 5 s; a signal stronger than -50 dBm counts as -50 dBm.
  BeaconTracker halving;
  EXPECT_DOUBLE_EQ(halving.UncertaintyFromSignalStrength(1'000'000, -40, -60), 40);
  EXPECT_DOUBLE_EQ(halving.UncertaintyFromSignalStrength(1'010'000, -40, -80), 400);
  BeaconTracker strong;
  EXPECT_DOUBLE_EQ(strong.UncertaintyFromSignalStrength(1'000'000, -40, -45), 40);
  EXPECT_NEAR(strong.UncertaintyFromSignalStrength(1'000'000, -40, -60), 40 * std::sqrt(10.0), 1e-9);
}

TEST(FixedPrecisionBucketFn, KeepsThreeBits) {
  const std::pair<int64_t, int64_t> kCases[] = {{-9, -1}, {0, 0}, {7, 7}, {15, 14}, {5000, 4096}, {2000000, 1048576}};
  for (const auto& [value, bucket] : kCases) EXPECT_EQ(low_precision_alias(value), bucket);
  // Bounds that cross clamp to the upper one first, then to the lower one.
  constexpr FixedPrecisionBucketFn kCrossed{.min = 10, .max = 5, .precision_bits = 3};
  EXPECT_EQ(kCrossed(7), 10);
  EXPECT_EQ(kCrossed(20), 10);
  // Keeping no bits leaves nothing; keeping 64 or more leaves the value whole.
  const struct {
    int32_t precision_bits;
    int64_t value, bucket;
  } kPrecisions[] = {{0, 50, 0}, {-3, 50, 0}, {64, 1000001, 1000001}, {70, -1000001, -1000001}};
  for (const auto& [bits, value, bucket] : kPrecisions) {
    EXPECT_EQ((FixedPrecisionBucketFn{.min = -(1 << 20), .max = 1 << 20, .precision_bits = bits})(value), bucket)
        << bits;
  }
}

TEST(SnaptileLocationIntegratorOptions, DecodeLanesWhereTheLaneConfigurationWantsThem) {
  using Config = maps_prw_nav::lane_scoring::LaneDecorationConfigProto;
  const std::pair<void (Config::*)(bool), const char*> kFlags[] = {
      {&Config::set_continuous_lane_guidance, "continuous lane guidance"},
      {&Config::set_lane_aware_polyline, "lane-aware polyline"},
      {&Config::set_flag_5, "flag 5"}};
  EXPECT_FALSE(SnaptileLocationIntegratorOptions(BuildFlavor::kNavigation, nullptr, Config()).decode_snaptile_lanes);
  for (const auto& [set, name] : kFlags) {
    Config config;
    (config.*set)(true);
    EXPECT_TRUE(SnaptileLocationIntegratorOptions(BuildFlavor::kNavigation, nullptr, config).decode_snaptile_lanes)
        << name;
  }
}

TEST(SnaptileLocationIntegratorOptions, HandTheMapItsOwnOptions) {
  SnaptileLocationIntegratorOptions options;
  options.localization_field_1 = "one";
  options.localization_field_2 = "two";
  options.map_location_standard_deviation = 7;
  options.decode_altitudes = false;
  options.use_lane_tiles = true;
  options.use_flow_line_tiles = true;
  options.decode_snaptile_lanes = true;
  options.lane_level_hypotheses = true;
  options.plotwisp_rainbow_altitudes = true;
  options.keep_redundant_connectors = true;
  options.max_missing_tile_report_interval = 8;
  for (const bool throttle : {false, true}) {
    options.throttle_tile_dropping = throttle;
    const PatchworkSnaptileMapOptions map = GetMapOptions(options);
    EXPECT_EQ(map.localization_field_1, "one");
    EXPECT_EQ(map.localization_field_2, "two");
    EXPECT_EQ(map.map_location_standard_deviation, 7);
    EXPECT_FALSE(map.decode_altitudes);
    EXPECT_TRUE(map.fetch_lane_tiles && map.use_lane_tile);
    EXPECT_TRUE(map.use_flow_line_tiles && map.flow_line_tile_decoder);
    EXPECT_TRUE(map.decode_snaptile_lanes);
    EXPECT_TRUE(map.lanes_in_bounds_queries);
    EXPECT_TRUE(map.plotwisp_rainbow_altitudes);
    EXPECT_TRUE(map.keep_redundant_connectors);
    EXPECT_EQ(map.max_missing_tile_report_interval, 8);
    EXPECT_EQ(map.throttle_tile_dropping, throttle);
  }
  EXPECT_TRUE(GetMapOptions(SnaptileLocationIntegratorOptions()).decode_altitudes);
}

TEST(LocationIntegratorResult, IsOnNoRouteUntilMatchedAndAddsUpTheStatsOfSeveralUpdates) {
  LocationIntegratorResult result, other;
  EXPECT_FALSE(result.WasMatchedAgainstRoute(RouteId{3}));
  EXPECT_EQ(result.GetProbabilityOnRouteGivenOnSegment(RouteId{3}), 0);
  result.map_versus_sensor_inconsistency_protos.emplace_back();
  other.map_versus_sensor_inconsistency_protos.resize(2);
  other.went_off_road = true;
  result.MergeStatsFrom(other);
  EXPECT_EQ(result.map_versus_sensor_inconsistency_protos.size(), 3);
  EXPECT_TRUE(result.went_off_road);
}

TEST(LocationIntegratorResult, ClearingKeepsWhatOutlivesOneAnswer) {
  LocationIntegratorResult result;
  EXPECT_EQ(result.route_matching_generation, -1);
  EXPECT_EQ(result.segment_index, -1);
  result.route_matching_generation = 4;
  result.positions_on_route[RouteId{3}];
  result.tile_state_debug_string = "tiles";
  result.lane_nudge_text = "keep left";
  result.breadcrumbs.add_breadcrumbs();
  result.route_positions[RouteId{3}];
  result.snaptile_version = 9;
  result.segment_index = 2;
  result.map_complete_nearby = true;
  result.state_for_replay.emplace();
  result.valid = true;
  result.route_matchings = std::make_shared<EmptyRouteMatchings>();
  result.snaptile_grid_id = {1, 2, 15};
  result.is_car_tile_version = true;
  result.rematching_would_improve = true;
  result.map_versus_sensor_inconsistency_protos.emplace_back();
  result.segment_debug_info.emplace();
  result.likely_future_path = std::make_shared<const RouteSnappedLikelyFuturePath>(std::vector<LikelyPathSegment>{});
  result.Clear();
  EXPECT_EQ(result.route_matching_generation, 4);
  EXPECT_EQ(result.positions_on_route.size(), 1);
  EXPECT_EQ(result.tile_state_debug_string, "tiles");
  EXPECT_EQ(result.lane_nudge_text, "keep left");
  EXPECT_EQ(result.breadcrumbs.breadcrumbs_size(), 1);
  EXPECT_TRUE(result.route_positions.empty());
  EXPECT_EQ(result.snaptile_version, 0);
  EXPECT_EQ(result.segment_index, -1);
  EXPECT_FALSE(result.map_complete_nearby);
  EXPECT_FALSE(result.state_for_replay);
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.route_matchings, nullptr);
  EXPECT_EQ(result.snaptile_grid_id, (std::array<int16_t, 3>{}));
  EXPECT_FALSE(result.is_car_tile_version);
  EXPECT_FALSE(result.rematching_would_improve);
  EXPECT_TRUE(result.map_versus_sensor_inconsistency_protos.empty());
  EXPECT_FALSE(result.segment_debug_info);
  EXPECT_EQ(result.likely_future_path, nullptr);
  EXPECT_FALSE(result.WasMatchedAgainstRoute(RouteId{3}));  // Matched against nothing.
  EXPECT_EQ(result.GetProbabilityOnRouteGivenOnSegment(RouteId{3}), 0);
}

}  // namespace
}  // namespace maps_prw_snapping

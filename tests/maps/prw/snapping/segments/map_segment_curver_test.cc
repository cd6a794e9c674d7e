#include "maps/prw/snapping/segments/map_segment_curver.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../hypotheses/sketched_roads.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "maps/prw/snapping/records/tracking_result.h"

namespace maps_prw_snapping {
namespace {

/// A road that runs 100 m east and then 100 m north, and the same the other way.
struct Bend {
  Bend() {
    east.next = {&north};
    south.next = {&west};
    east.sibling = &west, west.sibling = &east, north.sibling = &south, south.sibling = &north;
  }
  SketchedRoad east{At(0, 0), At(100, 0)}, north{At(100, 0), At(100, 100)};
  SketchedRoad south{At(100, 100), At(100, 0)}, west{At(100, 0), At(0, 0)};
};

class Curver : public testing::Test {
 protected:
  CurvedMapSegmentRef CornerAfter(const SketchedRoad& road) { return curver->GetSubTree(road.ref())->corners.at(0); }

  Bend bend;
  std::shared_ptr<MapSegmentCurver> curver = std::make_shared<MapSegmentCurver>(MapLocationTrackerOptions());
};

TEST_F(Curver, CoversABendWithAnUnbrokenChainOfPieces) {
  const auto pieces = curver->GetCurvedVersions(std::array{bend.east.ref(), bend.north.ref()});
  ASSERT_EQ(pieces.size(), 5);
  MapSegmentRef piece = pieces.back();
  EXPECT_EQ(piece->GetStart(), At(0, 0));
  for (int i = 0; i < 4; ++i, piece = piece.Connection(0)) EXPECT_EQ(piece.Connection(0)->GetStart(), piece->GetEnd());
  EXPECT_EQ(piece->GetEnd(), At(100, 100));

  const CurvedMapSegmentRef corner = CornerAfter(bend.east);
  const MapSegment::Point apex = corner->GetPointAtDistance(corner->GetLengthMeters() / 2);
  EXPECT_NEAR(maps_prw_geometry::DistanceBetweenInMercatorMeters(apex, At(100, 0)), 5, 0.1);
  EXPECT_EQ(AsCurved(ToMapSegmentRef(corner).GetSibling())->base(), bend.south.ref());

  curver.reset();
  EXPECT_EQ(pieces.back().ConnectionCount(), 0);
}

TEST_F(Curver, MapsPositionsToPiecesAndBackAndOntoAReloadedMap) {
  Bend reloaded;
  const auto reload = [&](const SegmentPosition& old) {
    return SegmentPosition{(old.segment == bend.east.ref() ? reloaded.east : reloaded.north).ref(), old.distance};
  };
  for (const bool after_corner : {false, true}) {
    // Half way along a base is where one piece ends and the next begins; each keeps its own end.
    for (const double distance : {5, 30, 50, 70, 95}) {
      const SegmentPosition base{(after_corner ? bend.north : bend.east).ref(), distance};
      const SegmentPosition curved =
          curver->GetCurvedSegmentAndPosition(base, false, after_corner ? bend.east.ref() : MapSegmentRef(), {});
      const CurvedMapSegment& piece = *AsCurved(curved.segment);
      const SegmentPosition back = piece.GetBaseSegmentAndPosition(curved.distance);
      EXPECT_EQ(back.segment, base.segment);
      EXPECT_NEAR(back.distance, distance, 0.1);

      const SegmentPosition moved = piece.GetCorrespondingSegmentPosition(curved.segment, curved.distance, reload);
      EXPECT_NE(AsCurved(moved.segment)->base(), piece.base());
      EXPECT_TRUE(moved.segment->SameGeometryAs(piece));
      EXPECT_EQ(moved.distance, curved.distance);
      const auto nowhere = [](const SegmentPosition&) { return SegmentPosition(); };
      EXPECT_TRUE(piece.GetCorrespondingSegmentPosition(curved.segment, curved.distance, nowhere).segment.IsNull());
    }
  }
}

TEST_F(Curver, SharesAHypothesisOnACornerBetweenItsRoads) {
  const CurvedMapSegmentRef corner = CornerAfter(bend.east);
  for (const auto& [fraction, before] : {std::pair(0.1, 0.8), std::pair(0.5, 0.4), std::pair(0.9, 0.0)}) {
    OnSegmentHypothesisProto hypothesis;
    hypothesis.set_probability(0.8);
    hypothesis.set_distance_mean_meters(fraction * corner->GetLengthMeters());
    hypothesis.set_distance_variance(1);
    hypothesis.set_distance_upper_truncation_meters(corner->GetLengthMeters());
    std::vector<LocationProbabilityBall::OnSegmentHypothesisAndSegment> out;
    corner->AppendEquivalentHypothesesOnBaseSegments(hypothesis, &out);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].segment, bend.east.ref());
    EXPECT_NEAR(out[0].hypothesis.probability(), before, 0.02);
    EXPECT_NEAR(out[1].hypothesis.probability(), 0.8 - before, 0.02);
  }
}

TEST_F(Curver, RebuildsWhenConnectionsChangeAndStraightensADogleg) {
  SketchedRoad ahead{At(100, 0), At(200, 0)}, branch{At(100, 0), At(120, -10)}, slip{At(120, -10), At(200, -10)};
  branch.next = {&slip};
  const CurvedMapSegmentRef old_corner = CornerAfter(bend.east);
  EXPECT_EQ(CornerAfter(bend.east), old_corner);

  bend.east.next = {&branch, &ahead};
  const CurvedMapSegmentRef dogleg = CornerAfter(bend.east);
  EXPECT_FALSE(dogleg->IsCurved());
  EXPECT_LT(maps_prw_geometry::DistanceBetweenInMercatorMeters(dogleg->GetStart(), At(85, -10)), 0.1);
  EXPECT_EQ(dogleg->CurvedConnection(0)->base(), slip.ref());
}

double Meters(MapSegment::Point a, MapSegment::Point b) {
  return maps_prw_geometry::DistanceBetweenInMercatorMeters(a, b);
}

/// A road that may lead into a tile that is not loaded (a null way on) and that has a name.
class OpenRoad : public SketchedRoad {
 public:
  using SketchedRoad::SketchedRoad;
  MapSegmentRef Connection(const OwnerPtr&, int index) const override {
    return next[index] ? next[index]->ref() : MapSegmentRef();
  }
  std::string GetName(const OwnerPtr&) const override { return name; }
  int RoadId(const OwnerPtr&) const override { return road_id; }
  ExportId GetExportId(const OwnerPtr&, float distance) const override {
    return {.id = export_id, .distance = distance};
  }
  std::string name;
  int road_id = 0;
  uint32_t export_id = 0;
};

/// Metres east and north of `from` after `meters` on the given compass bearing.
MapSegment::Point Towards(double east, double north, double bearing_degrees, double meters) {
  const double radians = bearing_degrees * M_PI / 180;
  return At(east + meters * std::sin(radians), north + meters * std::cos(radians));
}

TEST_F(Curver, RetractsTheEndOfABaseByTheTurnAndWhetherTheRoadGoesOn) {
  const struct {
    const char* what;
    double turn_degrees;
    double base_meters;
    void (*change)(OpenRoad& next);
    int connections;
    double connector_ends_meters;  // East of the base's start.
  } cases[] = {
      {"same road, gentle bend", 30, 100, [](OpenRoad&) {}, 1, 100 - 10 / std::sin(15 * M_PI / 180)},
      {"into a tunnel", 30, 100, [](OpenRoad& next) { next.tunnelness = Tunnelness::kTunnel; }, 1, 85},
      {"another road", 30, 100, [](OpenRoad& next) { next.road_id = 1; }, 1, 85},
      {"a little wider", 30, 100, [](OpenRoad& next) { next.width = 10; }, 1, 100 - 10 / std::sin(15 * M_PI / 180)},
      {"far wider", 30, 100, [](OpenRoad& next) { next.width = 24; }, 1, 85},
      {"nearly back", 150, 100, [](OpenRoad&) {}, 1, 100 - 10 / std::sin(75 * M_PI / 180)},
      {"a wide junction", 90, 200, [](OpenRoad& next) { next.width = 40; }, 2, 200 - 1.5 * 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenRoad base(At(0, 0), At(c.base_meters, 0));
    OpenRoad next(At(c.base_meters, 0), Towards(c.base_meters, 0, 90 - c.turn_degrees, 100));
    OpenRoad other(At(c.base_meters, 0), Towards(c.base_meters, 0, 90 + c.turn_degrees, 100));
    if (c.connections == 2) base.width = 40;
    c.change(next);
    base.next = {&next};
    if (c.connections == 2) base.next.push_back(&other);
    const auto tree = std::make_shared<MapSegmentCurver>(MapLocationTrackerOptions())->GetSubTree(base.ref());
    ASSERT_TRUE(tree->straight_connector);
    EXPECT_NEAR(Meters(tree->straight_connector->GetEnd(), At(0, 0)), c.connector_ends_meters, 0.05);
  }
}

TEST_F(Curver, FindsADoglegOnlyWhereTheSlipRunsAlongsideTheRoadAhead) {
  const struct {
    const char* what;
    double ahead_bearing, branch_east, branch_south;
    std::vector<MapSegment::Point> slip;  // From the branch's end.
    bool dogleg;
  } cases[] = {
      {"the road ahead bends a little", 80, 20, 10, {At(200, -10)}, true},
      {"a short first piece leads on", 90, 20, 10, {At(125, -13), At(200, -13)}, true},
      {"the slip leaves the road ahead", 90, 20, 10, {Towards(120, -10, 110, 80)}, false},
      {"the slip turns further than the branch", 104, 40, 10, {Towards(140, -10, 118, 60)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SketchedRoad base(At(0, 0), At(100, 0)), ahead(At(100, 0), Towards(100, 0, c.ahead_bearing, 100));
    SketchedRoad branch(At(100, 0), At(100 + c.branch_east, -c.branch_south));
    std::vector<std::unique_ptr<SketchedRoad>> slip;
    MapSegment::Point from = branch.GetEnd();
    for (const MapSegment::Point to : c.slip) {
      slip.push_back(std::make_unique<SketchedRoad>(from, to));
      (slip.size() == 1 ? branch : *slip[slip.size() - 2]).next = {slip.back().get()};
      from = to;
    }
    base.next = {&branch, &ahead};
    const auto tree = std::make_shared<MapSegmentCurver>(MapLocationTrackerOptions())->GetSubTree(base.ref());
    EXPECT_EQ(!tree->corners.at(0)->IsCurved(), c.dogleg);
  }
}

TEST_F(Curver, AMidpointAcrossTheSeamIsWrapped) {
  const int half = maps_prw_geometry::kHalfWorldSize;
  OpenRoad base(MapSegment::Point{half - 5000, 0}, MapSegment::Point{-half + 5000, 0});
  EXPECT_EQ(curver->GetSubTree(base.ref())->straight_connector->GetStart(), (MapSegment::Point{-half, 0}));
}

TEST_F(Curver, KeepsAtLeastThreeHundredSubTrees) {
  MapLocationTrackerOptions options;
  options.hypothesis_pool_size = 1;
  const auto small = std::make_shared<MapSegmentCurver>(options);
  const auto first = small->GetSubTree(bend.east.ref());
  for (const SketchedRoad* other : {&bend.north, &bend.south, &bend.west}) small->GetSubTree(other->ref());
  EXPECT_EQ(small->GetSubTree(bend.east.ref()), first);
}

TEST_F(Curver, AtAForkAPlaceGoesOnTheCornerIntoTheRoadItLeadsTo) {
  SketchedRoad south{At(100, 0), At(100, -100)};
  bend.east.next = {&bend.north, &south};
  for (const SketchedRoad* next : {&bend.north, &south}) {
    const SegmentPosition before = curver->GetCurvedSegmentAndPosition({bend.east.ref(), 98}, false, {}, next->ref());
    EXPECT_EQ(AsCurved(before.segment)->base(), next->ref());
    const SegmentPosition after = curver->GetCurvedSegmentAndPosition({next->ref(), 2}, false, bend.east.ref(), {});
    EXPECT_EQ(AsCurved(after.segment)->base(), next->ref());
    EXPECT_EQ(AsCurved(after.segment)->prev(), bend.east.ref());
  }
}

TEST_F(Curver, AHalfWayPositionBelongsToTheFirstHalfUnlessTheLaterIsPreferred) {
  const struct {
    double past_half;
    bool prefer_later;
    bool first_half;
  } cases[] = {{0, false, true}, {0, true, false}, {0.005, false, true}, {-0.005, true, false}, {-0.02, true, true}};
  const double half = bend.east.GetLengthMeters() / 2;
  for (const auto& c : cases) {
    const SegmentPosition curved =
        curver->GetCurvedSegmentAndPosition({bend.east.ref(), half + c.past_half}, c.prefer_later, {}, {});
    EXPECT_EQ(curved.segment->GetStart() == At(0, 0), c.first_half) << c.past_half << " " << c.prefer_later;
  }
  // After the corner, the first metres of the next road lie on the corner itself.
  const SegmentPosition on_corner =
      curver->GetCurvedSegmentAndPosition({bend.north.ref(), 5}, false, bend.east.ref(), {});
  EXPECT_TRUE(on_corner.segment->IsCurved());
}

TEST_F(Curver, ShapesTheEndOfABaseByItsConnections) {
  OpenRoad base(At(0, 0), At(100, 0)), on(At(100, 0), At(200, 0)), back(At(100, 0), At(0, 1)),
      tiny(At(0, 0), At(1.5, 0));
  // A dead end: straight from the middle to the very end, with nothing beyond.
  auto tree = curver->GetSubTree(base.ref());
  ASSERT_TRUE(tree->straight_connector);
  EXPECT_LT(Meters(tree->straight_connector->GetStart(), At(50, 0)), 0.05);
  EXPECT_EQ(tree->straight_connector->GetEnd(), At(100, 0));
  EXPECT_EQ(ToMapSegmentRef(tree->straight_connector).ConnectionCount(), 0);
  // Too short to keep a connector, or a first half.
  EXPECT_FALSE(curver->GetSubTree(tiny.ref())->straight_connector);
  EXPECT_TRUE(curver->GetSubTree(tiny.ref())->corners.empty());
  EXPECT_TRUE(curver->GetCurvedVersions(std::array{tiny.ref()}).empty());
  EXPECT_TRUE(curver->GetCurvedVersions({}).empty());

  // Straight on along one road: one straight piece from middle to middle.
  base.next = {&on};
  tree = curver->GetSubTree(base.ref());
  EXPECT_FALSE(tree->straight_connector);
  ASSERT_EQ(tree->corners.size(), 1);
  EXPECT_GT(Meters(tree->corners[0]->GetEnd(), At(100, 0)), 1) << "no empty turn at the end";
  EXPECT_LT(Meters(tree->corners[0]->GetStart(), At(50, 0)), 0.05);
  EXPECT_LT(Meters(tree->corners[0]->GetEnd(), At(150, 0)), 0.05);

  // A U-turn is not rounded: the connector runs to the end and the way back starts there.
  base.next = {&back};
  tree = curver->GetSubTree(base.ref());
  ASSERT_TRUE(tree->straight_connector);
  EXPECT_EQ(tree->straight_connector->GetEnd(), At(100, 0));
  EXPECT_EQ(tree->corners[0]->GetStart(), At(100, 0));
  EXPECT_EQ(tree->corners[0]->base(), back.ref());
  EXPECT_GT(Meters(tree->corners[0]->GetEnd(), At(100, 0)), 1) << "no empty turn at the end";
}

TEST_F(Curver, RebuildsOnceAMissingConnectionLoads) {
  OpenRoad base(At(0, 0), At(100, 0)), left(At(100, 0), At(100, 100)), right(At(100, 0), At(100, -100));
  base.next = {nullptr, &right};
  const auto before = curver->GetSubTree(base.ref());
  EXPECT_FALSE(before->corners[0]);
  EXPECT_EQ(curver->GetSubTree(base.ref()), before);
  base.next[0] = &left;
  const auto after = curver->GetSubTree(base.ref());
  ASSERT_TRUE(after->corners[0]);
  EXPECT_EQ(after->corners[0]->base(), left.ref());
  EXPECT_EQ(ToMapSegmentRef(after->straight_connector).ConnectionCount(), 2);
  EXPECT_EQ(curver->GetConnectionCount(base.ref()), 1);
  EXPECT_EQ(curver->GetConnection(base.ref(), 0), after->straight_connector);
  EXPECT_FALSE(curver->GetConnection(base.ref(), 1));
  EXPECT_FALSE(curver->GetConnection(base.ref(), -1));
}

TEST(CurvedMapSegment, StraightensPointsOnALineAndMapsPlacesAcrossItsCorner) {
  const SketchedRoad before(At(0, 0), At(100, 0)), after(At(100, 0), At(200, 0));
  const CurvedMapSegmentRef made =
      CreateBezierCurvedMapSegmentRef({}, before.ref(), after.ref(), At(90, 0), At(100, 0), At(110, 0), {});
  const CurvedMapSegment& piece = *made;
  EXPECT_FALSE(piece.IsCurved());
  EXPECT_EQ(piece.GetControl(), piece.GetStart());
  EXPECT_NEAR(piece.GetLengthMeters(), 20, 0.05);
  EXPECT_NEAR(piece.GetLengthRatioVsBase(), 1, 1e-6);
  const struct {
    double distance;
    const SketchedRoad* base;
    double base_distance;
  } cases[] = {{0, &before, 90}, {9, &before, 99}, {15, &after, 5}};
  for (const auto& c : cases) {
    const SegmentPosition on_base = piece.GetBaseSegmentAndPosition(c.distance);
    EXPECT_EQ(on_base.segment, c.base->ref()) << c.distance;
    EXPECT_NEAR(on_base.distance, c.base_distance, 0.05) << c.distance;
  }

  // Without its curver a piece has no ways on and no place on a moved map.
  EXPECT_EQ(piece.ConnectionCount({}), 0);
  const CurvedMapSegmentRef held =
      CreateStraightCurvedMapSegmentRef({}, {}, before.ref(), after.ref(), At(100, 0), At(150, 0), std::nullopt);
  EXPECT_EQ(held->GetControl(), At(100, 0));
  EXPECT_TRUE(held->prev().IsNull());
  EXPECT_TRUE(
      held->GetCorrespondingSegmentPosition(ToMapSegmentRef(held), 5, [](auto& p) { return p; }).segment.IsNull());
}

TEST(CurvedMapSegment, SplitsAHypothesisByTheMassOnEachSideOfItsCorner) {
  const SketchedRoad before(At(0, 0), At(100, 0)), after(At(100, 0), At(200, 0));
  const CurvedMapSegment piece({}, {.base = after.ref(), .prev = before.ref()}, At(90, 0), At(90, 0), At(110, 0), {});
  const struct {
    double mean, lower, upper;
    double on_before;  // Share of the probability.
    double mean_before;
  } cases[] = {{2, 0, 20, 1, 92}, {18, 0, 20, 0, 108}, {10, 0, 20, 0.5, 100}, {2, 2, 2, 0.5, 92}};
  for (const auto& c : cases) {
    OnSegmentHypothesisProto hypothesis;
    hypothesis.set_probability(0.6);
    hypothesis.set_distance_mean_meters(c.mean);
    hypothesis.set_distance_variance(0.25);
    hypothesis.set_distance_lower_truncation_meters(c.lower);
    hypothesis.set_distance_upper_truncation_meters(c.upper);
    std::vector<LocationProbabilityBall::OnSegmentHypothesisAndSegment> out;
    piece.AppendEquivalentHypothesesOnBaseSegments(hypothesis, &out);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].segment, before.ref());
    EXPECT_NEAR(out[0].hypothesis.probability(), 0.6 * c.on_before, 0.02) << c.mean;
    EXPECT_NEAR(out[1].hypothesis.probability(), 0.6 * (1 - c.on_before), 0.02) << c.mean;
    EXPECT_NEAR(out[0].hypothesis.distance_mean_meters(), c.mean_before, 0.05);
    EXPECT_NEAR(out[1].hypothesis.distance_mean_meters(), c.mean_before - 100, 0.05);
    EXPECT_LE(out[0].hypothesis.distance_upper_truncation_meters(), 100);
    EXPECT_GE(out[1].hypothesis.distance_lower_truncation_meters(), 0);
    EXPECT_EQ(out[1].hypothesis.segment_identifier().id_low(), after.ref().GetEdgeSegmentId().low);
  }

  // A curve is shorter than the way round its corner, and the spread grows by the ratio of the two.
  const SketchedRoad up(At(100, 0), At(100, 100));
  const CurvedMapSegment turn({}, {.base = up.ref(), .prev = before.ref()}, At(90, 0), At(100, 0), At(100, 10), {});
  const double ratio = 20 / turn.GetLengthMeters();
  OnSegmentHypothesisProto hypothesis;
  hypothesis.set_probability(1);
  hypothesis.set_distance_mean_meters(5);
  hypothesis.set_distance_variance(0.25);
  hypothesis.set_distance_upper_truncation_meters(turn.GetLengthMeters());
  std::vector<LocationProbabilityBall::OnSegmentHypothesisAndSegment> out;
  turn.AppendEquivalentHypothesesOnBaseSegments(hypothesis, &out);
  ASSERT_EQ(out.size(), 2);
  EXPECT_NEAR(out[1].hypothesis.distance_variance(), ratio * ratio * 0.25, 1e-3);
  EXPECT_NEAR(out[0].hypothesis.distance_variance(), ratio * ratio * 0.25, 1e-3);

  // A piece whose end lies nearer its base's start than its own start still stretches by a thousandth.
  const CurvedMapSegment back({}, {.base = after.ref()}, At(150, 10), At(150, 10), At(150, 0), {});
  out.clear();
  back.AppendEquivalentHypothesesOnBaseSegments(hypothesis, &out);
  ASSERT_EQ(out.size(), 1);
  const double start = maps_prw_geometry::DistanceBetweenInMercatorMeters(At(100, 0), At(150, 10));
  EXPECT_NEAR(out[0].hypothesis.distance_mean_meters(), start + 0.001 * 5, 1e-3);
}

TEST(CurvedMapSegment, TakesItsAttributesFromItsBases) {
  OpenRoad high(At(0, 0), At(100, 0)), street(At(100, 0), At(200, 0)), lane(At(100, 0), At(100, 100));
  high.name = street.name = "High Street";
  lane.name = "Mill Lane";
  lane.width = 9;
  const auto piece = [](const SketchedRoad& prev, const SketchedRoad& base) {
    return CurvedMapSegment({}, {.base = base.ref(), .prev = prev.ref()}, At(90, 0), At(100, 0), base.GetEnd(), {});
  };
  const CurvedMapSegment on = piece(high, street), turn = piece(high, lane), other_turn = piece(high, street);
  const CurvedMapSegment straight({}, {.base = lane.ref()}, At(100, 0), At(100, 0), At(100, 50), {});
  EXPECT_EQ(on.GetName({}), "High Street");
  EXPECT_EQ(turn.GetName({}), "");
  EXPECT_EQ(turn.RoadWidth({}), 9);
  EXPECT_TRUE(turn.IsEqualOrSiblingLaneOf(&other_turn));
  EXPECT_FALSE(straight.IsEqualOrSiblingLaneOf(&turn));
  EXPECT_FALSE(straight.IsEqualOrSiblingLaneOf(&lane));
  EXPECT_TRUE(straight.IsEqualOrSiblingLaneOf(&straight));
  const CurvedMapSegment also_straight({}, {.base = street.ref()}, At(100, 0), At(100, 0), At(150, 0), {});
  EXPECT_FALSE(straight.IsEqualOrSiblingLaneOf(&also_straight)) << "neither turns off a road";

  // An altitude only where both bases have one.
  street.slope = 0.01;
  EXPECT_FALSE(on.HasAltitude());
  high.slope = 0.01;
  EXPECT_TRUE(on.HasAltitude());

  const EdgeSegmentId id = turn.GetEdgeSegmentId({});
  EXPECT_EQ(id.schema(), EdgeIdSchemas::kCurved);
  EXPECT_EQ(id, piece(high, lane).GetEdgeSegmentId({}));
  EXPECT_NE(id, straight.GetEdgeSegmentId({}));

  // Along a corner, what depends on the place comes from the base the place lies on.
  high.tunnelness = Tunnelness::kTunnel;
  high.export_id = 1;
  lane.export_id = 2;
  lane.slope = 0.02;
  const SegmentPosition before_corner = turn.GetBaseSegmentAndPosition(1);
  ASSERT_EQ(before_corner.segment, high.ref());
  EXPECT_EQ(turn.GetTunnelness(1), Tunnelness::kTunnel);
  EXPECT_EQ(turn.GetTunnelness(50), Tunnelness::kNotTunnel);
  EXPECT_DOUBLE_EQ(turn.GetAltitude(1), 0.01 * before_corner.distance);
  EXPECT_EQ(turn.GetExportId({}, 1).id, 1);
  EXPECT_EQ(turn.GetExportId({}, 1).distance, static_cast<float>(before_corner.distance));
  EXPECT_EQ(turn.GetExportId({}, 50).id, 2);

  EXPECT_EQ(turn.ToStringDetailed({}), "{" + turn.ToString({}) + ", base: " + lane.ToStringDetailed({}) +
                                           ", prev: " + high.ToStringDetailed({}) + "}");
}

TEST_F(Curver, RewritesAResultOntoTheBaseSegments) {
  const CurvedMapSegmentRef corner = CornerAfter(bend.east);
  const MapSegmentRef curved = ToMapSegmentRef(corner);
  MapTrackingResult result;
  result.segment = curved;
  result.distance_along_segment = corner->GetLengthMeters() - 0.01;
  OnSegmentHypothesisProto hypothesis;
  hypothesis.set_probability(1);
  hypothesis.set_distance_mean_meters(1);
  hypothesis.set_distance_variance(1);
  hypothesis.set_distance_upper_truncation_meters(corner->GetLengthMeters());
  result.probability_ball.hypotheses_and_segments = {{hypothesis, curved}};
  result.segment_modes[curved] = {1, 0.5};
  // The first half's connector lies on the same base; its denser mode wins.
  const MapSegmentRef connector = ToMapSegmentRef(curver->GetSubTree(bend.east.ref())->straight_connector);
  result.probability_ball.hypotheses_and_segments.push_back({hypothesis, connector});
  result.segment_modes[connector] = {1, 0.7};
  curver->RewriteResultToBaseSegments(&result);

  EXPECT_EQ(result.segment, bend.north.ref());
  EXPECT_NEAR(result.distance_along_segment, corner->GetBaseSegmentAndPosition(corner->GetLengthMeters()).distance,
              0.02);
  ASSERT_EQ(result.probability_ball.hypotheses_and_segments.size(), 3);
  EXPECT_EQ(result.probability_ball.hypotheses_and_segments[0].segment, bend.east.ref());
  ASSERT_EQ(result.segment_modes.size(), 1);
  EXPECT_TRUE(result.segment_modes.contains(bend.east.ref()));
  EXPECT_EQ(result.segment_modes.begin()->second.density, 0.7);
}

}  // namespace
}  // namespace maps_prw_snapping

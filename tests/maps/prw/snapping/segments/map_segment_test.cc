#include <cmath>
#include <deque>
#include <limits>
#include <sstream>

#include <absl/hash/hash.h>
#include <gmock/gmock.h>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/segments/patched_map_segment.h"
#include "maps/prw/snapping/segments/segment_bases.h"
#include "proto/snapping/geometry_cache.pb.h"
#include "proto/snapping/segment_debug_info.pb.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::kHalfWorldSize;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Point = MapSegment::Point;

/// A point in metres east and north of where the equator meets the prime meridian.
Point At(double east, double north) {
  const double wupm = maps_prw_geometry::WorldUnitsPerMeterAtY(0);
  return maps_prw_geometry::RoundToWorldPoint({east * wupm, north * wupm});
}

double MetersBetween(Point a, Point b) { return maps_prw_geometry::DistanceBetweenInMercatorMeters(a, b); }

/// A segment that the test wires up by hand.
struct WiredSegment : MapSegmentWithPoints<WiredSegment> {
  WiredSegment(Point start = At(0, 0), Point end = At(100, 0)) : MapSegmentWithPoints(start, start, end) {}
  WiredSegment(Point start, Point control, Point end) : MapSegmentWithPoints(start, control, end, true) {}

  MapSegmentRef Ref() const { return {nullptr, this}; }

  int ConnectionCount(const OwnerPtr&) const override { return static_cast<int>(connections.size()); }
  MapSegmentRef Connection(const OwnerPtr&, int i) const override { return {nullptr, connections[i]}; }
  bool IsLane() const override { return road != nullptr; }
  MapSegmentRef GetRoadSegment(const OwnerPtr&) const override { return {nullptr, road ? road : this}; }
  MapSegmentRef GetLaneSegment(const OwnerPtr&, int) const override { return {nullptr, lane ? lane : this}; }
  SegmentPosition GetAdjacentLaneLeft(const OwnerPtr&, double d) const override { return {{nullptr, left}, d}; }
  SegmentPosition GetAdjacentLaneRight(const OwnerPtr&, double d) const override { return {{nullptr, right}, d}; }
  bool DriveOnRight(const OwnerPtr&) const override { return drive_on_right; }
  double RoadWidth(const OwnerPtr&) const override { return 7; }
  int RoadId(const OwnerPtr&) const override { return road_id; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override { return {0x3, 0x1A}; }
  double GetBearingStandardDeviation(const OwnerPtr&) const override { return 10; }

  std::vector<const MapSegment*> connections;
  const MapSegment *road = nullptr, *lane = nullptr, *left = nullptr, *right = nullptr;
  bool drive_on_right = true;
  int road_id = 1;
};

TEST(SegmentGeometry, ProjectsOntoALineWithTheRightPositive) {
  const WiredSegment east;
  Point projected;
  const SegmentProjection beside = east.ProjectClampedToSegment(At(30, -4), projected);
  EXPECT_NEAR(beside.lateral, 4, 0.05);
  EXPECT_NEAR(beside.along, 30, 0.05);

  const SegmentProjection clamped = east.ProjectClampedToSegment(At(104, 3), projected);
  EXPECT_EQ(projected, east.GetEnd());
  EXPECT_NEAR(clamped.lateral, -5, 0.05);
  EXPECT_DOUBLE_EQ(clamped.along, east.GetLengthMeters());
  EXPECT_NEAR(east.ProjectWithLinearExtrapolation(At(104, 3), projected).along, 104, 0.05);
  EXPECT_LT(MetersBetween(east.GetPointAtDistance(-50), At(-50, 0)), 0.05);
}

TEST(SegmentGeometry, MeasuresAlongALeftTurn) {
  const WiredSegment turn(At(0, 0), At(50, 0), At(50, 50));
  const double length = turn.GetLengthMeters();
  EXPECT_NEAR(length, 81.16, 0.05);
  EXPECT_NEAR(turn.GetBearing(length / 2), 45, 0.01);
  EXPECT_NEAR(turn.GetBearing(length), 0, 1e-9) << "along the end tangent";
  EXPECT_NEAR(WiredSegment(At(0, 0), At(0, 50), At(-50, 50)).GetBearing(length / 2), 315, 0.01) << "not -45";
  EXPECT_EQ(WiredSegment().GetPointOfMaxCurvature(), WiredSegment().GetStart()) << "a straight segment's";
  EXPECT_NEAR(turn.GetCurvature(length / 2), std::sqrt(2) / 50, 1e-4);
  EXPECT_NEAR(turn.GetMaxCurvature(), std::sqrt(2) / 50, 1e-4);
  EXPECT_EQ(turn.GetCurvature(length + 0.01), 0);
  EXPECT_EQ(turn.GetCurvature(-0.01), 0);
  EXPECT_LT(MetersBetween(turn.GetPointOfMaxCurvature(), At(37.5, 12.5)), 0.1);
  EXPECT_LT(MetersBetween(turn.GetPointAtDistance(length + 5), At(50, 55)), 0.1);

  double bearing = 0;
  EXPECT_NEAR(turn.GetDistanceAtBearing(45, bearing), length / 2, 0.01);
  EXPECT_EQ(turn.GetDistanceAtBearing(120, bearing), 0);
  EXPECT_EQ(bearing, 90);
  EXPECT_EQ(turn.GetDistanceAtBearing(225, bearing), length) << "as far from either end's bearing";
  EXPECT_EQ(bearing, 0);
  EXPECT_TRUE(std::isnan(WiredSegment().GetDistanceAtBearing(45, bearing))) << "a straight segment's";
  EXPECT_EQ(bearing, 90);
  EXPECT_NEAR(turn.FindClosestBearing(130), 90, 1e-6);

  Point projected;
  const SegmentProjection outside = turn.ProjectClampedToSegment(At(50, 0), projected);
  EXPECT_NEAR(outside.lateral, 12.5 * std::sqrt(2), 0.05);
  EXPECT_LT(MetersBetween(projected, turn.GetPointAtDistance(outside.along)), 0.1);
}

/// A segment of any three points and either shape, as the map's own kinds are never built.
struct ShapedSegment : MapSegmentWithOwnerType<ShapedSegment> {
  ShapedSegment(Point start, Point control, Point end, bool curved = true)
      : start(start), control(control), end(end), curved(curved) {}

  Point GetStart() const override { return start; }
  Point GetControl() const override { return control; }
  Point GetEnd() const override { return end; }
  bool IsCurved() const override { return curved; }
  int ConnectionCount(const OwnerPtr&) const override { return 0; }
  MapSegmentRef Connection(const OwnerPtr&, int) const override { return {}; }
  double RoadWidth(const OwnerPtr&) const override { return 7; }
  int RoadId(const OwnerPtr&) const override { return 1; }
  EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override { return {}; }
  double GetBearingStandardDeviation(const OwnerPtr&) const override { return 10; }

  Point start, control, end;
  bool curved;
};

TEST(SegmentGeometry, ACurveWhoseControlPointLiesOnAnEndPointsAlongItsChord) {
  const WiredSegment north(At(0, 0), At(0, 40), At(0, 40));
  EXPECT_EQ(north.GetBearing(north.GetLengthMeters()), 0);
  EXPECT_LT(MetersBetween(north.GetPointAtDistance(45), At(0, 45)), 0.1);
  EXPECT_EQ(north.GetCurvature(north.GetLengthMeters()), 0);

  const ShapedSegment from_start(At(0, 0), At(0, 0), At(0, 40));
  EXPECT_EQ(from_start.GetBearing(0), 0);
  EXPECT_LT(MetersBetween(from_start.GetPointAtDistance(-5), At(0, -5)), 0.1) << "behind the start";
  EXPECT_EQ(from_start.GetCurvature(0), 0);
}

TEST(SegmentGeometry, TakesTheShortWayAcrossTheAntimeridian) {
  const WiredSegment line({kHalfWorldSize - 10, 0}, {-kHalfWorldSize + 10, 0});
  EXPECT_EQ(line.GetLengthWu(), 20);
  EXPECT_EQ(line.GetBearing(0), 90);

  const WiredSegment curve({kHalfWorldSize - 500, 0}, {-kHalfWorldSize + 500, 0}, {-kHalfWorldSize + 500, 1000});
  EXPECT_NEAR(curve.GetLengthWu(), 1623.2, 0.1);
  EXPECT_EQ(curve.GetPointOfMaxCurvature(), (Point{-kHalfWorldSize + 250, 250}));
}

TEST(SegmentGeometry, ACurveThatEndsWhereItStartsProjectsNowhere) {
  const ShapedSegment loop(At(0, 0), At(50, 50), At(0, 0));
  for (const bool clamped : {true, false}) {
    Point projected = At(1, 1);
    const SegmentProjection projection = clamped ? loop.ProjectClampedToSegment(At(20, 30), projected)
                                                 : loop.ProjectWithLinearExtrapolation(At(20, 30), projected);
    EXPECT_TRUE(std::isnan(projection.lateral)) << clamped;
    EXPECT_TRUE(std::isnan(projection.along)) << clamped;
    EXPECT_EQ(projected, Point()) << clamped;
  }
}

TEST(SegmentGeometry, ComparesShapesAndNamesConnectorPolylines) {
  const WiredSegment line(At(0, 0), At(100, 0)), same(At(0, 0), At(100, 0)), moved(At(0, 0.5), At(100, 0));
  const WiredSegment curve(At(0, 0), At(50, 10), At(100, 0)), flatter(At(0, 0), At(50, 9.5), At(100, 0));
  EXPECT_TRUE(line.SameGeometryAs(same));
  EXPECT_FALSE(line.SameGeometryAs(moved));
  EXPECT_FALSE(line.SameGeometryAs(curve));
  EXPECT_FALSE(curve.SameGeometryAs(flatter));
  EXPECT_TRUE(line.ApproximatelySameGeometryAs(moved, 1));
  EXPECT_FALSE(line.ApproximatelySameGeometryAs(moved, 0.4));
  EXPECT_FALSE(line.ApproximatelySameGeometryAs(moved, MetersBetween(line.GetStart(), moved.GetStart())))
      << "strictly nearer than the tolerance";
  EXPECT_TRUE(curve.ApproximatelySameGeometryAs(flatter, 1));
  EXPECT_FALSE(curve.ApproximatelySameGeometryAs(line, 100));
  EXPECT_FALSE(line.ApproximatelySameGeometryAs(WiredSegment(At(0, 0), At(102, 0)), 1)) << "ends apart";

  // A straight segment's control point is no part of its shape.
  const ShapedSegment bent_control(At(0, 0), At(50, 10), At(100, 0), /*curved=*/false);
  EXPECT_TRUE(bent_control.SameGeometryAs(line));
  EXPECT_TRUE(bent_control.ApproximatelySameGeometryAs(line, 0.1));
  EXPECT_EQ(MapSegment::GeometryBasedEdgeSegmentId(bent_control, EdgeIdSchemas::kFixedLength),
            MapSegment::GeometryBasedEdgeSegmentId(line, EdgeIdSchemas::kFixedLength));

  EXPECT_TRUE(IsConnectorPolylineId(int64_t{1} << 52));
  EXPECT_TRUE(IsConnectorPolylineId(int64_t{0xFF} << 52));
  EXPECT_TRUE(IsConnectorPolylineId(int64_t{1} << 59));
  EXPECT_FALSE(IsConnectorPolylineId(int64_t{1} << 60));
  EXPECT_FALSE(IsConnectorPolylineId((int64_t{1} << 52) - 1));
}

TEST(SegmentGeometry, ExpectsASignalByTunnelAndWhetherThereWasOne) {
  const struct {
    Tunnelness tunnelness;
    std::optional<bool> prior;
    double likelihood;
  } cases[] = {
      {Tunnelness::kUnknown, std::nullopt, 0.5}, {Tunnelness::kUnknown, true, 0.93},
      {Tunnelness::kUnknown, false, 0.06},       {Tunnelness::kNotTunnel, std::nullopt, 0.9},
      {Tunnelness::kNotTunnel, true, 0.94},      {Tunnelness::kNotTunnel, false, 0.41},
      {Tunnelness::kTunnel, std::nullopt, 0.05}, {Tunnelness::kTunnel, true, 0.7},
      {Tunnelness::kTunnel, false, 0.04},        {static_cast<Tunnelness>(7), std::nullopt, 0.05},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GpsSignalLikelihoodIn(c.tunnelness, c.prior), c.likelihood)
        << static_cast<int>(c.tunnelness) << " " << c.prior.value_or(-1);
  }
  EXPECT_EQ(WiredSegment().GpsSignalLikelihood(10, std::nullopt), 0.5);
}

TEST(SegmentDefaults, AKindThatOverridesNothingAnswersWithTheDefaults) {
  struct Bare : MapSegmentWithPoints<Bare> {
    Bare() : MapSegmentWithPoints(At(0, 0), At(0, 0), At(100, 0)) {}
    int ConnectionCount(const OwnerPtr&) const override { return 0; }
    MapSegmentRef Connection(const OwnerPtr&, int) const override { return {}; }
    int RoadId(const OwnerPtr&) const override { return 1; }
    EdgeSegmentId GetEdgeSegmentId(const OwnerPtr&) const override { return {}; }
    double RoadWidth(const OwnerPtr&) const override { return 7; }
    double GetBearingStandardDeviation(const OwnerPtr&) const override { return 10; }
  } const bare;
  const MapSegment& segment = bare;
  const MapSegment::OwnerPtr owner;
  EXPECT_EQ(segment.GetControl(), segment.GetStart());
  EXPECT_FALSE(segment.IsCurved());
  EXPECT_EQ(segment.GetNaturalContinuationIndex(owner), -2);
  EXPECT_FALSE(segment.IsLane());
  EXPECT_EQ(segment.GetRoadSegment(owner).get(), &segment);
  EXPECT_EQ(segment.GetLaneSegment(owner, 2).get(), &segment);
  EXPECT_TRUE(segment.GetSibling(owner).IsNull());
  for (const SegmentPosition& side :
       {segment.GetAdjacentLaneLeft(owner, 12.5), segment.GetAdjacentLaneRight(owner, 12.5)}) {
    EXPECT_TRUE(side.segment.IsNull());
    EXPECT_EQ(side.distance, 12.5);
    EXPECT_EQ(side.scale, 1);
  }
  EXPECT_EQ(segment.GetTunnelness(50), Tunnelness::kUnknown);
  EXPECT_FALSE(segment.IsEnclosedTrafficArea());
  EXPECT_EQ(segment.GetAltitudeStandardDeviation(owner), 0);
  EXPECT_TRUE(std::isnan(segment.DistanceAlongPolyline(owner)));
  const MapSegment::ExportId export_id = segment.GetExportId(owner, 3);
  EXPECT_EQ(export_id.id, 0xFFFFFFFF);
  EXPECT_EQ(export_id.distance, 0);
  EXPECT_EQ(export_id.lat_e5, 0);
  EXPECT_EQ(export_id.lng_e5, 0);
  EXPECT_EQ(segment.GetCountryCode(owner), "");
  EXPECT_FALSE(segment.HasAltitude());
  EXPECT_EQ(segment.GetAltitude(50), 0);
  EXPECT_EQ(segment.MapId(owner), -1);
  EXPECT_EQ(segment.PolylineId(owner), -1);
  EXPECT_TRUE(std::isnan(segment.PolylineLength(owner)));
  EXPECT_TRUE(segment.IsEqualOrSiblingLaneOf(&segment));
  EXPECT_FALSE(segment.IsEqualOrSiblingLaneOf(nullptr));
  EXPECT_FALSE(segment.IsPatched());
  EXPECT_EQ(segment.GetName(owner), "");
  EXPECT_EQ(segment.GetPositionStandardDeviation(owner), 5.0);
  EXPECT_FALSE(segment.GetEstimatedTrafficSpeed());
  EXPECT_TRUE(std::isnan(segment.GetPriority(owner)));
  // The segment interface itself calls a priority that no tile gave absent, not 0.
  EXPECT_EQ(segment.GetSnaptileSegmentPriority(owner), std::nullopt);
  EXPECT_TRUE(segment.DriveOnRight(owner));
  EXPECT_FALSE(segment.IsFullyRetracted());
  EXPECT_EQ(segment.GetLaneGeometrySource(), LaneGeometrySource::kNone);
  EXPECT_EQ(segment.GetSegmentExperiment(owner), nullptr);
  EXPECT_EQ(segment.GetLaneNumber(), -1);
  EXPECT_FALSE(segment.HasLaneMarkers());
  EXPECT_FALSE(segment.GetPlotwispRainbowAltitudes(owner));
  EXPECT_EQ(segment.GetSnaptileSegmentProto(owner), nullptr);
  prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry entry;
  EXPECT_FALSE(segment.FillForwardPathGeometryForPolyline(owner, entry));
  EXPECT_EQ(entry.ByteSizeLong(), 0);
  EXPECT_TRUE(segment.GetLevel().empty());
  EXPECT_EQ(segment.ToStringDetailed(owner), segment.ToString(owner));

  // Unless told otherwise, a polyline's first segment is taken to be no connector.
  struct Headed : WiredSegment {
    MapSegmentRef GetPolylineHeadSegment(const OwnerPtr&) const override { return Ref(); }
  } const headed;
  EXPECT_EQ(headed.GetPolylineNonConnectorHeadSegment(owner), headed.Ref());
}

TEST(MapSegmentRef, HidesLoopsAndFindsTheOneRoadAhead) {
  WiredSegment from, road, lane_a, lane_b;
  lane_a.road = lane_b.road = &road;
  from.connections = {&lane_a, &lane_b};
  EXPECT_EQ(from.Ref().GetUniqueRoadConnection(), road.Ref());

  // A lane leads where its road does.
  WiredSegment lane_of_from;
  lane_of_from.road = &from;
  EXPECT_EQ(lane_of_from.Ref().GetUniqueRoadConnection(), road.Ref());

  WiredSegment other;
  from.connections = {&lane_a, &other};
  EXPECT_TRUE(from.Ref().GetUniqueRoadConnection().IsNull()) << "two roads";

  from.connections = {&lane_a, &lane_b, &from};
  EXPECT_THAT(from.Ref().NonNullConnections(), ElementsAre(lane_a.Ref(), lane_b.Ref()));
  EXPECT_THAT(from.Ref().NonNullRoadConnections(), ElementsAre(road.Ref()));
  EXPECT_TRUE(from.Ref().GetUniqueRoadConnection().IsNull());
}

TEST(MapSegmentRef, IsTheSegmentWhateverItsOwnerAndComparesGeometryAndWidth) {
  WiredSegment road;
  const MapSegmentRef owned(std::make_shared<int>(), &road);
  EXPECT_EQ(owned, road.Ref());
  EXPECT_EQ(absl::HashOf(owned), absl::HashOf(road.Ref()));

  struct Wider : WiredSegment {
    double RoadWidth(const OwnerPtr&) const override { return 9; }
  };
  const WiredSegment same;
  const Wider wider;
  EXPECT_TRUE(road.Ref().SameGeometryAndWidthAs(same.Ref()));
  EXPECT_FALSE(road.Ref().SameGeometryAndWidthAs(wider.Ref()));
  EXPECT_TRUE(MapSegmentRef().SameGeometryAndWidthAs(MapSegmentRef()));
  EXPECT_FALSE(MapSegmentRef().SameGeometryAndWidthAs(road.Ref()));
}

TEST(MapSegmentRef, ListsLanesFromTheCentreOfTheRoadOnEitherDrivingSide) {
  WiredSegment road, left, middle, right;
  road.lane = left.right = right.left = &middle;
  middle.left = &left;
  middle.right = &right;
  const auto lanes = [](const WiredSegment& of, LaneSegmentIteration order) {
    const MapSegmentLaneSegments range = of.Ref().LaneSegments(order);
    return std::vector<MapSegmentRef>(range.begin(), range.end());
  };
  EXPECT_THAT(lanes(road, LaneSegmentIteration::kInnerToOuter), ElementsAre(left.Ref(), middle.Ref(), right.Ref()));
  road.drive_on_right = false;
  EXPECT_THAT(lanes(road, LaneSegmentIteration::kInnerToOuter), ElementsAre(right.Ref(), middle.Ref(), left.Ref()));
  EXPECT_THAT(lanes(road, LaneSegmentIteration::kLeftToRight), ElementsAre(left.Ref(), middle.Ref(), right.Ref()));
}

TEST(MapSegmentRefDeathTest, ANullReferenceHasNeitherLanesNorADrivingSide) {
  const WiredSegment dead_end;
  const MapSegmentRef none = dead_end.Ref().GetUniqueRoadConnection();  // No road leads on.
  ASSERT_TRUE(none.IsNull());
  EXPECT_DEATH(none.GetLaneSegment(0), "!IsNull\\(\\)");
  EXPECT_DEATH(none.DriveOnRight(), "!IsNull\\(\\)");
}

TEST(MapSegmentRef, FollowsARoadForAtMostTenSegments) {
  std::deque<WiredSegment> chain(15);
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i].connections = {&chain[i + 1]};
  EXPECT_EQ(chain[0].Ref().GetConnectedNonBranchingSegmentIds().size(), 10);
  chain[2].road_id = 2;
  EXPECT_THAT(chain[0].Ref().GetConnectedNonBranchingSegmentIds(),
              ElementsAre(chain[0].SegmentId(), chain[1].SegmentId()));
  chain[2].road_id = chain[0].road_id;
  chain[1].connections.push_back(&chain[5]);
  EXPECT_THAT(chain[0].Ref().GetConnectedNonBranchingSegmentIds(),
              ElementsAre(chain[0].SegmentId(), chain[1].SegmentId()))
      << "up to the branch";
}

/// A road that knows all that a segment can say of itself.
struct DescribedSegment : WiredSegment {
  using WiredSegment::WiredSegment;
  std::string GetName(const OwnerPtr&) const override { return "Quay"; }
  // A tunnel where it starts, which is where the text looks.
  Tunnelness GetTunnelness(double distance) const override { return distance <= 0 ? tunnelness : Tunnelness::kUnknown; }
  bool HasAltitude() const override { return true; }
  double GetAltitude(double distance) const override { return 10 + distance / 50; }
  maps_prw_geometry::IndoorLevelReference GetLevel() const override { return {0x2A, false}; }
  std::optional<int> GetSnaptileSegmentPriority(const OwnerPtr&) const override { return 3; }
  int MapId(const OwnerPtr&) const override { return 6; }
  int64_t PolylineId(const OwnerPtr&) const override { return 77; }
  bool IsPatched() const override { return true; }

  Tunnelness tunnelness = Tunnelness::kTunnel;
};

TEST(SegmentDebugText, NamesEverythingThatASegmentKnows) {
  DescribedSegment road(At(0, 0), At(50, 0), At(50, 50));
  WiredSegment next, right;
  road.connections = {&next, &road};
  road.right = &right;
  EXPECT_THAT(road.Ref().ToString(),
              testing::StartsWith("Quay:0x1A:0x3,pri3:[0.0000000,0.0000000 81.2m 45°, r35.4m, a10.0m+1.6 "
                                  "{level=2a}, tunnel]x7m->1/2#-1R["));
  road.tunnelness = Tunnelness::kNotTunnel;
  EXPECT_THAT(road.ToStringCore(), testing::EndsWith("{level=2a}]"));

  const auto owner = std::make_shared<int>();
  const MapSegmentRef held(owner, &road), again = held;
  const SegmentDebugInfo info = held.GetDebugInfo();
  EXPECT_FALSE(info.has_segment_id());
  EXPECT_EQ(info.segment_address(), reinterpret_cast<intptr_t>(&road));
  EXPECT_EQ(info.owner_address(), reinterpret_cast<intptr_t>(owner.get()));
  EXPECT_EQ(info.owner_use_count(), 3);
  EXPECT_EQ(info.map_id(), 6);
  EXPECT_TRUE(info.is_patched());
  EXPECT_TRUE(info.is_curved());
  EXPECT_EQ(info.start_x(), road.GetStart().x);
  EXPECT_EQ(info.start_y(), road.GetStart().y);
  EXPECT_EQ(info.end_x(), road.GetEnd().x);
  EXPECT_EQ(info.end_y(), road.GetEnd().y);
  EXPECT_EQ(info.polyline_id(), 77);
}

TEST(SegmentDebugText, PrintsTheTilesOwnPriorityFirstAndALaneByItsNumberAndNeighbours) {
  struct Printed : WiredSegment {
    std::optional<int> GetSnaptileSegmentPriority(const OwnerPtr&) const override { return raw_priority; }
    double GetPriority(const OwnerPtr&) const override { return priority; }
    int GetLaneNumber() const override { return lane_number; }

    std::optional<int> raw_priority;
    double priority;
    int lane_number;
  };
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  const WiredSegment neighbour;
  const struct {
    std::optional<int> raw_priority;
    double priority;
    int lane_number;
    bool left, right;
    const char* text;
  } cases[] = {
      {3, 0.25, -1, false, false, "0x3,pri3:["},       {std::nullopt, 0.25, -1, false, false, "0x3,pri0.250:["},
      {std::nullopt, kNone, 0, false, false, "#0["},   {std::nullopt, kNone, 2, true, true, "#2LR["},
      {std::nullopt, kNone, -1, false, true, "#-1R["},
  };
  for (const auto& c : cases) {
    Printed segment;
    segment.raw_priority = c.raw_priority;
    segment.priority = c.priority;
    segment.lane_number = c.lane_number;
    segment.left = c.left ? &neighbour : nullptr;
    segment.right = c.right ? &neighbour : nullptr;
    EXPECT_THAT(segment.Ref().ToString(), HasSubstr(c.text));
  }
}

TEST(SegmentDebugText, DescribesRoadsAndLanes) {
  WiredSegment road, next;
  road.connections = {&next};
  std::ostringstream text;
  text << road.Ref() << " " << MapSegmentRef();
  EXPECT_EQ(text.str(), "0x1A:0x3:[0.0000000,0.0000000 100.0m 90°, ?tunnel]x7m->1/1#[σ 5.00m 10.0°] [null]");

  WiredSegment lane(At(0, 0), At(50, 0), At(50, -50));
  lane.road = &road;
  lane.left = &next;
  EXPECT_THAT(lane.Ref().ToString(), HasSubstr("{0.0000000,0.0000000 81.2m 135°, r-35.4m, ?tunnel}x7m->0/0#-1L["));

  const MapSegmentRef owned(std::make_shared<int>(), &road);
  EXPECT_EQ(owned.GetDebugInfo().owner_use_count(), 1);

  // The drawing commands are empty; only the spaces between the segment, its two detached ways on and its lane remain.
  WiredSegment away(At(110, 0), At(200, 0)), aside(At(100, 10), At(200, 10)), beside(At(0, 4), At(100, 4));
  WiredSegment fork, onward(At(100, 0), At(200, 0));
  fork.connections = {&away, &onward, &aside};
  fork.left = &beside;
  EXPECT_EQ(
      fork.PlotwispString(nullptr, "Map", true, 1, PlotwispSegmentColor::kByAltitude, PlotwispPersistence::kTransient),
      "   ");
  EXPECT_EQ(fork.PlotwispStringCore("Map", true, 1, PlotwispSegmentColor::kPlain, PlotwispPersistence::kTransient), "");
  EXPECT_EQ(fork.PlotwispColor(PlotwispSegmentColor::kPlain), "#888C");
  EXPECT_EQ(MapSegment::ColorOfAltitude(12), "#888C");
  EXPECT_EQ(MapSegment::ColorOfLaneGeometrySource(LaneGeometrySource::kNone), "#888C");
  EXPECT_EQ(MapSegment::LaneGeometrySourceString(LaneGeometrySource::kNone), "");
}

class PatchedSegmentsTest : public ::testing::Test {
 protected:
  std::vector<MapSegmentRef> Patch(std::vector<maps_prw_geometry::RoutePosition> positions) {
    return holder_->AddPatchedSegmentsForGap({&before_, std::move(positions), &route_, after_.Ref()});
  }

  const std::vector<Point> route_ = {At(0, 0), At(50, 0), At(50, 0), At(50, 50), At(90, 50)};
  WiredSegment before_, after_;
  std::shared_ptr<PatchedMapSegmentHolder> holder_ = std::make_shared<PatchedMapSegmentHolder>();
};

TEST_F(PatchedSegmentsTest, BridgeAGapAcrossARepeatedVertex) {
  std::vector<MapSegmentRef> patches = Patch({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  ASSERT_EQ(patches.size(), 3);
  EXPECT_TRUE(patches[1].IsNull());
  EXPECT_EQ(holder_->GetPatchedConnection(&before_, 0), patches[0]);
  EXPECT_TRUE(holder_->GetPatchedConnection(&before_, -1).IsNull());

  std::vector<MapSegmentRef> found;
  holder_->AppendSegmentsInBounds(
      maps_prw_geometry::M2CellUnionBuilder().ExpandAroundPointMeters(At(50, 45), 3).Build(), &found);
  EXPECT_THAT(found, ElementsAre(patches[2]));
  found.clear();

  const std::weak_ptr<PatchedMapSegmentHolder> holder = std::exchange(holder_, nullptr);
  EXPECT_THAT(patches[0].NonNullConnections(), ElementsAre(patches[2]));
  EXPECT_THAT(patches[2].NonNullConnections(), ElementsAre(after_.Ref()));
  patches.clear();
  EXPECT_TRUE(holder.expired());
}

TEST_F(PatchedSegmentsTest, AShortGapIsJoinedDirectlyAndABackwardOneNotAtAll) {
  EXPECT_THAT(Patch({{3, 0}, {0, 0}}), IsEmpty());
  EXPECT_EQ(holder_->GetPatchedConnectionCount(&before_), 0);
  EXPECT_THAT(Patch({{0, 0}, {0, 1.0 * At(4, 0).x}}), IsEmpty());
  EXPECT_THAT(Patch({{0, 0}, {0, 5 * maps_prw_geometry::WorldUnitsPerMeterAtY(0)}}), IsEmpty()) << "5 m exactly";
  EXPECT_EQ(holder_->GetPatchedConnection(&before_, 0), after_.Ref());
  EXPECT_TRUE(holder_->GetPatchedConnection(&before_, -1).IsNull()) << "with only a direct connection";
}

TEST_F(PatchedSegmentsTest, AGapAtTheRoutesEndLeadsNowhereAndEachHolderRefersOnlyToItsOwn) {
  const std::vector<MapSegmentRef> patches =
      holder_->AddPatchedSegmentsForGap({&before_, {{3, 0}, {3, 1.0 * At(40, 0).x}}, &route_, {}});
  ASSERT_EQ(patches.size(), 1);
  EXPECT_EQ(holder_->GetPatchedConnection(&before_, 0), patches[0]);
  EXPECT_EQ(patches[0].ConnectionCount(), 0);
  EXPECT_EQ(patches[0].GetNaturalContinuationIndex(), kNoNaturalContinuation);
  EXPECT_TRUE(PatchedMapSegmentHolder().MakeRef(patches[0].get()).IsNull());
  EXPECT_EQ(holder_->MakeRef(patches[0].get()), patches[0]);
}

TEST_F(PatchedSegmentsTest, AreWideAnonymousRoadsNamedByTheirGeometry) {
  const std::vector<MapSegmentRef> patches = Patch({{0, 0}, {1, 0}});
  ASSERT_EQ(patches.size(), 1);
  const MapSegmentRef& patch = patches[0];
  EXPECT_EQ(patch.RoadWidth(), 10);
  EXPECT_EQ(patch.RoadId(), -1);
  EXPECT_EQ(patch.GetEdgeSegmentId(), MapSegment::GeometryBasedEdgeSegmentId(*patch, EdgeIdSchemas::kPatched));
  EXPECT_EQ(patch.GetEdgeSegmentId().schema(), EdgeIdSchemas::kPatched);
  EXPECT_TRUE(patch->ToStringCore().starts_with("PATCHED")) << patch->ToStringCore();
}

TEST_F(PatchedSegmentsTest, ConnectPatchesBeforeRealRoadsAndNeverARoadToItself) {
  EXPECT_THAT(Patch({{0, 0}}), IsEmpty()) << "one position is no gap";
  EXPECT_THAT(holder_->AddPatchedSegmentsForGap({&before_, {{0, 0}, {0, 1.0 * At(4, 0).x}}, &route_, before_.Ref()}),
              IsEmpty());
  EXPECT_EQ(holder_->GetPatchedConnectionCount(&before_), 0);

  EXPECT_THAT(Patch({{0, 0}, {0, 1.0 * At(4, 0).x}}), IsEmpty());
  const std::vector<MapSegmentRef> patches = Patch({{0, 0}, {1, 0}});
  ASSERT_EQ(holder_->GetPatchedConnectionCount(&before_), 2);
  EXPECT_EQ(holder_->GetPatchedConnection(&before_, 0), patches[0]);
  EXPECT_EQ(holder_->GetPatchedConnection(&before_, 1), after_.Ref());
  EXPECT_TRUE(holder_->GetPatchedConnection(&before_, 2).IsNull());
}

}  // namespace
}  // namespace maps_prw_snapping

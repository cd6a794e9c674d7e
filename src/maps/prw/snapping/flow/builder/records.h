#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "maps/prw/snapping/flow/builder/curve_fitting.h"
#include "proto/tiles/lane_tile.pb.h"
#include "proto/tiles/snaptile.pb.h"

/// The working records of the flow tile builder. They point into the tile's messages.
namespace maps_prw_snapping::flow {

namespace lane_schema = vorbel::vehicle::datalayers::proto::schema;

inline constexpr int kNone = -1;

/// One lane of a road segment, as the builder makes its curve.
struct SegmentLane {
  int lane_number = 0;  ///< From 0, next to the opposite carriageway, outwards.
  /// The lane comes from one of these two.
  const lane_schema::FlowLane* flow_lane = nullptr;
  const pathfinder::SnaptileLane* snaptile_lane = nullptr;
  FlowPoints surveyed_line = {};  ///< The lane tile's centre line.
  float offset = 0;               ///< Metres to the left of the segment's flow points.
  bool explicit_offset = false;
  FlowPoints segment_lane_beziers = {};  ///< One piece for each of the segment's.
};

/// A link from one lane to another across a connection.
struct ConnectorLane {
  int8_t from_lane = 0;
  int8_t to_lane = 0;
  int8_t order = 0;                        ///< Its lane number on the connector.
  bool implied = false;                    ///< Where it ends is a guess.
  FlowPoints surveyed_line = {};           ///< The lane tile's centre line, if it has one.
  FlowPoints connector_lane_beziers = {};  ///< One piece for each of the connector's, or empty.
};

/// One piece of a connector's curve, tied to the road segment it is counted in.
struct ConnectorBezier : Quadratic {
  int snaptile_segment = kNone;                                 ///< The segment that the piece counts as part of.
  float path_length = std::numeric_limits<float>::quiet_NaN();  ///< Metres; measured when the pieces are tied.
};

/// Cuts the piece at `index` at the parameter `t`. The part before keeps the piece's place and attributes; the part
/// after follows it, with none.
void SplitConnector(std::vector<ConnectorBezier>& beziers, size_t index, double t);

/// One way on from the end of a segment.
struct Connection {
  /// Null if there is no such link.
  ConnectorLane* FindLink(int from_lane, int to_lane);
  ConnectorLane& AddLink(int from_lane, int to_lane);
  double Length() const;

  int target = 0;  ///< A segment, or if `external` an external reference.
  bool external = false;
  int arc_index = kNone;
  bool branching_tyne = false;  ///< One of several ways on.
  bool sharp_branching_tyne = false;
  std::vector<int> via = {};  ///< The segments inside the junction that it passes over.
  std::vector<ConnectorBezier> beziers = {};
  std::vector<ConnectorLane> lanes = {};
};

/// The curve from where a segment is entered from another tile to its retracted start.
struct LeadInConnector {
  struct LeadInLane {
    int lane_number;
    Quadratic curve;
  };

  const pathfinder::SnaptileExternalRef* external_ref = nullptr;  ///< Null if the tile does not say from where.
  Quadratic bezier = {};
  std::vector<LeadInLane> lanes = {};
};

/// One directed segment of the snaptile. Starts and ends are those of its direction of travel.
struct Segment {
  bool IsDrivable() const { return (proto->non_driving_flags() & 1) == 0; }
  bool ShadowOrNonDriving() const { return shadow || !IsDrivable(); }
  bool IsInsideJunction() const { return shared_proto->fully_retracted(); }
  uint16_t PolylineCode() const;

  int OwnLaneCount() const;
  /// Metres across this carriageway, and across both.
  float OwnWidth() const;
  float TotalWidth() const;
  /// Metres from the road's centre line to the middle of this carriageway, positive to the left.
  double UndividedOffsetLeft() const;

  /// The compass bearings that the tile gives, pointing out of the segment.
  std::optional<int> StartBearing() const;
  std::optional<int> EndBearing() const;
  /// Headings that point out of the segment: from the stored bearings, else from the flow points.
  double StartTangent() const;
  double EndTangent() const;
  Ray StartRay() const { return {flow_points.front().loc, DirectionOf(StartTangent())}; }
  Ray EndRay() const { return {flow_points.back().loc, DirectionOf(EndTangent())}; }

  /// Metres along the raw polyline to its point nearest to `point`.
  float DistanceOnRawPolyline(Point point) const;

  int index = 0;
  const pathfinder::SnaptileSegment* proto = nullptr;
  const pathfinder::SnaptileSharedSegment* shared_proto = nullptr;
  bool drive_on_right = true;
  FlowPoints raw_points;   ///< The road's centre line, from junction centre to junction centre.
  FlowPoints flow_points;  ///< A polyline until `SimplifyToCurves`, then a chain of quadratics.
  std::vector<SegmentLane> lanes;
  std::vector<Connection> connections;
  std::vector<LeadInConnector> lead_in_connectors;

  float length = 0;            ///< Metres, before retraction.
  float start_retraction = 0;  ///< Metres given up to the junction.
  float end_retraction = 0;
  int canonical = kNone;  ///< Itself, or for a shadow the segment that it repeats.
  int sibling = kNone;
  int first_curve_index = kNone;  ///< The map segment of its first road piece.
  int64_t incoming_lanes = 0;
  int incoming_connections = 0;
  bool lanes_fully_connected = false;  ///< It forks, and the branches have as many lanes in all as it has.
  bool has_lead_in = false;
  bool no_start_retraction = false;
  bool no_end_retraction = false;
  bool connects_to_itself = false;
  bool has_bounding_markers = false;
  bool shadow = false;
};

double HeadingFromBearing(int degrees);

}  // namespace maps_prw_snapping::flow

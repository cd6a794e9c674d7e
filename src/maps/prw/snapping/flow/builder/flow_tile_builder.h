#pragma once

#include <optional>
#include <vector>

#include "maps/prw/snapping/flow/builder/local_plane.h"
#include "maps/prw/snapping/flow/builder/records.h"
#include "maps/prw/snapping/flow/flow_line_snaptile_options.h"
#include "maps/prw/snapping/flow/flow_tile_contents.h"
#include "maps/prw/snapping/tiles/snaptile_polylines.h"

namespace maps_prw_snapping {
namespace flow {

/// Turns the centre lines of a snaptile, which meet at points, into the lines that traffic follows. Roads are cut back
/// from their junctions, moved to their own side and smoothed; curves fill the gaps; lanes are laid beside both.
class FlowTileBuilder {
 public:
  using Result = FlowTileContents;

  /// The messages must outlive the builder; `lane_tile` may be null.
  FlowTileBuilder(const SnaptileId& id, const pathfinder::Snaptile& snaptile, const lane_schema::LaneTile* lane_tile,
                  FlowLineSnaptileOptions options);
  FlowTileBuilder(const FlowTileBuilder&) = delete;
  FlowTileBuilder& operator=(const FlowTileBuilder&) = delete;

  /// One for each shared segment. False if they do not match the snaptile.
  bool SetPolylines(std::vector<SnaptilePolyline> polylines);

  /// Nothing if the polylines were not set, or an arc points outside the snaptile.
  std::optional<Result> BuildFlowLineMapSegments() &&;

 private:
  bool SnaptileHasExplicitLaneConnections() const;
  Segment MakeSegment(int index) const;
  /// The country that a segment names, or the first if it names none of the tile's.
  int CountryIndexOf(const Segment& segment) const;

  // topology.cc
  void RemapShadowSegmentIndices();
  void SetSiblings();
  bool SetLogicalConnections();
  bool AddConnections(Segment& segment);
  bool AddLeadIns(Segment& segment) const;
  /// The external reference that an arc names, which may be beyond the tile's list.
  std::optional<int64_t> ExternalIndexOf(int arc_target) const;
  void FlagBranchingTynes();

  // bridging.cc
  void BridgeOverIntersectionGroups();

  // lane_links.cc
  void AddLaneTileLanes();
  void AddSnaptileLanesAndDirectConnections();
  void FillImplicitLaneConnections(int lane, Connection& connection, bool outermost) const;
  void AddSnaptileLaneIndirectConnections();
  void LinkLaneToNamedSegment(Segment& segment, int lane, int named_segment, int to_lane);
  std::optional<int> RecursivelyLayLaneToDistantLaneConnection(int from_segment, int from_lane, int to_segment,
                                                               int to_lane, int depth);
  void AddLaneTileLaneConnections();
  void AssociateRawLaneConnectorProto(Segment& segment, int lane, const lane_schema::FlowConnector& connector) const;
  void OrderLanesInnerToOuter();

  // retractions.cc
  void CreateUnsharedPoints();
  void SetFallbackRetractions();
  void ApplyFormalRetractions();
  void RealignSmallSegments();
  void OffsetUndividedRoads();

  // connectors.cc
  void SimplifyToCurves();
  void SetConnectorGeometry();
  void DivideConnectorsToBaseSegments();
  void OptimizeOutRedundantConnectors();

  // lane_curves.cc
  void CreateLaneTileLaneBeziers();
  void CreateSnaptileLaneBeziers();

  // map_segments.cc
  /// Returns the number of map segments.
  int AssignCurveIndices();
  void CreateFlowLineMapSegments(Result& result) const;
  class SegmentWriter;

  // post_passes.cc
  void SetFlowLineSegmentSiblings(Result& result) const;
  void SetPolylineLengths(Result& result) const;
  void SetSegmentExportProtoByPolylineCode(Result& result) const;
  void SetCountryExceptions(Result& result) const;
  void SetSegmentExperimentCodes(Result& result) const;
  void SetNaturalContinuations(Result& result) const;
  int FindNaturalContinuationIndex(const std::vector<FlowLineMapSegment>& all, const FlowLineMapSegment& piece) const;
  void SetRoadMarks(Result& result) const;
  void SetSerialisedGeometry(Result& result) const;

  FlowLineSnaptileOptions options_;
  const SnaptileId snaptile_id_;
  const pathfinder::Snaptile& snaptile_;
  const lane_schema::LaneTile* const lane_tile_;
  const LocalPlane plane_;
  std::vector<SnaptilePolyline> polylines_;
  std::vector<Segment> segments_;  // Parallel to the snaptile's.
  std::vector<Segment*> roads_;    // Those that are drivable and not shadows, which is all that most passes visit.
};

}  // namespace flow

using flow::FlowTileBuilder;

}  // namespace maps_prw_snapping

#include "maps/prw/snapping/flow/flow_line_map_segment.h"

#include <algorithm>
#include <cmath>

#include <absl/hash/hash.h>

#include "maps/prw/snapping/flow/flow_line_snaptile.h"
#include "maps/prw/snapping/segments/altitude_code.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;

constexpr double kHighestPriority = 144;

uint64_t Bits32(int value) { return static_cast<uint32_t>(value); }
int16_t RoundToInt16(double value) { return util::SaturatingCast<int16_t>(std::nearbyint(value)); }

}  // namespace

FlowLineMapSegment::FlowLineMapSegment(const Args& args)
    : MapSegmentWithPoints(args.start, args.control, args.end, /*keep_curve=*/args.lead_in || args.lane_connection),
      segment_index_(args.segment_index),
      name_index_(args.name_index),
      raw_distance_(args.raw_distance),
      polyline_code_(args.polyline_code),
      sequence_(static_cast<uint16_t>(args.sequence)),
      road_width_dm_(RoundToInt16(args.road_width * 10)),
      lateral_offset_wu_(RoundToInt16(args.lateral_offset * geo::WorldUnitsPerMeterAtY(args.start.y))),
      start_altitude_(altitude_code::Encode(args.start_altitude)),
      end_altitude_(altitude_code::Encode(args.end_altitude)),
      priority_(static_cast<int16_t>(args.priority)),
      is_connector_(args.is_connector),
      is_tunnel_(args.is_tunnel),
      has_lane_markers_(args.has_lane_markers),
      fully_retracted_(args.fully_retracted),
      lead_in_(args.lead_in),
      lane_connection_(args.lane_connection),
      branching_(args.branching),
      enclosed_traffic_area_(args.enclosed_traffic_area),
      no_lane_edge_marks_(args.no_lane_edge_marks) {}

void FlowLineMapSegment::AddInternalConnection(int segment_index, int8_t lane) {
  const InternalConnection connection = {segment_index, lane};
  if (std::ranges::count(internal_connections_, connection) == 0) internal_connections_.push_back(connection);
}

void FlowLineMapSegment::AddExternalConnection(const pathfinder::SnaptileExternalRef& ref) {
  external_connections_.push_back({ref.tile_id().x(), ref.tile_id().y(), ref.segment_index()});
}

int FlowLineMapSegment::OwnConnectionCount() const {
  return static_cast<int>(internal_connections_.size() + external_connections_.size());
}

int FlowLineMapSegment::ConnectionCount(const OwnerPtr& owner) const {
  return OwnerOf(owner).ConnectionCountOnMap(this, OwnConnectionCount());
}

MapSegmentRef FlowLineMapSegment::Connection(const OwnerPtr& owner, int index) const {
  const FlowLineSnaptile& tile = OwnerOf(owner);
  MapSegmentRef overridden = tile.GetConnectionOverride(this, OwnConnectionCount(), index);
  if (!overridden.IsNull()) return overridden;
  if (index < 0 || index >= OwnConnectionCount()) return {};

  const int internal_count = static_cast<int>(internal_connections_.size());
  if (index >= internal_count) return ExternalConnection(tile, external_connections_[index - internal_count]);
  return tile.GetLaneSegment(internal_connections_[index].segment_index, internal_connections_[index].lane);
}

MapSegmentRef FlowLineMapSegment::ExternalConnection(const FlowLineSnaptile& tile, const ExternalRef& external) const {
  const SnaptileMap::ExternalSegmentRef from = {tile.snaptile_id(), segment_index_};
  MapSegmentRef next = tile.GetRemoteConnection(TileId(external.tile_x, external.tile_y, tile.header_zoom()),
                                                external.segment_index, kNone, &from);
  if (lane_connection_ && !next.IsNull() && !next->IsLane()) {
    // Only now are both sides of the joint known.
    next.MaybeTweakLeadInGeometry([this](Point& start, const Point& control) {
      return const_cast<FlowLineMapSegment*>(this)->TweakCrossTileConnection(start, control);
    });
  }
  return next;
}

bool FlowLineMapSegment::TweakCrossTileConnection(Point& next_start, const Point& next_control) {
  Point joint = control_ + geo::WrappedDelta(control_, next_control) / 2;
  joint.x = geo::WrapX(joint.x);
  if (joint != end_) {
    end_ = joint;
    RecomputeLength();
  }
  return std::exchange(next_start, joint) != joint;
}

void FlowLineMapSegment::MaybeTweakLeadInGeometry(LeadInTweak tweak) {
  if (lead_in_ && tweak(start_, control_)) RecomputeLength();
}

MapSegmentRef FlowLineMapSegment::GetLaneSegment(const OwnerPtr& owner, int lane) const {
  return OwnerOf(owner).GetLaneSegment(OwnerOf(owner).IndexOf(this), lane);
}

MapSegmentRef FlowLineMapSegment::GetSibling(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetLaneSegment(sibling_, kNone);
}

int FlowLineMapSegment::RoadId(const OwnerPtr& owner) const {
  return OwnerOf(owner).RoadId(name_index_, segment_index_);
}

int FlowLineMapSegment::SegmentId() const {
  return static_cast<int>(absl::HashOf(this, polyline_code_, connector_index()));
}

EdgeSegmentId FlowLineMapSegment::GetEdgeSegmentId(const OwnerPtr& owner) const {
  const auto& [tile, version] = OwnerOf(owner).snaptile_id();
  return {Bits32(is_connector_) << 52 | Bits32(tile.zoom) << 48 | Bits32(version) << 16 |
              static_cast<uint64_t>(EdgeIdSchemas::kFlowLine),
          Bits32(tile.x) << 48 | Bits32(tile.y) << 32 | Bits32(polyline_code_) << 16 | sequence_};
}

int FlowLineMapSegment::MapVersionOfEdgeId(const EdgeSegmentId& id) { return static_cast<int32_t>(id.low >> 16); }

MapSegment::ExportId FlowLineMapSegment::GetExportId(const OwnerPtr& owner, float distance) const {
  return SnaptileMap::GetExportId(OwnerOf(owner).compact_tile_id(), segment_index_, distance + raw_distance_,
                                  GetPointAtDistance(distance));
}

int FlowLineMapSegment::MapId(const OwnerPtr& owner) const { return OwnerOf(owner).snaptile_id().version; }

int64_t FlowLineMapSegment::PolylineId(const OwnerPtr& owner) const {
  const TileId& tile = OwnerOf(owner).snaptile_id().tile;
  return static_cast<int64_t>(static_cast<uint64_t>(connector_index()) << 52 | Bits32(tile.zoom) << 48 |
                              Bits32(tile.x) << 32 | Bits32(tile.y) << 16 | polyline_code_);
}

MapSegmentRef FlowLineMapSegment::GetPolylineHeadSegment(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetPolylineHeadSegment(polyline_code_, connector_index());
}

MapSegmentRef FlowLineMapSegment::GetPolylineNonConnectorHeadSegment(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetPolylineHeadSegment(polyline_code_, 0);
}

double FlowLineMapSegment::PolylineLength(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetLengthFromPolylineCode(polyline_code_);
}

bool FlowLineMapSegment::FillForwardPathGeometryForPolyline(
    const OwnerPtr& owner, prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry& entry) const {
  return OwnerOf(owner).FillForwardPathGeometryForPolyline(polyline_code_, connector_index(), entry);
}

bool FlowLineMapSegment::HasAltitude() const {
  return altitude_code::IsPlausible(start_altitude_, end_altitude_, GetLengthMeters());
}

double FlowLineMapSegment::GetAltitude(double distance) const {
  return altitude_code::Interpolate(start_altitude_, end_altitude_, distance / GetLengthMeters());
}

double FlowLineMapSegment::GetAltitudeStandardDeviation(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetAltitudeStandardDeviation();
}

double FlowLineMapSegment::GetBearingStandardDeviation(const OwnerPtr& owner) const {
  return OwnerOf(owner).bearing_standard_deviation() * UncertaintyFactor();
}

double FlowLineMapSegment::GetPositionStandardDeviation(const OwnerPtr& owner) const {
  return OwnerOf(owner).position_standard_deviation() * UncertaintyFactor();
}

std::string FlowLineMapSegment::GetName(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetSegmentName(name_index_);
}

std::string FlowLineMapSegment::GetCountryCode(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetCountryCode(segment_index_);
}

bool FlowLineMapSegment::DriveOnRight(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetDriveOnRight(segment_index_);
}

double FlowLineMapSegment::GetPriority(const OwnerPtr&) const {
  return priority_ == 0 ? std::numeric_limits<double>::quiet_NaN() : priority_ / kHighestPriority;
}

std::optional<int> FlowLineMapSegment::GetSnaptileSegmentPriority(const OwnerPtr&) const {
  if (priority_ == 0) return std::nullopt;
  return priority_;
}

const pathfinder::SegmentExperiment* FlowLineMapSegment::GetSegmentExperiment(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetSegmentExperiment(polyline_code_);
}

const pathfinder::SnaptileSegment* FlowLineMapSegment::GetSnaptileSegmentProto(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetSnaptileSegmentProtoForPolylineCode(polyline_code_);
}

bool FlowLineMapSegment::GetPlotwispRainbowAltitudes(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetPlotwispRainbowAltitudes();
}

}  // namespace maps_prw_snapping

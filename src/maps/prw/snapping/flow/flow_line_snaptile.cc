#include "maps/prw/snapping/flow/flow_line_snaptile.h"

#include <algorithm>
#include <limits>

#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"
#include "maps/prw/snapping/flow/flow_tile_decoder.h"
#include "maps/prw/snapping/hypotheses/fuzzer.h"
#include "proto/snapping/geometry_cache.pb.h"

namespace maps_prw_snapping {
namespace {

using maps_prw_geometry::M2CellUnion;

/// Whether everything lies near enough to `tile` to be indexed.
bool IsWithinReach(const FlowTileContents& contents, const TileId& tile) {
  const auto near = [&](MapSegment::Point point) {
    return SubGridIndex::CanSpan(tile.zoom, tile.GetCenterPoint(), point);
  };
  return std::ranges::all_of(contents.road_mark_points, near, &FlowLineRoadMarkPoint::position) &&
         std::ranges::all_of(contents.map_segments, [&](const FlowLineMapSegment& segment) {
           return near(segment.GetStart()) && near(segment.GetControl()) && near(segment.GetEnd());
         });
}

void WriteBezier(const MapSegment& segment, prw::location::model::VmsForwardSnaptilePaths_QuadraticBezier& bezier) {
  const auto write = [&](MapSegment::Point point) {
    bezier.add_points(point.x);
    bezier.add_points(point.y);
  };
  write(segment.GetStart());
  if (segment.IsCurved()) write(segment.GetControl());
  write(segment.GetEnd());
}

}  // namespace

std::shared_ptr<GenericSnaptile> DecodeFlowLineTile(const SnaptileId& id, const pathfinder::Snaptile& snaptile,
                                                    const LaneTile* lane_tile,
                                                    const PatchworkSnaptileMapOptions& options, const Fuzzer& fuzzer) {
  const FlowLineSnaptileOptions tile_options = {.decode_altitudes = options.decode_altitudes,
                                                .use_lane_tile = options.use_lane_tile,
                                                .decode_snaptile_lanes = options.decode_snaptile_lanes,
                                                .lanes_in_bounds_queries = options.lanes_in_bounds_queries,
                                                .keep_redundant_connectors = options.keep_redundant_connectors};
  return std::make_shared<FlowLineSnaptile>(id, snaptile, lane_tile, tile_options, fuzzer);
}

FlowLineSnaptile::FlowLineSnaptile(const SnaptileId& id, const pathfinder::Snaptile& message, const LaneTile* lane_tile,
                                   FlowLineSnaptileOptions options, const Fuzzer& fuzzer)
    : LinkedSnaptile(id, message),
      options_(options),
      position_standard_deviation_(fuzzer.Linear("flowline_segment_positional_uncertainty_meters", 5.0, 0.5)),
      bearing_standard_deviation_(fuzzer.Linear("flowline_segment_bearing_uncertainty_degrees", 10.0, 3.0)),
      experiments_(message.segment_experiment_table().begin(), message.segment_experiment_table().end()) {
  for (const pathfinder::SnaptileCountry& country : message.country()) {
    countries_.push_back({country.country_code(), country.drive_on_right()});
  }
  if (!has_valid_header() || !GenerateAllMapSegments(message, options.use_lane_tile ? lane_tile : nullptr)) return;
  IndexSegments();
  IndexRoadMarks();
  if (options.decode_beacons) DecodeBeacons(message);
  loaded_successfully_ = true;
}

bool FlowLineSnaptile::GenerateAllMapSegments(const pathfinder::Snaptile& message, const LaneTile* lane_tile) {
  std::optional<std::vector<SnaptilePolyline>> polylines =
      DecodePolylines(message, options_.decode_altitudes ? AltitudeDecoding::kRequired : AltitudeDecoding::kNone);
  if (!polylines) return false;
  FlowTileBuilder builder(snaptile_id(), message, lane_tile, options_);
  if (!builder.SetPolylines(std::move(*polylines))) return false;
  std::optional<FlowTileContents> contents = std::move(builder).BuildFlowLineMapSegments();
  if (!contents || !IsWithinReach(*contents, snaptile_id().tile)) return false;
  contents_ = std::move(*contents);
  return true;
}

void FlowLineSnaptile::IndexSegments() {
  const std::vector<FlowLineMapSegment>& segments = contents_.map_segments;
  segment_index_ = SubGridIndex(snaptile_id().tile, static_cast<int32_t>(segments.size()),
                                [&](int32_t i) -> const MapSegment& { return segments[i]; });
  for (const FlowLineMapSegment& segment : segments) {
    polyline_heads_.try_emplace({segment.polyline_code(), segment.connector_index()}, IndexOf(&segment));
  }
}

std::vector<MapSegmentRef> FlowLineSnaptile::GetAllSegments() const {
  std::vector<MapSegmentRef> refs;
  refs.reserve(contents_.map_segments.size());
  for (const FlowLineMapSegment& segment : contents_.map_segments) refs.push_back(MakeRef(segment));
  return refs;
}

MapSegmentRef FlowLineSnaptile::GetHeadSegment(int segment_index, int lane) const {
  if (segment_index < 0 || segment_index >= std::ssize(contents_.first_map_segment)) return {};
  return GetLaneSegment(contents_.first_map_segment[segment_index], lane);
}

MapSegmentRef FlowLineSnaptile::GetHeadSegment(int segment_index, int lane,
                                               const SnaptileMap::ExternalSegmentRef* from) const {
  if (from) {
    const auto lead_in = contents_.lead_in_index.find(FlowTileContents::LeadInKey(segment_index, *from));
    if (lead_in != contents_.lead_in_index.end()) return GetLaneSegment(lead_in->second, lane);
  }
  return GetHeadSegment(segment_index, lane);
}

MapSegmentRef FlowLineSnaptile::GetLaneSegment(int map_segment, int lane) const {
  if (map_segment < 0 || map_segment >= std::ssize(contents_.map_segments)) return {};
  if (lane != FlowLineMapSegment::kNone) {
    const std::span<const FlowLaneMapSegment> lanes = contents_.LanesOf(map_segment);
    const auto found = std::ranges::find(lanes, lane, &FlowLaneMapSegment::GetLaneNumber);
    if (!lanes.empty()) return MakeRef(found == lanes.end() ? lanes.front() : *found);
  }
  return MakeRef(contents_.map_segments[map_segment]);
}

MapSegmentRef FlowLineSnaptile::GetAdjacentLane(const FlowLaneMapSegment& lane, bool lower_index) const {
  const std::vector<FlowLaneMapSegment>& lanes = contents_.lane_segments;
  const ptrdiff_t index = &lane - lanes.data() + (lower_index ? -1 : 1);
  if (index < 0 || index >= std::ssize(lanes) || lanes[index].road() != lane.road()) return {};
  return MakeRef(lanes[index]);
}

MapSegmentRef FlowLineSnaptile::GetPolylineHeadSegment(uint16_t code, int8_t connector_index) const {
  const auto head = polyline_heads_.find(std::pair(code, connector_index));
  return head == polyline_heads_.end() ? MapSegmentRef() : MakeRef(contents_.map_segments[head->second]);
}

int FlowLineSnaptile::IndexOf(const FlowLineMapSegment* segment) const {
  const std::vector<FlowLineMapSegment>& all_segments = contents_.map_segments;
  VORBEL_CHECK(segment >= all_segments.data() && segment < all_segments.data() + all_segments.size());
  return static_cast<int>(segment - all_segments.data());
}

void FlowLineSnaptile::AppendSegmentsInBounds(const M2CellUnion& bounds, std::vector<MapSegmentRef>* out) const {
  segment_index_.ForEachCandidate(bounds, [&](int32_t i) {
    if (contents_.map_segments[i].MayIntersect(bounds)) AppendRoadOrLanes(i, out);
  });
}

void FlowLineSnaptile::AppendSegmentsStartingInBounds(const M2CellUnion& bounds,
                                                      std::vector<MapSegmentRef>* out) const {
  segment_index_.ForEachCandidate(bounds, [&](int32_t i) {
    const MapSegment::Point start = contents_.map_segments[i].GetStart();
    if (bounds.Contains(maps_prw_geometry::M2CellId::FromPoint(start))) AppendRoadOrLanes(i, out);
  });
}

void FlowLineSnaptile::AppendRoadOrLanes(int map_segment, std::vector<MapSegmentRef>* out) const {
  std::span<const FlowLaneMapSegment> lanes;
  if (options_.lanes_in_bounds_queries) lanes = contents_.LanesOf(map_segment);
  if (lanes.empty()) out->push_back(MakeRef(contents_.map_segments[map_segment]));
  for (const FlowLaneMapSegment& lane : lanes) out->push_back(MakeRef(lane));
}

double FlowLineSnaptile::GetLengthFromPolylineCode(uint16_t code) const {
  const std::vector<float>& lengths = contents_.polyline_lengths;
  return code / 2 < std::ssize(lengths) ? lengths[code / 2] : std::numeric_limits<double>::quiet_NaN();
}

std::string FlowLineSnaptile::GetSegmentName(int name_index) const {
  return name_index >= 0 && name_index < std::ssize(contents_.names) ? contents_.names[name_index] : std::string();
}

const SnaptileCountry& FlowLineSnaptile::CountryOf(int segment_index) const {
  static const SnaptileCountry kUnknown;
  if (countries_.empty()) return kUnknown;
  const auto exception = contents_.country_exceptions.find(segment_index);
  return countries_[exception == contents_.country_exceptions.end() ? 0 : exception->second];
}

const pathfinder::SegmentExperiment* FlowLineSnaptile::GetSegmentExperiment(uint16_t code) const {
  const auto found = contents_.experiment_codes.find(code);
  const int index = found == contents_.experiment_codes.end() ? 0 : found->second;
  return index < std::ssize(experiments_) ? &experiments_[index] : nullptr;
}

const pathfinder::SnaptileSegment* FlowLineSnaptile::GetSnaptileSegmentProtoForPolylineCode(uint16_t code) const {
  const auto found = contents_.export_protos.find(code);
  return found == contents_.export_protos.end() ? nullptr : &found->second;
}

bool FlowLineSnaptile::FillForwardPathGeometryForPolyline(
    uint16_t code, int8_t connector_index,
    prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry& entry) const {
  const auto bytes = contents_.serialised_geometry.find(code / 2);
  if (bytes == contents_.serialised_geometry.end() || !entry.ParseFromString(bytes->second)) return false;
  if (code % 2 != 0) entry.set_reversed(true);
  if (!options_.keep_flow_tile_builder) return true;

  const MapSegmentRef head = GetPolylineHeadSegment(code, connector_index);
  MapSegmentRef piece = head;
  while (!piece.IsNull() && piece.MapId() == head.MapId() && piece.PolylineId() == head.PolylineId()) {
    WriteBezier(*piece, *entry.add_beziers());
    piece = piece.Connection(0);
  }
  return true;
}

}  // namespace maps_prw_snapping

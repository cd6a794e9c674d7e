#include "proto/tiles/lane_tile_reader.h"

#include <algorithm>

#include "proto/tiles/snaptile.pb.h"

namespace vorbel::vehicle::datalayers::proto::schema {
namespace {

/// One column of a line: a running sum of differences, scaled. The sum wraps, so no tile can overflow it.
class Column {
 public:
  Column(int64_t offset, double scale) : sum_(static_cast<uint64_t>(offset)), scale_(scale) {}

  double Next(int64_t delta) {
    sum_ += static_cast<uint64_t>(delta);
    return static_cast<double>(static_cast<int64_t>(sum_)) * scale_;
  }

 private:
  uint64_t sum_;
  double scale_;
};

bool IsUsable(const Wgs84CoordinateSequence& line) {
  const int count = line.latitude_deltas_size();
  return count >= 2 && line.longitude_deltas_size() == count &&
         (line.altitude_deltas().empty() || line.altitude_deltas_size() == count);
}

}  // namespace

std::optional<LaneTile> EmbeddedLaneTile(const pathfinder::Snaptile& snaptile) {
  const pathfinder::SnaptileDevAddendum& addendum = snaptile.dev_addendum();
  LaneTile tile;
  if (addendum.type_name() != kLaneTileTypeName || !tile.ParseFromString(addendum.payload())) return std::nullopt;
  return tile;
}

std::vector<Wgs84Point> DecodeLine(const LaneTile& tile, const Wgs84CoordinateSequence& line) {
  if (!IsUsable(line)) return {};
  const ScaleFactors& scale = tile.header().scale_factors();
  Column latitude(scale.latitude_offset(), scale.lat_lng_scale());
  Column longitude(scale.longitude_offset(), scale.lat_lng_scale());
  Column altitude(scale.altitude_offset(), scale.altitude_scale());

  std::vector<Wgs84Point> points(line.latitude_deltas_size());
  for (int i = 0; i < line.latitude_deltas_size(); ++i) {
    points[i].lat_degrees = latitude.Next(line.latitude_deltas(i));
    points[i].lng_degrees = longitude.Next(line.longitude_deltas(i));
    if (!line.altitude_deltas().empty()) points[i].altitude_meters = altitude.Next(line.altitude_deltas(i));
  }
  return points;
}

std::vector<Wgs84Point> DecodeCenterLine(const LaneTile& tile, const FlowLane& lane) {
  std::vector<Wgs84Point> points = DecodeLine(tile, lane.line_of_extrusion());
  if (lane.direction() == FlowLane::BACKWARD) std::ranges::reverse(points);
  return points;
}

bool IsDrivingLane(const FlowLane& lane) {
  int32_t category = lane.lane_type();
  while (category > 0xf) category >>= 4;
  return category == 1;
}

std::optional<uint32_t> SnaptileSegmentIndex(const LaneTile& tile, uint32_t segment_number) {
  const auto& indices = tile.header().snaptile_segment_indices();
  if (indices.empty()) return segment_number;
  if (segment_number >= static_cast<uint32_t>(indices.size())) return std::nullopt;
  return indices[static_cast<int>(segment_number)];
}

std::optional<LaneTarget> ResolveLaneReference(const LaneTile& tile,
                                               const LaneElementId::FlowLaneReference& reference) {
  const std::optional<uint32_t> segment_index = SnaptileSegmentIndex(tile, reference.segment_index());
  if (!segment_index) return std::nullopt;
  LaneTarget target{.segment_index = *segment_index, .lane_number = reference.lane_number()};
  if (reference.tile_index() == 0) return target;
  if (reference.tile_index() >= static_cast<uint32_t>(tile.tile_coordinates_size())) return std::nullopt;
  target.neighbor = &tile.tile_coordinates(static_cast<int>(reference.tile_index()));
  return target;
}

}  // namespace vorbel::vehicle::datalayers::proto::schema

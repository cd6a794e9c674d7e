#include "maps/prw/snapping/tiles/loaded_snaptile_segment.h"

#include <algorithm>
#include <limits>

#include "maps/prw/snapping/segments/altitude_code.h"
#include "maps/prw/snapping/tiles/loaded_snaptile.h"
#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_snapping {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLaneWidthMeters = 3.6;
constexpr double kHighestPriority = 144;
constexpr int8_t kTunnelStructureCode = 3;

uint64_t Low16(int value) { return static_cast<uint16_t>(value); }
uint64_t Low32(int value) { return static_cast<uint32_t>(value); }

}  // namespace

LoadedSnaptileSegment::LoadedSnaptileSegment(Point start, Point end, const Road& road, double start_altitude,
                                             double end_altitude, float distance_along_polyline)
    : StraightMapSegment(start, end),
      road_(road),
      distance_along_polyline_(distance_along_polyline),
      start_altitude_code_(altitude_code::Encode(start_altitude)),
      end_altitude_code_(altitude_code::Encode(end_altitude)) {}

void LoadedSnaptileSegment::AddExternalConnection(const pathfinder::SnaptileExternalRef& ref) {
  external_connections_.push_back({ref.tile_id().x(), ref.tile_id().y(), ref.segment_index()});
}

int LoadedSnaptileSegment::OwnConnectionCount() const {
  return static_cast<int>(internal_connections_.size() + external_connections_.size());
}

int LoadedSnaptileSegment::ConnectionCount(const OwnerPtr& owner) const {
  return OwnerOf(owner).ConnectionCountOnMap(this, OwnConnectionCount());
}

MapSegmentRef LoadedSnaptileSegment::Connection(const OwnerPtr& owner, int index) const {
  const LoadedSnaptile& tile = OwnerOf(owner);
  const int count = OwnConnectionCount();
  MapSegmentRef overridden = tile.GetConnectionOverride(this, count, index);
  if (!overridden.IsNull()) return overridden;
  if (index < 0 || index >= count) return {};

  const int internal_count = static_cast<int>(internal_connections_.size());
  if (index < internal_count) return {owner, &tile.segment(internal_connections_[index])};
  const ExternalConnection& external = external_connections_[index - internal_count];
  return tile.GetRemoteConnection(TileId(external.tile_x, external.tile_y, tile.header_zoom()), external.road_index, 0);
}

MapSegmentRef LoadedSnaptileSegment::GetSibling(const OwnerPtr& owner) const {
  if (sibling_ == kNone) return {};
  return {owner, &OwnerOf(owner).segment(sibling_)};
}

int LoadedSnaptileSegment::RoadId(const OwnerPtr& owner) const {
  return OwnerOf(owner).RoadId(road_.name_index, road_.index);
}

EdgeSegmentId LoadedSnaptileSegment::GetEdgeSegmentId(const OwnerPtr& owner) const {
  const LoadedSnaptile& tile = OwnerOf(owner);
  const SnaptileId& id = tile.snaptile_id();
  return {Low16(id.tile.zoom) << 48 | Low32(id.version) << 16 | static_cast<uint64_t>(EdgeIdSchemas::kLoadedSnaptile),
          Low16(id.tile.x) << 48 | Low16(id.tile.y) << 32 | Low32(tile.IndexOf(this))};
}

int32_t LoadedSnaptileSegment::MapVersionOfEdgeId(const EdgeSegmentId& id) {
  return static_cast<int32_t>(id.low >> 16);
}

MapSegment::ExportId LoadedSnaptileSegment::GetExportId(const OwnerPtr& owner, float distance) const {
  return SnaptileMap::GetExportId(OwnerOf(owner).compact_tile_id(), road_.index, distance + distance_along_polyline_,
                                  GetPointAtDistance(distance));
}

int LoadedSnaptileSegment::MapId(const OwnerPtr& owner) const { return OwnerOf(owner).snaptile_id().version; }

int64_t LoadedSnaptileSegment::PolylineId(const OwnerPtr& owner) const {
  const CarSegmentSupplement* supplement = OwnerOf(owner).GetCarSegmentSupplement(this);
  if (!supplement) return -1;
  const TileId& tile = OwnerOf(owner).snaptile_id().tile;
  return static_cast<int64_t>(Low16(tile.zoom) << 48 | Low16(tile.x) << 32 | Low16(tile.y) << 16 |
                              Low16(supplement->polyline_code));
}

MapSegmentRef LoadedSnaptileSegment::GetPolylineHeadSegment(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetHeadSegment(road_.index, 0);
}

double LoadedSnaptileSegment::DistanceAlongPolyline(const OwnerPtr& owner) const {
  const CarSegmentSupplement* supplement = OwnerOf(owner).GetCarSegmentSupplement(this);
  return supplement ? supplement->distance_along_polyline : kNaN;
}

double LoadedSnaptileSegment::PolylineLength(const OwnerPtr& owner) const {
  const CarSegmentSupplement* supplement = OwnerOf(owner).GetCarSegmentSupplement(this);
  return supplement ? OwnerOf(owner).GetLengthFromPolylineCode(supplement->polyline_code) : kNaN;
}

double LoadedSnaptileSegment::RoadWidth(const OwnerPtr&) const {
  return std::max(1, road_.forward_lanes + road_.backward_lanes) * kLaneWidthMeters;
}

double LoadedSnaptileSegment::GetPositionStandardDeviation(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetMapLocationStandardDeviation();
}

Tunnelness LoadedSnaptileSegment::GetTunnelness(double) const {
  return road_.structure_code == kTunnelStructureCode ? Tunnelness::kTunnel : Tunnelness::kNotTunnel;
}

bool LoadedSnaptileSegment::HasAltitude() const {
  return altitude_code::IsPlausible(start_altitude_code_, end_altitude_code_, GetLengthMeters());
}

double LoadedSnaptileSegment::GetAltitude(double distance) const {
  return altitude_code::Interpolate(start_altitude_code_, end_altitude_code_, distance / GetLengthMeters());
}

double LoadedSnaptileSegment::GetAltitudeStandardDeviation(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetAltitudeStandardDeviation();
}

std::string LoadedSnaptileSegment::GetName(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetSegmentName(road_.name_index);
}

std::string LoadedSnaptileSegment::GetCountryCode(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetCountryCode(road_.index);
}

bool LoadedSnaptileSegment::DriveOnRight(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetDriveOnRight(road_.index);
}

double LoadedSnaptileSegment::GetPriority(const OwnerPtr& owner) const {
  const std::optional<int> priority = GetSnaptileSegmentPriority(owner);
  return priority ? *priority / kHighestPriority : kNaN;
}

std::optional<int> LoadedSnaptileSegment::GetSnaptileSegmentPriority(const OwnerPtr& owner) const {
  const CarSegmentSupplement* supplement = OwnerOf(owner).GetCarSegmentSupplement(this);
  if (!supplement || supplement->priority == 0) return std::nullopt;
  return supplement->priority;
}

const pathfinder::SnaptileSegment* LoadedSnaptileSegment::GetSnaptileSegmentProto(const OwnerPtr& owner) const {
  const CarSegmentSupplement* supplement = OwnerOf(owner).GetCarSegmentSupplement(this);
  return supplement ? OwnerOf(owner).GetSnaptileSegmentProtoForPolylineCode(supplement->polyline_code) : nullptr;
}

bool LoadedSnaptileSegment::GetPlotwispRainbowAltitudes(const OwnerPtr& owner) const {
  return OwnerOf(owner).GetPlotwispRainbowAltitudes();
}

}  // namespace maps_prw_snapping

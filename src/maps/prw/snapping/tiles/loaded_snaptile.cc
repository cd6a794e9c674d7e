#include "maps/prw/snapping/tiles/loaded_snaptile.h"

#include <limits>

namespace maps_prw_snapping {

using maps_prw_geometry::M2CellId;
using maps_prw_geometry::M2CellUnion;

LoadedSnaptile::LoadedSnaptile(const SnaptileId& id, const pathfinder::Snaptile& message, const Options& options)
    : LinkedSnaptile(id, message) {
  if (!has_valid_header()) return;
  std::optional<DecodedRoads> roads =
      DecodeRoads(message, options.decode_altitudes, options.decode_car_segment_supplements);
  if (!roads) return;

  roads_ = std::move(*roads);
  index_ = SubGridIndex(snaptile_id().tile, static_cast<int32_t>(roads_.segments.size()),
                        [this](int32_t i) -> const MapSegment& { return segment(i); });
  if (options.decode_beacons) DecodeBeacons(message);
  loaded_successfully_ = true;
}

std::vector<MapSegmentRef> LoadedSnaptile::GetAllSegments() const {
  std::vector<MapSegmentRef> refs;
  refs.reserve(roads_.segments.size());
  for (const LoadedSnaptileSegment& segment : roads_.segments) refs.push_back(MakeRef(&segment));
  return refs;
}

MapSegmentRef LoadedSnaptile::GetHeadSegment(int segment_index, int) const {
  if (segment_index < 0 || segment_index >= std::ssize(roads_.heads)) return {};
  const int32_t head = roads_.heads[segment_index];
  return head == LoadedSnaptileSegment::kNone ? MapSegmentRef() : MakeRef(&segment(head));
}

void LoadedSnaptile::AppendSegmentsInBounds(const M2CellUnion& bounds, std::vector<MapSegmentRef>* out) const {
  index_.ForEachCandidate(bounds, [&](int32_t i) {
    if (segment(i).MayIntersect(bounds)) out->push_back(MakeRef(&segment(i)));
  });
}

void LoadedSnaptile::AppendSegmentsStartingInBounds(const M2CellUnion& bounds, std::vector<MapSegmentRef>* out) const {
  index_.ForEachCandidate(bounds, [&](int32_t i) {
    if (bounds.Contains(M2CellId::FromPoint(segment(i).GetStart()))) out->push_back(MakeRef(&segment(i)));
  });
}

MapSegmentRef LoadedSnaptile::MakeRef(const LoadedSnaptileSegment* segment) const {
  if (!segment) return {};
  const std::vector<LoadedSnaptileSegment>& all_segments = roads_.segments;
  VORBEL_CHECK(segment >= all_segments.data() && segment < all_segments.data() + all_segments.size());
  return {SharedFromThis(this), segment};
}

int32_t LoadedSnaptile::IndexOf(const LoadedSnaptileSegment* segment) const {
  return static_cast<int32_t>(segment - roads_.segments.data());
}

std::string LoadedSnaptile::GetSegmentName(int name_index) const {
  return name_index >= 0 && name_index < std::ssize(roads_.names) ? roads_.names[name_index] : std::string();
}

const SnaptileCountry& LoadedSnaptile::CountryOf(int road_index) const {
  static const SnaptileCountry kUnknown;
  if (roads_.countries.empty()) return kUnknown;
  const auto found = roads_.country_of_road.find(road_index);
  return roads_.countries[found == roads_.country_of_road.end() ? 0 : found->second];
}

const CarSegmentSupplement* LoadedSnaptile::GetCarSegmentSupplement(const LoadedSnaptileSegment* segment) const {
  return roads_.supplements.empty() ? nullptr : &roads_.supplements[IndexOf(segment)];
}

double LoadedSnaptile::GetLengthFromPolylineCode(int code) const {
  const auto found = roads_.polyline_lengths.find(code);
  return found == roads_.polyline_lengths.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

const pathfinder::SnaptileSegment* LoadedSnaptile::GetSnaptileSegmentProtoForPolylineCode(int code) const {
  const auto found = roads_.attributes.find(code);
  return found == roads_.attributes.end() ? nullptr : found->second.get();
}

}  // namespace maps_prw_snapping

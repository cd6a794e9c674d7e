#include "maps/prw/snapping/tiles/road_decoder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include <s2/s2latlng.h>

#include "maps/prw/snapping/tiles/snaptile_polylines.h"
#include "maps/prw/snapping/tiles/sub_grid_index.h"
#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_snapping {
namespace {

using Point = geometry3d::Point2<int>;
constexpr int32_t kNone = LoadedSnaptileSegment::kNone;
// Real tiles lay a road along a polyline once each way; a tile that lays more than this along one is damaged, and
// would otherwise make a segment for every piece of the polyline each time.
constexpr int kMostRoadsAlongAPolyline = 8;

bool IsDrivable(const pathfinder::SnaptileSegment& road) { return (road.non_driving_flags() & 1) == 0; }
bool IsFollowable(const pathfinder::SnaptileArc& arc) { return (arc.not_followable() & 1) == 0; }
bool HasOwnGeometry(const pathfinder::SnaptileSegment& road) { return IsDrivable(road) && !road.is_shadow(); }

int32_t PolylineCodeOf(const pathfinder::SnaptileSegment& road) {
  return PolylineCode(road.shared_segment_index(), road.reversed());
}

double GreatCircleMeters(Point a, Point b) {
  const auto lat_lng = [](Point p) {
    const auto [lat, lng] = maps_prw_geometry::LatLngFromWorldUnits(p);
    return S2LatLng::FromDegrees(lat, lng).Normalized();
  };
  return lat_lng(a).GetDistance(lat_lng(b)).radians() * maps_prw_geometry::kEarthRadiusMeters;
}

/// The altitudes at two points of a polyline. Zero at both is how the data says that it does not know.
std::pair<double, double> AltitudesAt(const SnaptilePolyline& polyline, int32_t from, int32_t to) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<float>& altitudes = polyline.altitudes;
  if (altitudes.empty() || (altitudes[from] == 0 && altitudes[to] == 0)) return {kNaN, kNaN};
  return {altitudes[from], altitudes[to]};
}

class RoadDecoder {
 public:
  RoadDecoder(const pathfinder::Snaptile& message, std::vector<SnaptilePolyline> polylines, bool decode_supplements)
      : message_(message), polylines_(std::move(polylines)), decode_supplements_(decode_supplements) {}

  std::optional<DecodedRoads> Decode() && {
    if (!HasSoundIndices() || !HasSoundGeometry()) return std::nullopt;
    for (const pathfinder::SnaptileCountry& country : message_.country()) {
      roads_.countries.push_back({country.country_code(), country.drive_on_right()});
    }
    Reserve();
    for (int32_t i = 0; i < message_.segment_size(); ++i) {
      if (HasOwnGeometry(message_.segment(i))) GenerateSegments(i);
    }
    LinkSiblings();
    ResolveShadows();
    for (int32_t i = 0; i < message_.segment_size(); ++i) {
      if (tails_[i] != kNone && !Connect(message_.segment(i), roads_.segments[tails_[i]])) return std::nullopt;
    }
    return std::move(roads_);
  }

 private:
  /// The roads along one polyline, forwards and reversed.
  struct Directions {
    std::array<int32_t, 2> first = {kNone, kNone};
    std::array<int32_t, 2> last = {kNone, kNone};
  };

  bool HasSoundIndices() const {
    const int64_t count = std::min<int64_t>(std::ssize(polylines_), message_.shared_segment_size());
    std::vector<int> roads_along(count);
    return std::ranges::all_of(message_.segment(), [&](const pathfinder::SnaptileSegment& road) {
      const int32_t index = road.shared_segment_index();
      if (!IsDrivable(road)) return true;
      if (index < 0 || index >= count || polylines_[index].points.empty()) return false;
      return !HasOwnGeometry(road) || ++roads_along[index] <= kMostRoadsAlongAPolyline;
    });
  }

  bool HasSoundGeometry() const {
    const int zoom = message_.header().cell_zoom_level();
    const auto too_far_apart = [&](Point a, Point b) { return !SubGridIndex::CanSpan(zoom, a, b); };
    return std::ranges::all_of(polylines_, [&](const SnaptilePolyline& polyline) {
      return std::ranges::adjacent_find(polyline.points, too_far_apart) == polyline.points.end();
    });
  }

  int32_t PieceCount(int32_t polyline_index) const {
    return static_cast<int32_t>(polylines_[polyline_index].points.size()) - 1;
  }

  void Reserve() {
    size_t pieces = 0;
    for (const pathfinder::SnaptileSegment& road : message_.segment()) {
      if (HasOwnGeometry(road)) pieces += PieceCount(road.shared_segment_index());
    }
    roads_.segments.reserve(pieces);
    if (decode_supplements_) roads_.supplements.reserve(pieces);
    roads_.heads.assign(message_.segment_size(), kNone);
    tails_.assign(message_.segment_size(), kNone);
    directions_.resize(polylines_.size());
  }

  void GenerateSegments(int32_t road_index) {
    const pathfinder::SnaptileSegment& road = message_.segment(road_index);
    const pathfinder::SnaptileSharedSegment& shared = message_.shared_segment(road.shared_segment_index());
    const SnaptilePolyline& polyline = polylines_[road.shared_segment_index()];
    const LoadedSnaptileSegment::Road description = Describe(road_index, road, shared);

    Directions& directions = directions_[road.shared_segment_index()];
    if (directions.first[road.reversed()] == kNone) directions.first[road.reversed()] = road_index;
    directions.last[road.reversed()] = road_index;
    if (shared.country_index() > 0 && shared.country_index() < message_.country_size()) {
      roads_.country_of_road.emplace(road_index, shared.country_index());
    }

    const auto head = static_cast<int32_t>(roads_.segments.size());
    const int32_t pieces = PieceCount(road.shared_segment_index());
    double distance = 0;
    for (int32_t piece = 0; piece < pieces; ++piece) {
      const int32_t from = road.reversed() ? pieces - piece : piece;
      const int32_t to = road.reversed() ? from - 1 : from + 1;
      const auto [from_altitude, to_altitude] = AltitudesAt(polyline, from, to);
      if (piece > 0) roads_.segments.back().AddInternalConnection(head + piece);
      roads_.segments.emplace_back(polyline.points[from], polyline.points[to], description, from_altitude, to_altitude,
                                   static_cast<float>(distance));
      if (decode_supplements_) {
        roads_.supplements.push_back(
            {static_cast<float>(distance), PolylineCodeOf(road), static_cast<int16_t>(shared.priority())});
      }
      distance += GreatCircleMeters(polyline.points[from], polyline.points[to]);
    }
    roads_.heads[road_index] = head;
    tails_[road_index] = head + pieces - 1;
    if (decode_supplements_) KeepPolylineDetails(road, distance);
  }

  LoadedSnaptileSegment::Road Describe(int32_t road_index, const pathfinder::SnaptileSegment& road,
                                       const pathfinder::SnaptileSharedSegment& shared) {
    LoadedSnaptileSegment::Road description = {.index = road_index,
                                               .name_index = NameIndexOf(road),
                                               .forward_lanes = static_cast<int8_t>(shared.forward_lane_count()),
                                               .backward_lanes = static_cast<int8_t>(shared.backward_lane_count()),
                                               .structure_code = static_cast<int8_t>(shared.elevation())};
    if (road.reversed()) std::swap(description.forward_lanes, description.backward_lanes);
    return description;
  }

  int32_t NameIndexOf(const pathfinder::SnaptileSegment& road) {
    if (road.formatted_name().empty() || road.formatted_name(0).text().empty()) return kNone;
    const std::string& name = road.formatted_name(0).text();
    const auto [entry, is_new] = name_indices_.try_emplace(name, static_cast<int32_t>(roads_.names.size()));
    if (is_new) roads_.names.push_back(name);
    return entry->second;
  }

  void KeepPolylineDetails(const pathfinder::SnaptileSegment& road, double length) {
    roads_.polyline_lengths[PolylineCodeOf(road)] = static_cast<float>(length);
    if (road.speed_limits().empty() && road.safety_cameras().empty() && road.upcoming_object_buffers().empty()) return;
    auto attributes = std::make_shared<pathfinder::SnaptileSegment>();
    *attributes->mutable_speed_limits() = road.speed_limits();
    *attributes->mutable_safety_cameras() = road.safety_cameras();
    *attributes->mutable_upcoming_object_buffers() = road.upcoming_object_buffers();
    roads_.attributes[PolylineCodeOf(road)] = std::move(attributes);
  }

  void LinkSiblings() {
    for (const Directions& directions : directions_) {
      const auto [forward, reversed] = directions.last;
      if (forward == kNone || reversed == kNone) continue;
      for (int32_t a = roads_.heads[forward], b = tails_[reversed]; a <= tails_[forward]; ++a, --b) {
        roads_.segments[a].set_sibling(b);
        roads_.segments[b].set_sibling(a);
      }
    }
  }

  /// A shadow is entered like the road that it repeats, and left by that road's arcs.
  void ResolveShadows() {
    for (int32_t i = 0; i < message_.segment_size(); ++i) {
      const pathfinder::SnaptileSegment& road = message_.segment(i);
      if (!IsDrivable(road) || !road.is_shadow()) continue;
      const int32_t repeated = directions_[road.shared_segment_index()].first[road.reversed()];
      if (repeated != kNone) roads_.heads[i] = roads_.heads[repeated];
    }
  }

  /// False if an arc points outside the message.
  bool Connect(const pathfinder::SnaptileSegment& road, LoadedSnaptileSegment& tail) const {
    for (const pathfinder::SnaptileArc& arc : road.outgoing_arc()) {
      if (!IsFollowable(arc)) continue;
      const int64_t target = arc.target();
      const int64_t external = target - message_.header().num_local_segments();
      if (target < 0 || external >= message_.external_ref_size()) return false;
      if (target < message_.segment_size() && roads_.heads[target] != kNone) {
        tail.AddInternalConnection(roads_.heads[target]);
      }
      if (external >= 0) tail.AddExternalConnection(message_.external_ref(static_cast<int>(external)));
    }
    return true;
  }

  const pathfinder::Snaptile& message_;
  const std::vector<SnaptilePolyline> polylines_;
  const bool decode_supplements_;
  DecodedRoads roads_;
  std::vector<int32_t> tails_;          // The last segment of each road.
  std::vector<Directions> directions_;  // By polyline.
  absl::flat_hash_map<std::string, int32_t> name_indices_;
};

}  // namespace

std::optional<DecodedRoads> DecodeRoads(const pathfinder::Snaptile& message, bool decode_altitudes,
                                        bool decode_supplements) {
  std::optional<std::vector<SnaptilePolyline>> polylines =
      DecodePolylines(message, decode_altitudes ? AltitudeDecoding::kWhereWhole : AltitudeDecoding::kNone);
  if (!polylines) return std::nullopt;
  return RoadDecoder(message, std::move(*polylines), decode_supplements).Decode();
}

}  // namespace maps_prw_snapping

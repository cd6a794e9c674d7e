#include "local_service/tiles/tile_set.h"

#include <algorithm>
#include <cmath>

#include <zlib.h>

#include "proto/tiles/snaptile.pb.h"

namespace local_service {
namespace {

using maps_prw_geometry::kHalfWorldSize;
using maps_prw_geometry::kWorldSize;
using pathfinder::routile_polyline::LatLng;

constexpr double kE5 = 1e5;
constexpr int kTilesPerSide = 1 << TileSet::kZoom;
constexpr double kTileSize = kWorldSize / kTilesPerSide;
/// Vertices are rounded to about a metre, so one made closer than this to another would put a kink in the road.
constexpr double kShortestCutMeters = 12;

LatLng Rounded(TKVCoordinate point) {
  return {static_cast<int32_t>(std::lround(point.latitude * kE5)),
          static_cast<int32_t>(std::lround(point.longitude * kE5))};
}

/// In tiles from the world's north-western corner.
std::array<double, 2> GridPoint(TKVCoordinate point) {
  const auto world = maps_prw_geometry::WorldUnitDblPointFromLatLng(point.latitude, point.longitude);
  return {(world.x + kHalfWorldSize) / kTileSize, (kHalfWorldSize - world.y) / kTileSize};
}

TileSet::Key TileOfMidpoint(TKVCoordinate from, TKVCoordinate to) {
  const auto [x, y] = GridPoint(PointAlong({from, to}, Meters(from, to) / 2));
  return {std::clamp(static_cast<int>(x), 0, kTilesPerSide - 1), std::clamp(static_cast<int>(y), 0, kTilesPerSide - 1)};
}

/// How far from one point to the other each tile border lies, from 0 to 1, in order.
std::vector<double> BorderCrossings(TKVCoordinate from, TKVCoordinate to) {
  const auto start = GridPoint(from);
  const auto end = GridPoint(to);
  std::vector<double> shares;
  for (const int axis : {0, 1}) {
    const double span = axis == 0 ? std::remainder(end[0] - start[0], kTilesPerSide) : end[1] - start[1];
    const auto [low, high] = std::minmax({start[axis], start[axis] + span});
    for (double border = std::ceil(low); border < high; ++border) shares.push_back((border - start[axis]) / span);
  }
  std::ranges::sort(shares);
  return shares;
}

Line WithVerticesOnBorders(const Line& line) {
  Line cut = {line.front()};
  for (size_t i = 1; i < line.size(); ++i) {
    for (const double share : BorderCrossings(line[i - 1], line[i])) {
      const TKVCoordinate point = PointAlong({line[i - 1], line[i]}, share * Meters(line[i - 1], line[i]));
      if (std::min(Meters(cut.back(), point), Meters(point, line[i])) >= kShortestCutMeters) cut.push_back(point);
    }
    cut.push_back(line[i]);
  }
  return cut;
}

}  // namespace

TileSet::TileSet(const RoadNetwork& network) : network_(network), segmentsOfEdge_(network.edgeCount()) {
  for (Edge edge = 0; edge < network.edgeCount(); edge += 2) {
    if (!network.road(edge).isDrivable()) continue;
    const int firstFragment = fragments_.size();
    addFragments(edge);
    addSegments(edge, firstFragment);
    addSegments(Reverse(edge), firstFragment);
  }
  Search search{.segmentRound = std::vector<int>(segments_.size(), -1),
                .edgeRound = std::vector<int>(network.edgeCount(), -1),
                .edgeDepth = std::vector<int>(network.edgeCount())};
  for (Edge edge = 0; edge < network.edgeCount(); ++edge) connect(edge, search);
  version_ = fingerprint();
}

std::vector<TileSet::Key> TileSet::keys() const {
  std::vector<Key> keys;
  for (const auto& [key, contents] : tiles_) keys.push_back(key);
  return keys;
}

void TileSet::addFragments(Edge edge) {
  const Line line = WithVerticesOnBorders(network_.piece(edge).line);
  for (size_t i = 1; i < line.size(); ++i) {
    if (Rounded(line[i - 1]) == Rounded(line[i])) continue;
    const Key tile = TileOfMidpoint(line[i - 1], line[i]);
    if (fragments_.empty() || fragments_.back().edge != edge || fragments_.back().tile != tile) {
      tiles_[tile].fragments.push_back(fragments_.size());
      fragments_.push_back({edge, tile, {Rounded(line[i - 1])}});
    }
    fragments_.back().points.push_back(Rounded(line[i]));
  }
}

void TileSet::addSegments(Edge edge, int firstFragment) {
  if (!network_.allows(edge, Mode::kDrive)) return;
  for (int fragment = firstFragment; fragment < std::ssize(fragments_); ++fragment) {
    std::vector<int>& ofTile = tiles_[fragments_[fragment].tile].segments;
    segments_.push_back({fragment, edge, static_cast<int>(ofTile.size())});
    ofTile.push_back(segments_.size() - 1);
    segmentsOfEdge_[edge].push_back(segments_.size() - 1);
  }
  if (IsBackward(edge)) std::ranges::reverse(segmentsOfEdge_[edge]);
}

void TileSet::connect(Edge edge, Search& search) {
  const std::vector<int>& own = segmentsOfEdge_[edge];
  if (own.empty()) return;
  for (size_t i = 1; i < own.size(); ++i) link(own[i - 1], own[i]);
  ++search.round;
  std::vector<int> next;
  appendSegmentsAfter(edge, 0, search, next);
  if (next.empty() && !segmentsOfEdge_[Reverse(edge)].empty()) next.push_back(segmentsOfEdge_[Reverse(edge)].front());
  for (const int segment : next) link(own.back(), segment);
}

/// A piece so short that rounding leaves nothing of it is passed through. Each segment is taken once, in the order in
/// which it is first met; a piece is passed through again only with more depth to spare than before, as that alone can
/// meet more.
void TileSet::appendSegmentsAfter(Edge edge, int depth, Search& search, std::vector<int>& segments) const {
  constexpr int kMaxVanishedInARow = 4;
  for (const Edge next : network_.movesFrom(edge, Mode::kDrive)) {
    if (segmentsOfEdge_[next].empty()) {
      if (depth == kMaxVanishedInARow) continue;
      if (search.edgeRound[next] == search.round && search.edgeDepth[next] <= depth + 1) continue;
      appendSegmentsAfter(next, depth + 1, search, segments);
      if (search.edgeRound[next] != search.round || search.edgeDepth[next] > depth + 1) {
        search.edgeRound[next] = search.round;
        search.edgeDepth[next] = depth + 1;
      }
    } else if (const int segment = segmentsOfEdge_[next].front(); search.segmentRound[segment] != search.round) {
      search.segmentRound[segment] = search.round;
      segments.push_back(segment);
    }
  }
}

void TileSet::link(int from, int to) {
  segments_[from].next.push_back(to);
  segments_[to].previous.push_back(from);
}

int TileSet::fingerprint() const {
  constexpr uLong kVersionCount = 1 << 30;
  uLong checksum = 0;
  for (const auto& [key, contents] : tiles_) {
    const std::string bytes = tileBytes(key);
    checksum = crc32_z(checksum, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  }
  return static_cast<int>(checksum % kVersionCount) + 1;
}

}  // namespace local_service

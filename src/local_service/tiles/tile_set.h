#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "local_service/roads/road_network.h"
#include "maps/pathfinder/offline/client/routile_polyline.h"

namespace pathfinder {
class Snaptile;
}

namespace local_service {

/// The roads that cars can take, cut into snaptiles. The whole network is numbered at once; tiles are written on
/// demand.
class TileSet {
 public:
  static constexpr int kZoom = 15;

  /// Column and row, the rows counted from the north.
  using Key = std::pair<int, int>;

  /// `network` must outlive the set.
  explicit TileSet(const RoadNetwork& network);

  /// Above 0, and derived from the content, so that tiles kept from another map are not taken for these.
  int version() const { return version_; }
  /// The tiles that hold roads.
  std::vector<Key> keys() const;
  /// A tile without roads is a header alone.
  pathfinder::Snaptile tile(Key key) const;
  /// The same, serialised, made in a fraction of the memory: a tile where many roads meet holds millions of arcs.
  /// Thread-safe.
  std::string tileBytes(Key key) const;

 private:
  class Writer;

  /// The part of a piece that lies in one tile.
  struct Fragment {
    Edge edge;  ///< The piece's forward edge.
    Key tile;
    std::vector<pathfinder::routile_polyline::LatLng> points;
  };

  /// One direction of a fragment.
  struct Segment {
    int fragment;
    Edge edge;
    int indexInTile;
    std::vector<int> next = {};
    std::vector<int> previous = {};
  };

  struct Contents {
    std::vector<int> fragments;
    std::vector<int> segments;
  };

  /// What the search for the segments after one edge has met, kept from one edge to the next so that each search
  /// starts afresh in no time: an entry counts only when it holds the number of the current round.
  struct Search {
    int round = 0;
    std::vector<int> segmentRound;  ///< By segment, when it was last taken.
    std::vector<int> edgeRound;     ///< By edge, when a vanished one was last passed through whole...
    std::vector<int> edgeDepth;     ///< ...and the least depth at which it was.
  };

  void addFragments(Edge edge);
  void addSegments(Edge edge, int firstFragment);
  void connect(Edge edge, Search& search);
  void appendSegmentsAfter(Edge edge, int depth, Search& search, std::vector<int>& segments) const;
  void link(int from, int to);
  void write(Key key, pathfinder::Snaptile& tile) const;
  std::string writeBytes(Key key) const;
  int fingerprint() const;

  const RoadNetwork& network_;
  std::vector<Fragment> fragments_;
  std::vector<Segment> segments_;
  std::vector<std::vector<int>> segmentsOfEdge_;  ///< In the order of travel.
  std::map<Key, Contents> tiles_;
  int version_ = 1;

  /// Large tiles once written, the first up to a budget: such a tile takes a second to write, and the set never
  /// changes. Small ones are written faster than they would be looked up and kept.
  mutable std::mutex largeTilesMutex_;
  mutable std::map<Key, std::string> largeTiles_;
  mutable size_t largeTileBytes_ = 0;
};

}  // namespace local_service

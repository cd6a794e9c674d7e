// Replaces the ways into a junction's inner segments by ways right across it.

#include <set>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/snapping/flow/builder/flow_tile_builder.h"

namespace maps_prw_snapping::flow {
namespace {

/// Bounds the connections of one segment: each costs 2, and 1 more for every segment that it passes over.
constexpr size_t kConnectionBudget = 200;

/// Yields the connection that passes over the fewest segments. How it breaks ties decides the numbering of
/// connections and so the ids of connectors, which must not depend on the standard library's heap.
class ConnectionQueue {
 public:
  bool empty() const { return heap_.empty(); }

  void Push(Connection connection) {
    heap_.push_back(std::move(connection));
    SiftUp(heap_.size() - 1);
  }

  Connection Pop() {
    size_t hole = 0;
    for (size_t child = 1; child < heap_.size(); child = 2 * hole + 1) {
      if (child + 1 < heap_.size() && Precedes(child + 1, child)) ++child;
      std::swap(heap_[hole], heap_[child]);
      hole = child;
    }
    Connection top = std::move(heap_[hole]);
    if (hole + 1 < heap_.size()) {
      heap_[hole] = std::move(heap_.back());
      SiftUp(hole);
    }
    heap_.pop_back();
    return top;
  }

 private:
  bool Precedes(size_t a, size_t b) const { return heap_[a].via.size() < heap_[b].via.size(); }

  void SiftUp(size_t at) {
    for (; at > 0 && Precedes(at, (at - 1) / 2); at = (at - 1) / 2) std::swap(heap_[at], heap_[(at - 1) / 2]);
  }

  std::vector<Connection> heap_;
};

/// The way along `first` and then `second`, with the lane links that carry through both.
Connection Joined(const Connection& first, const Connection& second) {
  std::set<std::pair<int, int>> links;
  for (const ConnectorLane& in : first.lanes) {
    for (const ConnectorLane& out : second.lanes) {
      if (in.to_lane == out.from_lane) links.emplace(in.from_lane, out.to_lane);
    }
  }
  Connection joined = {
      .target = second.target, .external = second.external, .arc_index = second.arc_index, .via = first.via};
  joined.via.push_back(first.target);
  for (const auto& [from, to] : links) joined.AddLink(from, to);
  return joined;
}

/// The ways from `source` to each first segment beyond its junction, by the shortest path.
std::vector<Connection> GetNonRetractedConnections(const std::vector<Segment>& segments, const Segment& source) {
  ConnectionQueue queue;
  for (const Connection& connection : source.connections) queue.Push(connection);
  absl::flat_hash_set<int> visited = {source.index};
  std::vector<Connection> result;
  size_t spent = 0;
  while (!queue.empty()) {
    Connection connection = queue.Pop();
    if (!connection.external && !visited.insert(connection.target).second) continue;
    const size_t cost = connection.via.size() + 2;
    if (spent + cost >= kConnectionBudget) break;  // The rest cost no less.
    if (!connection.external && segments[connection.target].IsInsideJunction()) {
      for (const Connection& onward : segments[connection.target].connections) queue.Push(Joined(connection, onward));
    } else {
      spent += cost;
      result.push_back(std::move(connection));
    }
  }
  return result;
}

}  // namespace

void FlowTileBuilder::BridgeOverIntersectionGroups() {
  std::vector<std::vector<Connection>> bridged;
  bridged.reserve(roads_.size());
  for (const Segment* road : roads_) bridged.push_back(GetNonRetractedConnections(segments_, *road));

  for (size_t i = 0; i < roads_.size(); ++i) {
    roads_[i]->connections = std::move(bridged[i]);
    for (const Connection& connection : roads_[i]->connections) {
      if (!connection.external) ++segments_[connection.target].incoming_connections;
    }
  }
}

}  // namespace maps_prw_snapping::flow

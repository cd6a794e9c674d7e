#include "local_service/routing/anchors.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

namespace local_service {
namespace {

constexpr double kFarthestMeters = 2000;
constexpr double kTieMeters = 1;
constexpr double kAtHandMeters = 40;
constexpr double kNearbyMeters = 250;
constexpr double kSecondsPerMeterOff = 5;
constexpr double kWrongWaySeconds = 45;

struct Candidate {
  Anchor anchor;
  double misfitMeters;  ///< The distance, and more for whatever makes the road less likely to be meant.
};

bool IsExcluded(const Road& road, const Waypoint& waypoint) {
  return (waypoint.avoidBridges && road.bridge) || (waypoint.avoidTunnels && road.tunnel) ||
         (waypoint.avoidFastRoads && road.isFast()) || (waypoint.avoidFerries && road.roadClass == RoadClass::kFerry);
}

/// Nobody stops on these, so a point merely near one means another road.
bool IsNoStopping(const Road& road) { return road.tunnel || road.isFast() || road.roadClass == RoadClass::kFerry; }

Candidate Judge(const RoadNetwork& network, const Waypoint& waypoint, Mode mode, Edge edge, const Foot& foot) {
  const Road& road = network.road(edge);
  Candidate candidate = {{edge, IsBackward(edge) ? network.piece(edge).meters - foot.along : foot.along},
                         foot.distance};
  if (IsNoStopping(road) && !waypoint.heading) candidate.misfitMeters += std::min(foot.distance, 30.0);
  if (network.direction(edge).accessFor(mode) == Access::kPrivate)
    candidate.misfitMeters += std::min(foot.distance, 30.0);

  if (waypoint.heading && mode != Mode::kWalk) {
    const double off = std::abs(TurnAngle(*waypoint.heading, foot.bearing + (IsBackward(edge) ? 180 : 0)));
    if (waypoint.moving) candidate.misfitMeters += std::max(0.0, off - 15) / 4;
    if (off > 90) candidate.anchor.penaltySeconds += kWrongWaySeconds;
  }
  if (waypoint.preferKerbSide &&
      LiesToTheRight(network, candidate.anchor, waypoint.position) == !network.drivesOnRight()) {
    candidate.anchor.penaltySeconds += 10 * kWrongWaySeconds;
  }
  return candidate;
}

/// Whether enough of the network can be reached from an edge, or it from enough of the network: the edges of a part
/// that is cut off from the rest (a car park or an alley behind a closed road, roads at the edge of an extract) reach
/// no more than that part holds. Each search stops as soon as it has found enough, so it costs little.
class Reachability {
 public:
  Reachability(const RoadNetwork& network, Mode mode, Visit visit)
      : network_(network), mode_(mode), inbound_(visit == Visit::kStop) {}

  bool isEnough(Edge edge) {
    const auto [entry, isNew] = known_.try_emplace(edge, false);
    if (isNew) entry->second = count(edge) >= enough();
    return entry->second;
  }

 private:
  /// A few blocks of streets. In a network too small to hold that many, more than half of it.
  static constexpr int kEnoughEdges = 100;

  int enough() {
    if (!modeEdges_) {
      modeEdges_ = 0;
      for (Edge edge = 0; edge < network_.edgeCount(); ++edge) *modeEdges_ += network_.allows(edge, mode_);
    }
    return std::min(kEnoughEdges, *modeEdges_ / 2 + 1);
  }

  /// The edges found from `start`, itself among them, up to `kEnoughEdges`.
  int count(Edge start) {
    absl::flat_hash_set<Edge> found = {start};
    std::vector<Edge> frontier = {start};
    while (!frontier.empty() && std::ssize(found) < kEnoughEdges) {
      const Edge edge = frontier.back();
      frontier.pop_back();
      for (const Edge next : neighbours(edge)) {
        if (found.insert(next).second) frontier.push_back(next);
      }
    }
    return static_cast<int>(found.size());
  }

  /// The edges that may follow `edge`, or for an inbound search precede it.
  std::vector<Edge> neighbours(Edge edge) const {
    std::vector<Edge> edges;
    if (!inbound_) {
      for (const Edge next : network_.junctionAfter(edge).leaving) {
        if (network_.allowsMove(edge, next, mode_)) edges.push_back(next);
      }
      return edges;
    }
    for (const Edge leaving : network_.junctionAfter(Reverse(edge)).leaving) {
      const Edge before = Reverse(leaving);
      if (network_.allows(before, mode_) && network_.allowsMove(before, edge, mode_)) edges.push_back(before);
    }
    return edges;
  }

  const RoadNetwork& network_;
  const Mode mode_;
  const bool inbound_;  ///< A stop must be reached from the network; an origin must lead into it.
  std::optional<int> modeEdges_;
  absl::flat_hash_map<Edge, bool> known_;
};

struct Gathered {
  std::vector<Candidate> candidates;  ///< Within the margin of the best.
  double best = kFarthestMeters;
  bool referred = false;  ///< Whether `best` is that of a candidate.
};

/// The candidates within `margin` of the best of those that `refers` to, and nothing farther from the waypoint.
Gathered Gather(const RoadNetwork& network, const Waypoint& waypoint, Mode mode, Visit visit, double margin,
                const std::function<bool(const Candidate&, double)>& refers) {
  // At a stop, the roads one may stop on are the ones that count; the others are kept for want of one within reach.
  const auto counts = [visit](const Road& road) { return visit == Visit::kSetOff || !IsNoStopping(road); };
  Gathered gathered;
  auto& [candidates, best, referred] = gathered;
  const auto consider = [&](const Candidate& candidate, double meters) {
    if (candidate.misfitMeters >= best || !refers(candidate, meters)) return;
    best = candidate.misfitMeters;
    referred = true;
  };
  bool stopWithinReach = false;
  for (Edge forward = 0; forward < network.edgeCount(); forward += 2) {
    const Piece& piece = network.piece(forward);
    if (Meters(waypoint.position, piece.line.front()) - piece.meters > best + margin) continue;
    const Road& road = network.road(piece);
    if (IsExcluded(road, waypoint)) continue;
    const Foot foot = FindFoot(piece.line, waypoint.position);
    for (const Edge edge : {forward, Reverse(forward)}) {
      if (!network.allows(edge, mode) || foot.distance > kFarthestMeters) continue;
      candidates.push_back(Judge(network, waypoint, mode, edge, foot));
      if (!counts(road)) continue;
      consider(candidates.back(), foot.distance);
      if (!stopWithinReach && foot.distance <= kFarthestStopMeters)
        stopWithinReach = refers(candidates.back(), foot.distance);
    }
  }
  if (visit == Visit::kStop) {
    if (stopWithinReach)
      std::erase_if(candidates, [&](const Candidate& c) { return !counts(network.road(c.anchor.edge)); });
    for (const Candidate& candidate : candidates) {
      if (candidate.misfitMeters >= best) continue;
      consider(candidate,
               Meters(waypoint.position, PointAlong(network.line(candidate.anchor.edge), candidate.anchor.along)));
    }
  }
  std::erase_if(candidates, [&](const Candidate& c) { return c.misfitMeters > best + margin; });
  return gathered;
}

}  // namespace

std::vector<Anchor> FindAnchors(const RoadNetwork& network, const Waypoint& waypoint, Mode mode, Reach reach,
                                Visit visit) {
  const double margin = reach == Reach::kNearestRoad   ? kTieMeters
                        : reach == Reach::kRoadsAtHand ? kAtHandMeters
                                                       : kNearbyMeters;
  auto [candidates, best, referred] =
      Gather(network, waypoint, mode, visit, margin, [](const Candidate&, double) { return true; });
  if (candidates.empty()) return {};
  // Roads cut off from the rest are kept, for a journey that stays among them, but the roads at hand are also those at
  // hand of the nearest road that leads anywhere, where one lies within the reach of a traveller there.
  Reachability reachability(network, mode, visit);
  const Candidate& nearest = *std::ranges::min_element(candidates, {}, &Candidate::misfitMeters);
  if (!reachability.isEnough(nearest.anchor.edge)) {
    const double farthest = visit == Visit::kStop ? kFarthestStopMeters : kFarthestMeters;
    Gathered wider = Gather(network, waypoint, mode, visit, margin, [&](const Candidate& candidate, double meters) {
      return meters <= farthest && reachability.isEnough(candidate.anchor.edge);
    });
    if (wider.referred) candidates = std::move(wider.candidates);
  }
  std::vector<Anchor> anchors;
  for (auto& [anchor, misfitMeters] : candidates) {
    anchor.penaltySeconds += (misfitMeters - best) * kSecondsPerMeterOff;
    anchors.push_back(anchor);
  }
  return anchors;
}

bool IsWithinReachOfARoad(const RoadNetwork& network, TKVCoordinate position, Mode mode) {
  for (Edge forward = 0; forward < network.edgeCount(); forward += 2) {
    const Piece& piece = network.piece(forward);
    if (Meters(position, piece.line.front()) - piece.meters > kFarthestStopMeters) continue;
    if (IsNoStopping(network.road(piece))) continue;
    if (!network.allows(forward, mode) && !network.allows(Reverse(forward), mode)) continue;
    if (FindFoot(piece.line, position).distance <= kFarthestStopMeters) return true;
  }
  return false;
}

std::string StreetAt(const RoadNetwork& network, TKVCoordinate position) {
  const Road* street = nullptr;
  double best = kNearbyMeters;
  for (const Piece& piece : network.pieces()) {
    const Road& road = network.road(piece);
    if (road.label().empty() || IsNoStopping(road)) continue;
    if (Meters(position, piece.line.front()) - piece.meters > best) continue;
    if (const double meters = FindFoot(piece.line, position).distance; meters < best) {
      best = meters;
      street = &road;
    }
  }
  return street ? street->label() : "";
}

std::optional<bool> LiesToTheRight(const RoadNetwork& network, const Anchor& anchor, TKVCoordinate position) {
  constexpr double kOnTheRoadMeters = 3;
  const Line line = network.line(anchor.edge);
  const TKVCoordinate point = PointAlong(line, anchor.along);
  const double angle = TurnAngle(FindFoot(line, point).bearing, Bearing(point, position));
  if (Meters(point, position) < kOnTheRoadMeters || std::abs(angle) < 30 || std::abs(angle) > 150) return std::nullopt;
  return angle > 0;
}

}  // namespace local_service

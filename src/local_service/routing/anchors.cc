#include "local_service/routing/anchors.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

std::vector<Anchor> FindAnchors(const RoadNetwork& network, const Waypoint& waypoint, Mode mode, Reach reach,
                                Visit visit) {
  const double margin = reach == Reach::kNearestRoad   ? kTieMeters
                        : reach == Reach::kRoadsAtHand ? kAtHandMeters
                                                       : kNearbyMeters;
  // At a stop, the roads one may stop on are the ones that count; the others are kept for want of one within reach.
  const auto counts = [visit](const Road& road) { return visit == Visit::kSetOff || !IsNoStopping(road); };
  std::vector<Candidate> candidates;
  double best = kFarthestMeters;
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
      best = std::min(best, candidates.back().misfitMeters);
      stopWithinReach = stopWithinReach || foot.distance <= kFarthestStopMeters;
    }
  }
  if (visit == Visit::kStop) {
    if (stopWithinReach)
      std::erase_if(candidates, [&](const Candidate& c) { return !counts(network.road(c.anchor.edge)); });
    for (const Candidate& candidate : candidates) best = std::min(best, candidate.misfitMeters);
  }
  std::vector<Anchor> anchors;
  for (auto& [anchor, misfitMeters] : candidates) {
    if (misfitMeters > best + margin) continue;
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

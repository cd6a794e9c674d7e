#include "local_service/routing/router.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <absl/container/flat_hash_set.h>

namespace local_service {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr Edge kNoEdge = -1;

// Costs are seconds, stretched and added to for whatever a traveller would rather not do.
constexpr double kAvoidedFactor = 20;
constexpr double kAvoidedEntryCost = 1800;
constexpr double kPrivateEntryCost = 900;
constexpr double kDestinationEntryCost = 120;
// Turning round is dearer than the time it takes (in the turn's seconds). Where a road ends, or once stopped, a driver
// would sooner drive on a minute than stop and turn round. In the road a U-turn crosses both streams of its traffic,
// so they would sooner go round a block of a town's streets: four sides of 150 m at 30 km/h and three turns, some 90 s
// more.
constexpr double kUTurnCost = 60;
constexpr double kRoundTheBlockSeconds = 90;
constexpr double kUTurnInTheRoadCost = kUTurnCost + kRoundTheBlockSeconds;
constexpr double kChangeOfRoadCost = 3;
constexpr double kFavouredFactor = 0.7;
constexpr double kAlreadyOfferedFactor = 1.6;

// A driver who sets off moving needs the distance in which roads are laid out for them to see a need and stop: a
// reaction of 2.5 s, then braking at 3.4 m/s², which nearly all drivers manage on a wet road.
constexpr double kReactionSeconds = 2.5;
constexpr double kBrakingMetersPerSecond2 = 3.4;

/// How far a traveller who is already moving goes before they can turn round: nowhere nearer is a U-turn or a sharp
/// turn for them.
double MetersBeforeTurningRound(const Waypoint& origin, Mode mode) {
  if (mode == Mode::kWalk || !origin.moving || !origin.metersPerSecond) return 0;
  const double speed = std::max(0.0, *origin.metersPerSecond);
  return speed * kReactionSeconds + speed * speed / (2 * kBrakingMetersPerSecond2);
}

using EdgeSet = absl::flat_hash_set<Edge>;

EdgeSet EdgesOf(const Route& route) {
  EdgeSet edges;
  for (const Leg& leg : route) {
    for (const Span& span : leg) edges.insert(span.edge);
  }
  return edges;
}

class Costs {
 public:
  /// The edges of `marked` cost `markedFactor` times as much.
  Costs(const RoadNetwork& network, const Journey& journey, const Route& marked, double markedFactor)
      : network_(network), journey_(journey), marked_(EdgesOf(marked)), markedFactor_(markedFactor) {}

  double along(Edge edge, double meters) const {
    const Road& road = network_.road(edge);
    double factor = classFactor(road.roadClass);
    if (isAvoided(road)) factor *= kAvoidedFactor;
    if (access(edge) != Access::kYes) factor *= 2;
    if (!marked_.empty() && marked_.contains(edge)) factor *= markedFactor_;
    return factor * meters / TravelSpeed(network_, edge, journey_.mode);
  }

  /// `turnsRoundAcross` when the move completes a turn round across a short piece, as `TurnsRoundAcross` tells.
  double move(Edge from, Edge to, bool turnsRoundAcross) const {
    const Road& before = network_.road(from);
    const Road& after = network_.road(to);
    double cost = TurnSeconds(network_, from, to, journey_.mode);
    if (to == Reverse(from) && journey_.mode == Mode::kDrive)
      cost += network_.movesFrom(from, journey_.mode).empty() ? kUTurnCost : kUTurnInTheRoadCost;
    if (turnsRoundAcross && journey_.mode == Mode::kDrive) cost += kUTurnCost;  // Through a gap made for it.
    if (isAvoided(after) && !isAvoided(before)) cost += kAvoidedEntryCost;
    if (access(to) < access(from)) cost += access(to) == Access::kPrivate ? kPrivateEntryCost : kDestinationEntryCost;
    if (before.name != after.name) cost += kChangeOfRoadCost;
    return cost;
  }

 private:
  Access access(Edge edge) const { return network_.direction(edge).accessFor(journey_.mode); }

  bool isAvoided(const Road& road) const {
    if (road.roadClass == RoadClass::kFerry && journey_.avoidFerries) return true;
    return journey_.mode == Mode::kDrive &&
           ((journey_.avoidHighways && road.isFast()) || (journey_.avoidTolls && road.toll));
  }

  double classFactor(RoadClass roadClass) const {
    if (journey_.mode == Mode::kDrive) return roadClass == RoadClass::kService ? 2 : 1;
    if (roadClass <= RoadClass::kTrunk) return 2;
    return journey_.mode == Mode::kCycle && roadClass <= RoadClass::kSecondary ? 1.2 : 1;
  }

  const RoadNetwork& network_;
  const Journey& journey_;
  const EdgeSet marked_;
  const double markedFactor_;
};

/// Dijkstra's search over edges, so that moves can have costs and bans of their own.
class Search {
 public:
  /// No U-turn, nor a sharp turn, is made within `noTurningRoundMeters` of the start. Unless `turnsRoundAnywhere`, no
  /// driver turns round where they would not (`IsPlaceToTurnRound`).
  Search(const RoadNetwork& network, Mode mode, const Costs& costs, const std::vector<Anchor>& ends,
         double noTurningRoundMeters = 0, bool turnsRoundAnywhere = false)
      : network_(network),
        mode_(mode),
        costs_(costs),
        noTurningRoundMeters_(noTurningRoundMeters),
        turnsRoundAnywhere_(turnsRoundAnywhere),
        labels_(network.edgeCount()) {
    for (const Anchor& end : ends) labels_[end.edge].end = &end;
  }

  std::optional<Leg> run(const std::vector<Anchor>& starts) {
    for (const Anchor& start : starts) enter(start.edge, start.along, start.penaltySeconds, kNoEdge);
    while (!queue_.empty() && queue_.top().first < arrival_.cost) {
      const auto [cost, edge] = queue_.top();
      queue_.pop();
      if (cost > labels_[edge].cost) continue;
      for (const Edge next : network_.junctionAfter(edge).leaving) {
        if (mayMove(edge, next)) enter(next, 0, cost + costs_.move(edge, next, turnsRoundAcross(edge, next)), edge);
      }
    }
    return arrival_.cost < kNever ? std::optional(traceBack()) : std::nullopt;
  }

  /// Whether the search turned a driver away from turning round somewhere they would not.
  bool refusedTurningRound() const { return refusedTurningRound_; }

 private:
  /// The cheapest known way to the end of an edge.
  struct Label {
    double cost = kNever;
    Edge previous = kNoEdge;
    double from = 0;
    const Anchor* end = nullptr;
    double meters = 0;  ///< From the start to the end of the edge.
  };

  void enter(Edge edge, double along, double cost, Edge previous) {
    Label& label = labels_[edge];
    if (label.end && label.end->along >= along) {
      const double total = cost + costs_.along(edge, label.end->along - along) + label.end->penaltySeconds;
      if (total < arrival_.cost) arrival_ = {total, previous, along, label.end};
    }
    cost += costs_.along(edge, network_.piece(edge).meters - along);
    if (cost >= label.cost) return;
    const double meters = (previous == kNoEdge ? 0 : labels_[previous].meters) + network_.piece(edge).meters - along;
    label = {cost, previous, along, label.end, meters};
    queue_.emplace(cost, edge);
  }

  bool turnsRoundAcross(Edge from, Edge to) const {
    const Edge before = labels_[from].previous;
    return mode_ != Mode::kWalk && before != kNoEdge && TurnsRoundAcross(network_, before, from, to);
  }

  bool mayMove(Edge from, Edge to) {
    if (!network_.allowsMove(from, to, mode_)) return false;
    if (mode_ == Mode::kWalk) return true;
    const bool across = turnsRoundAcross(from, to);
    const bool turnsRound = to == Reverse(from) || across;
    if (labels_[from].meters < noTurningRoundMeters_ && (turnsRound || isSharp(from, to))) return false;
    if (to == Reverse(from)) {
      // Where the road merely goes on, with nothing to turn into (a footpath is nothing to a car), there is no room to
      // turn round; at a dead end, turning round is all there is.
      const size_t movesOn = network_.movesFrom(from, mode_).size();
      if (movesOn == 1) return false;
      if (movesOn > 1 && !mayTurnRound(from, from, to)) return false;
    }
    if (across && !mayTurnRound(labels_[from].previous, from, to)) return false;
    return std::ranges::none_of(network_.bans(from, to), [&](const RoadNetwork::Ban& ban) {
      return (mode_ == Mode::kDrive || ban.bindsCycles) && cameBy(from, ban.before);
    });
  }

  bool mayTurnRound(Edge before, Edge across, Edge after) {
    if (turnsRoundAnywhere_ || mode_ != Mode::kDrive || IsPlaceToTurnRound(network_, before, across, after))
      return true;
    refusedTurningRound_ = true;
    return false;
  }

  /// So sharp that a driver all but stops for it, as for turning round.
  bool isSharp(Edge from, Edge to) const {
    constexpr double kSharpDegrees = 135;
    return std::abs(network_.turnAngle(from, to)) >= kSharpDegrees;
  }

  bool cameBy(Edge edge, const std::vector<Edge>& latestFirst) const {
    for (const Edge expected : latestFirst) {
      edge = labels_[edge].previous;
      if (edge != expected) return false;
    }
    return true;
  }

  Leg traceBack() const {
    Leg leg = {{arrival_.end->edge, arrival_.from, arrival_.end->along}};
    for (Edge edge = arrival_.previous; edge != kNoEdge; edge = labels_[edge].previous) {
      leg.push_back({edge, labels_[edge].from, network_.piece(edge).meters});
    }
    std::ranges::reverse(leg);
    return leg;
  }

  const RoadNetwork& network_;
  const Mode mode_;
  const Costs& costs_;
  const double noTurningRoundMeters_;
  const bool turnsRoundAnywhere_;
  bool refusedTurningRound_ = false;
  std::vector<Label> labels_;
  Label arrival_;
  std::priority_queue<std::pair<double, Edge>, std::vector<std::pair<double, Edge>>, std::greater<>> queue_;
};

/// A waypoint at a junction would otherwise give a turn with no road before or after it.
void DropSlivers(Leg& leg, bool atStartToo) {
  constexpr double kShortestStartMeters = 2;
  constexpr double kShortestEndMeters = 8;
  if (leg.size() > 1 && leg.back().meters() < kShortestEndMeters) leg.pop_back();
  if (atStartToo && leg.size() > 1 && leg.front().meters() < kShortestStartMeters) leg.erase(leg.begin());
}

/// The next leg goes on from where the last one stopped, or turns round there.
std::vector<Anchor> AnchorsAfter(const RoadNetwork& network, const Span& last, Mode mode) {
  std::vector<Anchor> anchors = {{last.edge, last.to}};
  if (network.allows(Reverse(last.edge), mode)) {
    anchors.push_back(
        {Reverse(last.edge), network.piece(last.edge).meters - last.to, mode == Mode::kDrive ? kUTurnCost : 0});
  }
  return anchors;
}

std::optional<Route> FindRoute(const RoadNetwork& network, const Journey& journey, const Costs& costs, Reach reach) {
  Route route;
  // The traveller is at the origin, so the route begins where the client can still match it to them.
  std::vector<Anchor> starts = FindAnchors(network, journey.waypoints.front(), journey.mode,
                                           std::min(reach, Reach::kRoadsAtHand), Visit::kSetOff);
  for (size_t i = 1; i < journey.waypoints.size(); ++i) {
    const std::vector<Anchor> ends = FindAnchors(network, journey.waypoints[i], journey.mode, reach, Visit::kStop);
    if (ends.empty()) return std::nullopt;
    const double noTurningRoundMeters = i == 1 ? MetersBeforeTurningRound(journey.waypoints.front(), journey.mode) : 0;
    Search search(network, journey.mode, costs, ends, noTurningRoundMeters);
    std::optional<Leg> leg = search.run(starts);
    // Where every way on turns round or sharply too soon (a dead end, a hairpin onto the only road on), the driver will
    // slow down for it whatever they are told: route them as one who has stopped.
    if (!leg && noTurningRoundMeters > 0) {
      Search stopped(network, journey.mode, costs, ends);
      leg = stopped.run(starts);
      if (!leg && stopped.refusedTurningRound()) leg = Search(network, journey.mode, costs, ends, 0, true).run(starts);
    } else if (!leg && search.refusedTurningRound()) {
      // Turning round where a driver would not is still better than no way on at all.
      leg = Search(network, journey.mode, costs, ends, noTurningRoundMeters, true).run(starts);
    }
    if (!leg) return std::nullopt;
    DropSlivers(*leg, route.empty());
    starts = AnchorsAfter(network, leg->back(), journey.mode);
    route.push_back(*std::move(leg));
  }
  return route;
}

/// Worth offering: not much slower, substantially another way, and with no turning round to make it so.
bool IsSensibleAlternate(const RoadNetwork& network, const Leg& leg, const Leg& best, Mode mode) {
  const EdgeSet bestEdges = EdgesOf({best});
  double ownMeters = 0;
  for (size_t i = 0; i < leg.size(); ++i) {
    if (i > 0 && leg[i].edge == Reverse(leg[i - 1].edge)) return false;
    if (!bestEdges.contains(leg[i].edge)) ownMeters += leg[i].meters();
  }
  return ownMeters >= std::max(200.0, 0.35 * LegMeters(leg)) &&
         LegSeconds(network, leg, mode) <= 1.35 * LegSeconds(network, best, mode);
}

}  // namespace

std::vector<Route> FindRoutes(const RoadNetwork& network, const Journey& journey) {
  for (const Reach reach : {Reach::kNearestRoad, Reach::kNearbyRoads}) {
    const auto best = FindRoute(network, journey, Costs(network, journey, journey.favoured, kFavouredFactor), reach);
    if (!best) continue;
    // Roads that are cut off from each other are not joined by moving both ends to the same spot.
    if (reach == Reach::kNearbyRoads && LegMeters(best->back()) < 1) return {};
    if (!journey.wantAlternate || best->size() > 1) return {*best};
    const auto other = FindRoute(network, journey, Costs(network, journey, *best, kAlreadyOfferedFactor), reach);
    if (other && IsSensibleAlternate(network, other->front(), best->front(), journey.mode)) return {*best, *other};
    return {*best};
  }
  return {};
}

}  // namespace local_service

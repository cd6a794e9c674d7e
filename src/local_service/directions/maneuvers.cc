#include "local_service/directions/maneuvers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace local_service {
namespace {

// Degrees of turn.
constexpr double kStraight = 30;
constexpr double kSlight = 50;
constexpr double kSharp = 135;
constexpr double kReversal = 150;

constexpr double kSlipRoadMeters = 150;  ///< A link up to this long is announced as the turn that it makes.
constexpr double kOneTurnMeters = 16;    ///< Turns this close together are made as one.
constexpr double kLargeRoundaboutMeters = 150;

Side::Value SideOf(double angle) { return angle < 0 ? Side::LEFT : Side::RIGHT; }

void SetTurn(Maneuver& maneuver, double angle) {
  const double size = std::abs(angle);
  maneuver.angle = angle;
  maneuver.type = size < kStraight ? Step::STRAIGHT : Step::TURN;
  maneuver.side = size < kStraight ? Side::NEITHER : SideOf(angle);
  maneuver.turn = size < kStraight ? Step::UNKNOWN_TURN
                  : size < kSlight ? Step::SLIGHT
                  : size < kSharp  ? Step::NORMAL
                                   : Step::SHARP;
}

/// Reads a leg junction by junction. Junction `i` is where span `i` starts.
class Reader {
 public:
  Reader(const RoadNetwork& network, const Leg& leg, Mode mode) : network_(network), leg_(leg), mode_(mode) {}

  std::vector<Maneuver> read() {
    depart();
    for (size_t i = 1; i < leg_.size(); ++i) {
      if (mode_ != Mode::kWalk && road(i).roundabout) {
        if (!road(i - 1).roundabout) i = enterRoundabout(i);
      } else if (std::optional<Maneuver> maneuver = maneuverAt(i)) {
        add(*std::move(maneuver));
      }
    }
    maneuvers_.push_back({.type = Step::DESTINATION, .span = leg_.size()});
    for (size_t i = 0; i + 1 < maneuvers_.size(); ++i) pointTowardNextName(maneuvers_[i], maneuvers_[i + 1]);
    return std::move(maneuvers_);
  }

 private:
  /// Another way on from a junction.
  struct Branch {
    Edge edge;
    double angle;
  };

  Edge edge(size_t i) const { return leg_[i].edge; }
  const Road& road(size_t i) const { return network_.road(edge(i)); }
  double angleAt(size_t i) const { return network_.turnAngle(edge(i - 1), edge(i)); }

  double metersBetween(size_t from, size_t to) const {
    double meters = 0;
    for (size_t i = from; i < to; ++i) meters += leg_[i].meters();
    return meters;
  }

  /// The first span from `i` on that is not a link, or the leg's size.
  size_t endOfLink(size_t i) const {
    while (i < leg_.size() && road(i).link) ++i;
    return i;
  }

  /// What to call the road from `i` on, looking past the short nameless pieces that junctions are made of.
  const std::string& labelFrom(size_t i) const {
    for (size_t ahead = i; ahead < leg_.size() && metersBetween(i, ahead) < 2 * kOneTurnMeters; ++ahead) {
      if (ahead > i && (road(ahead).roundabout || std::abs(angleAt(ahead)) > kSlight)) break;
      if (!road(ahead).label().empty()) return road(ahead).label();
    }
    return road(i).label();
  }

  Maneuver onto(size_t i, Step::ManeuverType type) const {
    return {.type = type,
            .span = i,
            .road = labelFrom(i),
            .staysOnRoad = !labelFrom(i).empty() && labelFrom(i) == road(i - 1).label()};
  }

  Maneuver turn(size_t i) const {
    Maneuver maneuver = onto(i, Step::TURN);
    SetTurn(maneuver, angleAt(i));
    return maneuver;
  }

  /// A maneuver onto a nameless road is told by the first named one that it leads to. What the maneuver itself passes
  /// through (the road of a staggered crossing, a slip road, the ring) is not where it leads.
  void pointTowardNextName(Maneuver& maneuver, const Maneuver& next) const {
    if (!maneuver.road.empty() || !maneuver.towardRoad.empty() || !maneuver.towardPlace.empty()) return;
    size_t first = maneuver.span;
    for (double passed = 0; first < next.span && passed < maneuver.meters; ++first) passed += leg_[first].meters();
    for (size_t i = first; i <= next.span && i < leg_.size() && maneuver.towardRoad.empty(); ++i) {
      if (!road(i).roundabout) maneuver.towardRoad = road(i).label();
    }
  }

  void depart() {
    const Line line = Slice(network_.line(edge(0)), leg_[0].from, network_.piece(edge(0)).meters);
    const double bearing =
        Length(line) < 1 ? network_.endBearing(edge(0)) : Bearing(line.front(), PointAlong(line, 30));
    maneuvers_.push_back({.type = Step::DEPART, .angle = bearing, .road = labelFrom(0)});
  }

  /// Returns the junction at which the roundabout is left.
  size_t enterRoundabout(size_t entry) {
    Maneuver maneuver = {.type = Step::ROUNDABOUT_ENTER, .span = entry, .side = drivingSide(), .roundaboutExit = 1};
    size_t exit = entry + 1;
    for (; exit < leg_.size() && road(exit).roundabout; ++exit) {
      maneuver.roundaboutExit += std::ranges::any_of(network_.movesFrom(edge(exit - 1), mode_), [&](Edge other) {
        const bool isOpen = network_.direction(other).accessFor(mode_) > Access::kPrivate;
        return !network_.road(other).roundabout && isOpen && network_.road(other).roadClass <= RoadClass::kService;
      });
    }
    if (exit < leg_.size()) {
      maneuver.type = Step::ROUNDABOUT_ENTER_AND_EXIT;
      maneuver.meters = metersBetween(entry, exit);
      maneuver.angle = degreesRound(entry, exit, maneuver.roundaboutExit);
      maneuver.road = labelFrom(exit);
      if (maneuver.road.empty()) addSigns(maneuver, exit);
    }
    maneuvers_.push_back(maneuver);
    if (maneuver.meters > kLargeRoundaboutMeters) {
      maneuvers_.back().meters = 0;
      maneuvers_.push_back(exitRoundabout(exit));
    }
    return exit;
  }

  /// Judged by where the roads lead, as their last metres flare towards the ring.
  double degreesRound(size_t entry, size_t exit, int exitCount) const {
    const double turn = TurnAngle(farBearing(Reverse(edge(entry - 1))) + 180, farBearing(edge(exit)));
    const double degrees = 180 + (network_.drivesOnRight() ? -turn : turn);
    return degrees < 45 && exitCount > 1 ? 360 : degrees;
  }

  double farBearing(Edge leaving) const {
    const Line line = network_.line(leaving);
    return Bearing(line.front(), PointAlong(line, 50));
  }

  Maneuver exitRoundabout(size_t i) const {
    return {.type = Step::ROUNDABOUT_EXIT, .span = i, .side = drivingSide(), .road = labelFrom(i)};
  }

  Side::Value drivingSide() const { return network_.drivesOnRight() ? Side::RIGHT : Side::LEFT; }

  void makeUTurn(Maneuver& maneuver, double angle) const {
    maneuver.type = Step::U_TURN;
    maneuver.turn = Step::UNKNOWN_TURN;
    maneuver.side = SideOf(angle);
    maneuver.angle = std::copysign(180, angle);
  }

  std::optional<Maneuver> maneuverAt(size_t i) const {
    const Road& from = road(i - 1);
    const Road& to = road(i);
    if (edge(i) == Reverse(edge(i - 1))) {
      Maneuver maneuver = onto(i, Step::U_TURN);
      makeUTurn(maneuver, network_.drivesOnRight() ? -180 : 180);
      return maneuver;
    }
    if ((from.roadClass == RoadClass::kFerry) != (to.roadClass == RoadClass::kFerry)) {
      return onto(i, to.roadClass == RoadClass::kFerry ? Step::FERRY_BOAT : Step::STRAIGHT);
    }
    if (from.roundabout && mode_ != Mode::kWalk) return exitRoundabout(i);
    if (from.link && to.isFast() && !to.link && isJoinedByOthers(i)) return onto(i, Step::MERGE);
    if (i == slipRoadEnd_) return std::nullopt;

    const std::vector<Branch> rivals = rivalsAt(i);
    if (rivals.empty()) return hasNoChoiceButTurns(i) ? std::optional(turn(i)) : std::nullopt;
    const Branch& straightest =
        *std::ranges::min_element(rivals, {}, [](const Branch& b) { return std::abs(b.angle); });
    if (to.link && mode_ != Mode::kWalk && (!from.link || from.isFast())) return takeLink(i, straightest);
    if (isObvious(i, rivals)) return std::nullopt;
    return isFork(i, straightest) ? fork(i, straightest) : turn(i);
  }

  bool isJoinedByOthers(size_t i) const {
    return std::ranges::any_of(network_.junctionAfter(edge(i - 1)).leaving, [&](Edge other) {
      return other != edge(i) && other != Reverse(edge(i - 1)) && network_.allows(Reverse(other), mode_);
    });
  }

  /// The ways on that could be mistaken for the route. Driveways and paths beside a proper road are not.
  std::vector<Branch> rivalsAt(size_t i) const {
    const RoadClass least = std::max({road(i - 1).roadClass, road(i).roadClass, RoadClass::kStreet});
    std::vector<Branch> rivals;
    for (const Edge other : network_.movesFrom(edge(i - 1), mode_)) {
      if (other == edge(i) || network_.road(other).roadClass > least) continue;
      const bool closed = network_.direction(other).accessFor(mode_) == Access::kPrivate;
      if (closed && network_.direction(edge(i)).accessFor(mode_) != Access::kPrivate) continue;
      rivals.push_back({other, network_.turnAngle(edge(i - 1), other)});
    }
    return rivals;
  }

  /// At a real junction a forced turn into another street is still worth a word; a bend never is.
  bool hasNoChoiceButTurns(size_t i) const {
    return std::abs(angleAt(i)) >= kSlight && !road(i).continues(road(i - 1)) && isJoinedByOthers(i) &&
           road(i).label() != road(i - 1).label();
  }

  /// Whether a traveller who is told nothing takes the route rather than any of the rivals.
  bool isObvious(size_t i, const std::vector<Branch>& rivals) const {
    const Road& from = road(i - 1);
    const Road& to = road(i);
    const double own = std::abs(angleAt(i));
    return std::ranges::all_of(rivals, [&](const Branch& rival) {
      const Road& other = network_.road(rival.edge);
      const double lead = std::abs(rival.angle) - own;  // How much straighter the route is.
      const bool keepsName = to.continues(from) && !other.continues(from);
      const bool outranks =
          (other.link && !to.link && !from.link) || (other.roadClass > to.roadClass && to.roadClass <= from.roadClass);
      if (other.continues(from) && !to.continues(from) && !outranks) return own < kStraight && lead > kSlight;
      if (from.isFast() && other.isFast() && other.link == to.link && std::abs(rival.angle) < kSlight) return false;
      if (keepsName && outranks) return own < kSlight || lead > -15;
      if (keepsName || outranks)
        return own < kSlight ? lead > (other.link ? -kStraight : -5) : own < 70 && lead > kStraight;
      return own < kStraight + 10 && lead > kStraight;
    });
  }

  bool isFork(size_t i, const Branch& rival) const {
    return std::abs(angleAt(i)) < kSlight - 5 && std::abs(rival.angle) < kSlight - 5;
  }

  /// Branches often part too gently to tell at the junction, so they are compared at the same distance beyond it.
  Side::Value sideAgainst(size_t i, const Branch& rival) const {
    const Line own = network_.line(edge(i));
    const Line other = network_.line(rival.edge);
    const double reach = std::min({60.0, Length(own), Length(other)});
    const double base = network_.endBearing(edge(i - 1));
    return SideOf(TurnAngle(base, Bearing(own.front(), PointAlong(own, reach))) -
                  TurnAngle(base, Bearing(other.front(), PointAlong(other, reach))));
  }

  Maneuver fork(size_t i, const Branch& rival) const {
    Maneuver maneuver = onto(i, Step::FORK);
    maneuver.turn = Step::KEEP;
    maneuver.side = sideAgainst(i, rival);
    maneuver.angle = maneuver.side == Side::LEFT ? -kStraight : kStraight;
    if (road(i).link || maneuver.road.empty()) addSigns(maneuver, i);
    return maneuver;
  }

  /// What the signs say; failing that, the road that a link leads to.
  void addSigns(Maneuver& maneuver, size_t i) const {
    const Direction& direction = network_.direction(edge(i));
    maneuver.towardRoad = direction.signedRoad;
    maneuver.towardPlace = direction.signedPlaces;
    const size_t end = endOfLink(i);
    if (maneuver.towardRoad.empty() && maneuver.towardPlace.empty() && end > i && end < leg_.size()) {
      maneuver.towardRoad = labelFrom(end);
    }
  }

  std::optional<Maneuver> takeLink(size_t i, const Branch& rival) const {
    const size_t end = endOfLink(i);
    const bool leavesFastRoad = road(i - 1).isFast() && !road(i - 1).link;
    if (road(i - 1).link && isObvious(i, rivalsAt(i))) return std::nullopt;
    Maneuver maneuver = isFork(i, rival) || leavesFastRoad ? fork(i, rival) : turn(i);
    if (road(i - 1).link) return maneuver;

    const bool joinsFastRoad = end < leg_.size() ? road(end).isFast() : road(i).isFast();
    const bool isSlipRoad = end < leg_.size() && metersBetween(i, end) < kSlipRoadMeters && !joinsFastRoad &&
                            !road(end).roundabout && road(i - 1).roadClass != RoadClass::kMotorway;
    if (isSlipRoad) return slipRoad(i, end, maneuver);
    if (leavesFastRoad || joinsFastRoad) maneuver.type = leavesFastRoad ? Step::OFF_RAMP : Step::ON_RAMP;
    if (leavesFastRoad) {
      maneuver.exitNumber =
          road(i).exitNumber.empty() ? network_.junctionAfter(edge(i - 1)).exitNumber : road(i).exitNumber;
    }
    maneuver.staysOnRoad = false;
    addSigns(maneuver, i);
    return maneuver;
  }

  /// A short link that only cuts a corner is the turn itself, announced where it branches off.
  Maneuver slipRoad(size_t i, size_t end, Maneuver maneuver) const {
    const double angle = network_.turnAngle(edge(i - 1), edge(end));
    const bool turnsToSameSide = maneuver.side == Side::NEITHER || maneuver.side == SideOf(angle);
    if (std::abs(angle) < kStraight || !turnsToSameSide || std::abs(angleAt(end)) > 70) return maneuver;
    maneuver = onto(end, Step::TURN);
    maneuver.span = i;
    maneuver.meters = metersBetween(i, end);
    SetTurn(maneuver, angle);
    if (std::abs(angle) > kReversal && road(end).continues(road(i - 1))) makeUTurn(maneuver, angle);
    return maneuver;
  }

  void add(Maneuver maneuver) {
    if (maneuver.meters > 0) slipRoadEnd_ = endOfLink(maneuver.span);
    Maneuver& last = maneuvers_.back();
    if (last.type == Step::FORK && maneuver.type == Step::STRAIGHT && !maneuver.road.empty() &&
        metersBetween(last.span, maneuver.span) < 2 * kOneTurnMeters) {
      last.road = maneuver.road;  // The branch that was kept to is hardly more than the mouth of this road.
      last.staysOnRoad = last.road == road(last.span - 1).label();
      return;
    }
    const auto isTurn = [](const Maneuver& each) { return each.type == Step::TURN || each.type == Step::STRAIGHT; };
    if (!isTurn(last) || !isTurn(maneuver) || last.meters > 0 || !combine(last, maneuver)) {
      maneuvers_.push_back(std::move(maneuver));
    } else if (last.type == Step::STRAIGHT && last.staysOnRoad) {
      maneuvers_.pop_back();
    }
  }

  /// Makes one maneuver of two turns that a traveller sees as one: across a median, or through a staggered crossing.
  bool combine(Maneuver& first, const Maneuver& second) const {
    const double gap = metersBetween(first.span, second.span);
    const Road& before = road(first.span - 1);
    const double angle = network_.turnAngle(edge(first.span - 1), edge(second.span));
    const bool reverses = first.side == second.side && std::abs(angle) > kReversal;
    if (reverses ? gap > kMedianMeters || !road(second.span).continues(before) : gap > kOneTurnMeters) return false;
    first.road = second.road;
    first.staysOnRoad = !first.road.empty() && first.road == before.label();
    first.meters = gap;
    if (reverses) {
      makeUTurn(first, first.angle);
    } else {
      SetTurn(first, angle);
    }
    return true;
  }

  const RoadNetwork& network_;
  const Leg& leg_;
  const Mode mode_;
  std::vector<Maneuver> maneuvers_;
  size_t slipRoadEnd_ = 0;  ///< A junction that the last maneuver has already covered.
};

}  // namespace

std::vector<Maneuver> FindManeuvers(const RoadNetwork& network, const Leg& leg, Mode mode) {
  return Reader(network, leg, mode).read();
}

}  // namespace local_service

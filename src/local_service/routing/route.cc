#include "local_service/routing/route.h"

#include <algorithm>
#include <cmath>

namespace local_service {

double TravelSpeed(const RoadNetwork& network, Edge edge, Mode mode) {
  constexpr double kWalkingKph = 5;
  constexpr double kCyclingKph = 16;
  const Road& road = network.road(edge);
  double kph = road.usualKph;
  if (mode != Mode::kDrive && road.roadClass != RoadClass::kFerry) {
    kph = mode == Mode::kWalk ? kWalkingKph : kCyclingKph;
  } else if (const double limit = network.direction(edge).speedLimitKph; limit > 0) {
    kph = std::min(0.9 * limit, 1.3 * kph);  // A high limit does not make a small road fast.
  }
  return (road.roundabout ? std::min(kph, 28.0) : kph) / 3.6;
}

double TurnSeconds(const RoadNetwork& network, Edge from, Edge to, Mode mode) {
  constexpr double kBoardingSeconds = 600;
  constexpr double kUTurnSeconds = 20;
  const Road& before = network.road(from);
  const Road& after = network.road(to);
  if (after.roadClass == RoadClass::kFerry && before.roadClass != RoadClass::kFerry) return kBoardingSeconds;
  if (mode == Mode::kWalk) return 0;
  if (to == Reverse(from)) return kUTurnSeconds;
  if (network.junctionAfter(from).leaving.size() < 3 || before.isFast() || before.roundabout) return 0;

  const double angle = network.turnAngle(from, to);
  const bool crossesTraffic = (angle < 0) == network.drivesOnRight();
  const double turning = std::abs(angle) < 30 ? 0 : std::abs(angle) / 90 * (crossesTraffic ? 8 : 4);
  return turning + (before.roadClass >= RoadClass::kStreet ? 2 : 0.5);
}

double SpanSeconds(const RoadNetwork& network, const Leg& leg, size_t index, Mode mode) {
  const Span& span = leg[index];
  return span.meters() / TravelSpeed(network, span.edge, mode) +
         (index + 1 < leg.size() ? TurnSeconds(network, span.edge, leg[index + 1].edge, mode) : 0);
}

bool TurnsRoundAcross(const RoadNetwork& network, Edge before, Edge across, Edge after) {
  constexpr double kTurnDegrees = 30;  // Less is going on ahead.
  constexpr double kReversalDegrees = 150;
  if (network.piece(across).meters > kMedianMeters) return false;
  // The carriageways of a divided road, and a gap that is a way of its own: a road that merely bends round, or goes
  // round a roundabout, turns nobody round.
  const Road& from = network.road(before);
  const Road& to = network.road(after);
  const int gap = network.piece(across).road;
  if (!from.oneWay || !to.oneWay || from.roundabout || to.roundabout || network.road(across).roundabout ||
      gap == network.piece(before).road || gap == network.piece(after).road)
    return false;
  const double first = network.turnAngle(before, across);
  const double second = network.turnAngle(across, after);
  if (std::abs(first) < kTurnDegrees || std::abs(second) < kTurnDegrees || (first < 0) != (second < 0)) return false;
  return std::abs(TurnAngle(network.endBearing(before), network.startBearing(after))) > kReversalDegrees &&
         to.continues(from);
}

bool IsPlaceToTurnRound(const RoadNetwork& network, Edge before, Edge across, Edge after) {
  const Road& road = network.road(before);
  if (road.link || network.road(after).link) return false;
  const TurnLanes& lanes = network.direction(before).turnLanes;
  const bool lanesAllow = lanes.empty() || std::ranges::any_of(lanes, [](const std::vector<Arrow>& lane) {
                            return std::ranges::find(lane, Arrow::kReverse) != lane.end();
                          });
  if (!lanesAllow || across == before) return lanesAllow;
  // A gap in a median is where the road goes on beyond it.
  return std::ranges::any_of(network.movesFrom(before, Mode::kDrive),
                             [&](Edge next) { return next != across && network.road(next).continues(road); });
}

double LegMeters(const Leg& leg) {
  double meters = 0;
  for (const Span& span : leg) meters += span.meters();
  return meters;
}

double LegSeconds(const RoadNetwork& network, const Leg& leg, Mode mode) {
  double seconds = 0;
  for (size_t i = 0; i < leg.size(); ++i) seconds += SpanSeconds(network, leg, i, mode);
  return seconds;
}

}  // namespace local_service

#pragma once

#include <vector>

#include "local_service/roads/road_network.h"

namespace local_service {

/// The part of an edge between two distances from its start.
struct Span {
  double meters() const { return to - from; }

  Edge edge = 0;
  double from = 0;
  double to = 0;
};

/// The way from one waypoint to the next. Never empty; only its first and last spans may be less than whole edges.
using Leg = std::vector<Span>;
/// One leg for each pair of successive waypoints.
using Route = std::vector<Leg>;

/// In metres per second.
double TravelSpeed(const RoadNetwork& network, Edge edge, Mode mode);
/// The time lost in slowing down and waiting at the junction between two edges.
double TurnSeconds(const RoadNetwork& network, Edge from, Edge to, Mode mode);
/// The time for one span of a leg, with the turn at its end.
double SpanSeconds(const RoadNetwork& network, const Leg& leg, size_t index, Mode mode);

/// The widest gap between carriageways that a U-turn crosses.
constexpr double kMedianMeters = 40;

/// Whether going from `before` along `across` into `after` turns the traveller round, as through the gap in the median
/// of a divided road: two turns to the same side, a few metres apart along a way of its own, from one one-way
/// carriageway back onto the other. It is told as a U-turn, and made as one. A road that bends round on itself, or a
/// roundabout, turns nobody round.
bool TurnsRoundAcross(const RoadNetwork& network, Edge before, Edge across, Edge after);

/// Whether a driver would turn round from `before` into `after`, in the road (`across` is `before`) or across a short
/// piece: not on or onto a slip road, nor from lanes whose arrows give no U-turn, nor across a road that the one they
/// are on ends at, where they would turn into its traffic only to turn straight back out of it.
bool IsPlaceToTurnRound(const RoadNetwork& network, Edge before, Edge across, Edge after);

double LegMeters(const Leg& leg);
double LegSeconds(const RoadNetwork& network, const Leg& leg, Mode mode);

}  // namespace local_service

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "local_service/roads/road_network.h"

namespace local_service {

/// A place to set off from or arrive at.
struct Waypoint {
  TKVCoordinate position;
  std::optional<double> heading = std::nullopt;
  bool moving = false;  ///< The traveller is there now, and too fast to set off against the heading.
  std::optional<double> metersPerSecond = std::nullopt;  ///< How fast the traveller there goes, when it is known.
  bool preferKerbSide = false;
  bool avoidBridges = false;
  bool avoidTunnels = false;
  bool avoidFastRoads = false;
  bool avoidFerries = false;
};

/// A point of an edge at which a leg may begin or end.
struct Anchor {
  Edge edge = 0;
  double along = 0;
  double penaltySeconds = 0;
};

/// How far from a waypoint roads are taken as places where a route may begin or end.
enum class Reach {
  kNearestRoad,
  /// Also the roads a few metres off, which a traveller's position may equally mean. A route that begins farther
  /// from the traveller than this is one the client cannot match to where the traveller is.
  kRoadsAtHand,
  /// Also the roads around a stop, for when the nearest is cut off, as it may be at the edge of an extract.
  kNearbyRoads,
};

/// What the traveller does at a waypoint.
enum class Visit {
  kSetOff,  ///< They are there: any road they may be on will do.
  kStop,    ///< They stop there, so it is reached on a road one may stop on, whenever one lies within reach.
};

/// How near a destination must lie to a road one may stop on, for a traveller to be brought to it: farther off it is
/// a place that no road leads to (out at sea, in the hills), or a mistake.
constexpr double kFarthestStopMeters = 500;

/// Empty when the waypoint is far from every road. For a stop, a road on which nobody stops (a motorway, a tunnel, a
/// ferry) is taken only when no other lies within `kFarthestStopMeters`. Where the nearest road is cut off from the
/// rest of the network (it leads to, or for a stop is reached from, fewer than a hundred edges), the roads within reach
/// of the nearest one that is not are taken as well, at the cost of the distance: within `kFarthestStopMeters` of a
/// stop, anywhere within reach of an origin.
std::vector<Anchor> FindAnchors(const RoadNetwork& network, const Waypoint& waypoint, Mode mode, Reach reach,
                                Visit visit);

/// Whether some road that the mode may use, and that one may stop on, lies within `kFarthestStopMeters` of `position`.
bool IsWithinReachOfARoad(const RoadNetwork& network, TKVCoordinate position, Mode mode);

/// What a reverse look-up would call the street at `position`: the name, else the number, of the nearest road that one
/// may stop on. Empty when there is none within a few hundred metres.
std::string StreetAt(const RoadNetwork& network, TKVCoordinate position);

/// Whether `position` lies to the right of, to the left of (false) or on (nothing) the road at the anchor.
std::optional<bool> LiesToTheRight(const RoadNetwork& network, const Anchor& anchor, TKVCoordinate position);

}  // namespace local_service

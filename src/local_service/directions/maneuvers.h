#pragma once

#include <string>
#include <vector>

#include "local_service/routing/route.h"
#include "map_framework/messages/step.pb.h"

namespace local_service {

/// The answer's own step and side messages, which the maneuvers are written into.
using Step = TKVx_QELVDStep;
using Side = TKVx_QELVDSide;

/// Something that the traveller must be told to do.
struct Maneuver {
  Step::ManeuverType type = Step::TURN;
  size_t span = 0;  ///< It happens where this span of the leg starts; the arrival is past the last.
  Step::TurnType turn = Step::UNKNOWN_TURN;
  Side::Value side = Side::NEITHER;
  /// Degrees: the bearing of a departure, the way driven round a roundabout, otherwise the turn to the right.
  double angle = 0;
  double meters = 0;  ///< How far it takes to complete, as round a roundabout.
  int roundaboutExit = 0;
  std::string road = {};     ///< The road it leads onto.
  bool staysOnRoad = false;  ///< That is the road already being followed.
  std::string exitNumber = {};
  std::string towardRoad = {};
  std::string towardPlace = {};
};

/// From the departure to the arrival, with a maneuver between them only where the way on is not obvious.
std::vector<Maneuver> FindManeuvers(const RoadNetwork& network, const Leg& leg, Mode mode);

}  // namespace local_service

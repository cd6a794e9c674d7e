#include "navigation/api/values/maneuver.h"

#include "navigation/directions/model/steps/step.h"

namespace {

using Maneuver = TKVNavigationManeuver;
using enum TKVNavigationManeuver;

/// Every maneuver to the right comes just after its twin to the left.
Maneuver Sided(Maneuver left, TKVDSide side) {
  return static_cast<Maneuver>(static_cast<uint64_t>(left) + (side == TKVDSide::kLeft ? 0 : 1));
}

/// The left-hand forms of a kind of turn.
struct TurnFamily {
  Maneuver plain, keep, slight, sharp;
  Maneuver withoutSide, ofOtherType;
};

constexpr TurnFamily kTurns = {kTurnLeft, kTurnKeepLeft, kTurnSlightLeft, kTurnSharpLeft, kUnknown, kDepart};
constexpr TurnFamily kOnRamps = {kOnRampLeft, kOnRampKeepLeft, kOnRampSlightLeft, kOnRampSharpLeft, kOnRamp, kOnRamp};
constexpr TurnFamily kOffRamps = {kOffRampLeft,      kOffRampKeepLeft, kOffRampSlightLeft,
                                  kOffRampSharpLeft, kOffRamp,         kOffRamp};

Maneuver Turn(const TurnFamily& family, const TKVDStepValues& step) {
  if (step.turnSide == TKVDSide::kNeither) return family.withoutSide;
  switch (step.turnType) {
    case TKVDTurnType::kUnknown:
    case TKVDTurnType::kNormal:
      return Sided(family.plain, step.turnSide);
    case TKVDTurnType::kSlight:
      return Sided(family.slight, step.turnSide);
    case TKVDTurnType::kSharp:
      return Sided(family.sharp, step.turnSide);
    case TKVDTurnType::kKeep:
      return Sided(family.keep, step.turnSide);
  }
  return family.ofOtherType;
}

Maneuver Roundabout(int32_t angle, TKVNavigationDrivingSide side) {
  static constexpr struct {
    int32_t belowAngle;
    Maneuver clockwise, counterClockwise;
  } kExits[] = {
      {68, kRoundaboutSharpLeftClockwise, kRoundaboutSharpRightCounterClockwise},
      {113, kRoundaboutLeftClockwise, kRoundaboutRightCounterClockwise},
      {158, kRoundaboutSlightLeftClockwise, kRoundaboutSlightRightCounterClockwise},
      {203, kRoundaboutStraightClockwise, kRoundaboutStraightCounterClockwise},
      {248, kRoundaboutSlightRightClockwise, kRoundaboutSlightLeftCounterClockwise},
      {293, kRoundaboutRightClockwise, kRoundaboutLeftCounterClockwise},
      {338, kRoundaboutSharpRightClockwise, kRoundaboutSharpLeftCounterClockwise},
      {361, kRoundaboutUTurnClockwise, kRoundaboutUTurnCounterClockwise},
  };
  if (side == TKVNavigationDrivingSide::kUnknown || angle < 0) return kUnknown;
  for (const auto& exit : kExits) {
    if (angle < exit.belowAngle)
      return side == TKVNavigationDrivingSide::kLeft ? exit.clockwise : exit.counterClockwise;
  }
  return kUnknown;
}

Maneuver Destination(TKVDSide side) {
  switch (side) {
    case TKVDSide::kLeft:
      return kDestinationLeft;
    case TKVDSide::kRight:
      return kDestinationRight;
    case TKVDSide::kNeither:
      return kDestination;
    default:
      return kUnknown;
  }
}

}  // namespace

TKVNavigationDrivingSide TKVNavigationDrivingSideForStep(const TKVDStepValues& step) {
  if (step.drivingSide == TKVDDrivingSide::kUnknown) return TKVNavigationDrivingSide::kUnknown;
  return step.drivingSide == TKVDDrivingSide::kRight ? TKVNavigationDrivingSide::kRight
                                                     : TKVNavigationDrivingSide::kLeft;
}

TKVNavigationManeuver TKVNavigationManeuverForStep(const TKVDStepValues& step) {
  using Type = TKVDManeuverType;
  const TKVNavigationDrivingSide drivingSide = TKVNavigationDrivingSideForStep(step);
  const bool clockwise = drivingSide == TKVNavigationDrivingSide::kLeft;
  switch (step.maneuverType) {
    case Type::kDepart:
      return kDepart;
    case Type::kNameChange:
      return kNameChange;
    case Type::kTurn:
      return Turn(kTurns, step);
    case Type::kUTurn:
      return clockwise ? kUTurnClockwise : kUTurnCounterClockwise;
    case Type::kOnRamp:
      return Turn(kOnRamps, step);
    case Type::kOffRamp:
      return Turn(kOffRamps, step);
    case Type::kFork:
      return Sided(kForkLeft, step.turnSide);
    case Type::kMerge:
      return step.turnSide == TKVDSide::kNeither ? kMerge : Sided(kMergeLeft, step.turnSide);
    case Type::kRoundaboutEnter:
      return clockwise ? kRoundaboutEnterClockwise : kRoundaboutEnterCounterClockwise;
    case Type::kRoundaboutExit:
      return clockwise ? kRoundaboutExitClockwise : kRoundaboutExitCounterClockwise;
    case Type::kRoundaboutEnterAndExit:
      return Roundabout(step.roundaboutTurnAngle, drivingSide);
    case Type::kStraight:
      return kStraight;
    case Type::kFerryBoat:
      return kFerryBoat;
    case Type::kFerryTrain:
      return kFerryTrain;
    case Type::kDestination:
      return Destination(step.sideOfRoad);
    default:
      return step.maneuverType >= Type::kUnknown && step.maneuverType < Type::kDestination ? kUnknown : kDepart;
  }
}

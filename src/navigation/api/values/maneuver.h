#pragma once

#include <cstdint>

struct TKVDStepValues;

/// What to do at a step. Clockwise is the way round where traffic keeps left.
enum class TKVNavigationManeuver : uint64_t {
  kUnknown = 0,
  kDepart = 1,
  kDestination = 2,
  kDestinationLeft,
  kDestinationRight,
  kStraight = 5,
  kTurnLeft = 6,
  kTurnRight,
  kTurnKeepLeft,
  kTurnKeepRight,
  kTurnSlightLeft,
  kTurnSlightRight,
  kTurnSharpLeft,
  kTurnSharpRight,
  kUTurnClockwise = 14,
  kUTurnCounterClockwise,
  kMerge = 16,
  kMergeLeft,
  kMergeRight,
  kForkLeft = 19,
  kForkRight,
  kOnRamp = 21,
  kOnRampLeft,
  kOnRampRight,
  kOnRampKeepLeft,
  kOnRampKeepRight,
  kOnRampSlightLeft,
  kOnRampSlightRight,
  kOnRampSharpLeft,
  kOnRampSharpRight,
  kOffRamp = 32,
  kOffRampLeft,
  kOffRampRight,
  kOffRampKeepLeft,
  kOffRampKeepRight,
  kOffRampSlightLeft,
  kOffRampSlightRight,
  kOffRampSharpLeft,
  kOffRampSharpRight,
  kRoundaboutEnterClockwise = 43,
  kRoundaboutEnterCounterClockwise,
  kRoundaboutStraightClockwise = 45,
  kRoundaboutStraightCounterClockwise,
  kRoundaboutLeftClockwise,
  kRoundaboutLeftCounterClockwise,
  kRoundaboutRightClockwise,
  kRoundaboutRightCounterClockwise,
  kRoundaboutSlightLeftClockwise,
  kRoundaboutSlightLeftCounterClockwise,
  kRoundaboutSlightRightClockwise,
  kRoundaboutSlightRightCounterClockwise,
  kRoundaboutSharpLeftClockwise,
  kRoundaboutSharpLeftCounterClockwise,
  kRoundaboutSharpRightClockwise,
  kRoundaboutSharpRightCounterClockwise,
  kRoundaboutUTurnClockwise,
  kRoundaboutUTurnCounterClockwise,
  kRoundaboutExitClockwise = 61,
  kRoundaboutExitCounterClockwise,
  kFerryBoat = 63,
  kFerryTrain,
  kNameChange = 65,
};

/// The side of the road that traffic keeps to.
enum class TKVNavigationDrivingSide : uint64_t { kUnknown = 0, kLeft = 1, kRight = 2 };

TKVNavigationManeuver TKVNavigationManeuverForStep(const TKVDStepValues& step);
TKVNavigationDrivingSide TKVNavigationDrivingSideForStep(const TKVDStepValues& step);

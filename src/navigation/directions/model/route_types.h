#pragma once

#include <cstdint>

// Enumerations that steps, paths, trips and notices share. Their values are those of the server's messages.

/// A side of the road or of a turn, as the traveller sees it.
enum class TKVDSide : int32_t { kUnspecified = 0, kLeft = 1, kRight = 2, kNeither = 3 };

/// Which side of the road traffic keeps to where a route runs.
enum class TKVDDrivingSide : int32_t { kUnknown = 0, kLeft = 1, kRight = 2 };

/// What the driver does at the end of a step, as the server names it.
enum class TKVDManeuverType : int32_t {
  kUnknown = 0,
  kDepart = 1,
  kNameChange = 2,
  kTurn = 3,
  kUTurn = 4,
  kOnRamp = 5,
  kOffRamp = 6,
  kFork = 7,
  kMerge = 8,
  kRoundaboutEnter = 9,
  kRoundaboutExit = 10,
  kRoundaboutEnterAndExit = 11,
  kStraight = 12,
  kFerryBoat = 13,
  kFerryTrain = 14,
  kCrossRoad = 19,
  kTakePassage = 21,
  kDestination = 30,
};

/// How sharp a turn is; a keep is a fork where the driver bears to one side.
enum class TKVDTurnType : int32_t { kUnknown = 0, kSlight = 1, kNormal = 2, kSharp = 3, kKeep = 4 };

/// The direction in which a departure sets off.
enum class TKVDHeadingType : int32_t {
  kUnknown = 0,
  kNorth,
  kNorthEast,
  kEast,
  kSouthEast,
  kSouth,
  kSouthWest,
  kWest,
  kNorthWest
};

/// How much traffic slows a route down. `kUnknown` means that there is no traffic data at all.
enum class TKVDDelayCategory : int32_t { kUnknown = -1, kUnrated = 0, kHeavy = 1, kMedium = 2, kLight = 3 };

constexpr TKVDDelayCategory TKVx_DelayCategoryFromQELVDDelayCategory(int32_t messageValue) {
  using enum TKVDDelayCategory;
  const auto category = static_cast<TKVDDelayCategory>(messageValue);
  return category >= kUnrated && category <= kLight ? category : kUnknown;
}

constexpr int32_t TKVx_QELVDDelayCategoryFromDelayCategory(TKVDDelayCategory category) {
  using enum TKVDDelayCategory;
  return static_cast<int32_t>(category >= kUnrated && category <= kLight ? category : kUnrated);
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "navigation/directions/model/messages.h"

class TKVx_QELVDLaneGuidance;
class TKVx_QELVDLaneTurn;

/// How sharply one of a lane's arrows turns.
enum class TKVDLaneShape : int32_t { kStraight = 0, kSlight = 1, kNormal = 2, kSharp = 3, kUTurn = 4, kMerge = 5 };

/// How a lane fits the route.
enum class TKVDLaneGuidance : int32_t {
  kRecommended = 0,  ///< The lane's first turn is the one to take.
  kPossible = 1,     ///< Its first turn leads onto the route, but another lane is better.
  kNotOnRoute = 2,
};

/// One arrow painted on a lane.
struct TKVDLaneTurn {
  TKVDLaneShape shape = TKVDLaneShape::kStraight;
  bool isRightTurn = false;

  /// Nothing for a message without a shape.
  static std::optional<TKVDLaneTurn> laneTurnWithQELVDLaneTurnProto(const TKVx_QELVDLaneTurn& message);

  /// An arrow character.
  std::string shapeString() const;
  std::string description() const;
  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDLaneTurn&) const = default;
};

/// One lane of the road at a maneuver.
struct TKVDLaneGuide {
  TKVDLaneGuidance guidance = TKVDLaneGuidance::kRecommended;
  std::vector<TKVDLaneTurn> laneTurns = {};

  /// Nothing for a message without guidance or without turns.
  static std::optional<TKVDLaneGuide> laneGuideWithQELVDLaneGuidanceProto(const TKVx_QELVDLaneGuidance& message);

  std::string description() const;
  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDLaneGuide&) const = default;
};

/// One arrow as the lane layout wants it drawn.
struct TKVDLaneGuidanceTurn {
  static constexpr int32_t kNoIcon = -1;
  /// Marks a lane that stands in for others; it has no picture.
  static constexpr int32_t kBogusLane = 10;

  /// The index of a lane icon, or one of the two values above.
  int32_t iconResource = kNoIcon;
  /// The icons point right, and are mirrored for left turns.
  bool isFlipped = false;
  bool isRecommended = false;

  bool operator==(const TKVDLaneGuidanceTurn&) const = default;
};

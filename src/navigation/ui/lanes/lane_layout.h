#pragma once

#include <cstdint>
#include <vector>

#include "navigation/ui/lanes/lane_icon_resources.h"

/// Chooses the arrows that show each lane, in sizes that fit together on one stem.
///
/// There are seven directions, from 0 (sharp right) over 3 (straight) to 6 (sharp left). A combination holds three bits
/// for each of them, with the variant of its arrow: 0 none, 1 short, 2 normal, 3 tall.
class TKVDLaneLayout {
 public:
  using Turns = std::vector<TKVDLaneGuidanceTurn>;

  static constexpr int kDirectionCount = 7;
  static constexpr int kVariantBits = 3;

  /// The icons of all lanes, from left to right. A lane without a drawable turn keeps its slot.
  static TKVDLaneIcons laneIconsForLaneGuides(const std::vector<TKVDLaneGuide>& laneGuides,
                                              const TKVDLaneIconResources& resources, bool includeLaneDividers,
                                              const UIColor& laneDividersTintColor);
  static TKVDLaneIcons laneIconsForLaneGuidanceTurns(const Turns& turns, const TKVDLaneIconResources& resources,
                                                     int laneIndex);

  /// The ways of drawing a lane, best first. Each starts with the lane's main direction.
  static std::vector<Turns> guidancePossibilities(const TKVDLaneGuide& lane);
  static const Turns& turnsForBogusLane();

  /// The combinations for a set of directions, which has a bit for each; none for any other number.
  static std::vector<uint32_t> translationArrayForBitMask(uint32_t mask);
  /// The direction of a right turn of that shape, or -1.
  static int bitShiftForTurnShape(TKVDLaneShape shape);
  static int32_t iconResourceForShift(uint32_t direction, uint32_t variant);
  static TKVDLaneGuidanceTurn translatedLaneIconWithShift(int direction, uint32_t combination, bool recommended,
                                                          bool useUTurn);
};

#include "navigation/ui/lanes/lane_layout.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kStraightAhead = 3;
constexpr int kLastDirection = TKVDLaneLayout::kDirectionCount - 1;
constexpr uint32_t kNoVariant = 0;
constexpr uint32_t kNormalVariant = 2;

enum Icon : int32_t {
  kNone = TKVDLaneGuidanceTurn::kNoIcon,
  kStraight,
  kStraightTall,
  kSlight,
  kSlightTall,
  kNormal,
  kNormalShort,
  kSharp,
  kSharpShort,
  kUTurn,
  kUTurnShort,
};

/// By direction and variant.
constexpr Icon kMaskToIconType[TKVDLaneLayout::kDirectionCount][4] = {
    {kNone, kSharpShort, kSharp, kNone},  {kNone, kNormalShort, kNormal, kNone},
    {kNone, kNone, kSlight, kSlightTall}, {kNone, kNone, kStraight, kStraightTall},
    {kNone, kNone, kSlight, kSlightTall}, {kNone, kNormalShort, kNormal, kNone},
    {kNone, kSharpShort, kSharp, kNone},
};

uint32_t VariantAt(uint32_t combination, int direction) {
  constexpr int kBits = TKVDLaneLayout::kVariantBits;
  return combination >> (kBits * direction) & ((1 << kBits) - 1);
}

/// Whether the lane's first turn leads onto the route, and so has to be drawn.
bool LeadsOntoRoute(const TKVDLaneGuide& lane) {
  return lane.guidance == TKVDLaneGuidance::kRecommended || lane.guidance == TKVDLaneGuidance::kPossible;
}

struct LaneDirections {
  uint32_t mask = 0;
  int main = 0;
  bool mainIsUTurn = false;
};

/// Nothing when a turn has an unknown shape.
std::optional<LaneDirections> DirectionsOf(const TKVDLaneGuide& lane) {
  LaneDirections directions;
  for (const TKVDLaneTurn& turn : lane.laneTurns) {
    const bool isFirst = directions.mask == 0;
    if (turn.shape == TKVDLaneShape::kMerge) continue;
    if (turn.shape == TKVDLaneShape::kUTurn) {
      if (!(isFirst && LeadsOntoRoute(lane)) && lane.laneTurns.size() != 1) continue;
      directions.mainIsUTurn = true;
    }
    const int shift = TKVDLaneLayout::bitShiftForTurnShape(turn.shape);
    if (shift < 0) return std::nullopt;
    const int direction = turn.isRightTurn ? shift : kLastDirection - shift;
    if (isFirst) directions.main = direction;
    directions.mask |= 1 << direction;
  }
  return directions;
}

}  // namespace

int TKVDLaneLayout::bitShiftForTurnShape(TKVDLaneShape shape) {
  switch (shape) {
    case TKVDLaneShape::kStraight:
      return kStraightAhead;
    case TKVDLaneShape::kSlight:
      return 2;
    case TKVDLaneShape::kNormal:
      return 1;
    case TKVDLaneShape::kSharp:
    case TKVDLaneShape::kUTurn:
      return 0;
    default:
      return -1;
  }
}

int32_t TKVDLaneLayout::iconResourceForShift(uint32_t direction, uint32_t variant) {
  if (direction >= std::size(kMaskToIconType) || variant >= std::size(kMaskToIconType[0])) return kNone;
  return kMaskToIconType[direction][variant];
}

TKVDLaneGuidanceTurn TKVDLaneLayout::translatedLaneIconWithShift(int direction, uint32_t combination, bool recommended,
                                                                 bool useUTurn) {
  const uint32_t variant = VariantAt(combination, direction);
  const int32_t uTurn = variant == kNormalVariant ? kUTurn : kUTurnShort;
  return {.iconResource = useUTurn ? uTurn : iconResourceForShift(direction, variant),
          .isFlipped = direction > kStraightAhead,
          .isRecommended = recommended};
}

const TKVDLaneLayout::Turns& TKVDLaneLayout::turnsForBogusLane() {
  static const Turns turns = {{.iconResource = TKVDLaneGuidanceTurn::kBogusLane}};
  return turns;
}

std::vector<TKVDLaneLayout::Turns> TKVDLaneLayout::guidancePossibilities(const TKVDLaneGuide& lane) {
  const std::optional<LaneDirections> directions = DirectionsOf(lane);
  if (!directions) return {};
  const auto [mask, main, mainIsUTurn] = *directions;
  if (mask == 0) return {turnsForBogusLane()};

  const bool recommended = lane.guidance == TKVDLaneGuidance::kRecommended;
  std::vector<Turns> possibilities;
  for (const uint32_t combination : translationArrayForBitMask(mask)) {
    if (LeadsOntoRoute(lane) && VariantAt(combination, main) == kNoVariant) continue;
    Turns& turns = possibilities.emplace_back();
    turns.push_back(translatedLaneIconWithShift(main, combination, recommended, mainIsUTurn));
    for (int other = 0; other < kDirectionCount; ++other) {
      if (other == main || VariantAt(combination, other) == kNoVariant) continue;
      turns.push_back(translatedLaneIconWithShift(other, combination, /*recommended=*/false, /*useUTurn=*/false));
    }
  }
  return possibilities;
}

TKVDLaneIcons TKVDLaneLayout::laneIconsForLaneGuidanceTurns(const Turns& turns, const TKVDLaneIconResources& resources,
                                                            int laneIndex) {
  TKVDLaneIcons icons;
  for (const TKVDLaneGuidanceTurn& turn : turns) {
    if (auto icon = resources.iconFromLaneGuidanceTurn(turn, laneIndex)) icons.push_back(*std::move(icon));
  }
  return icons;
}

TKVDLaneIcons TKVDLaneLayout::laneIconsForLaneGuides(const std::vector<TKVDLaneGuide>& laneGuides,
                                                     const TKVDLaneIconResources& resources, bool includeLaneDividers,
                                                     const UIColor& laneDividersTintColor) {
  TKVDLaneIcons icons;
  for (int lane = 0; lane < std::ssize(laneGuides); ++lane) {
    if (includeLaneDividers && lane > 0) icons.push_back(resources.tickMarkIcon(lane, laneDividersTintColor));
    const std::vector<Turns> possibilities = guidancePossibilities(laneGuides[lane]);
    if (possibilities.empty()) continue;
    std::ranges::move(laneIconsForLaneGuidanceTurns(possibilities.front(), resources, lane), std::back_inserter(icons));
  }
  return icons;
}

#include "navigation/directions/model/steps/lane_guide.h"

#include <absl/strings/str_join.h>

#include "map_framework/messages/step.pb.h"
#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/format.h"

std::optional<TKVDLaneTurn> TKVDLaneTurn::laneTurnWithQELVDLaneTurnProto(const TKVx_QELVDLaneTurn& message) {
  if (!message.has_shape()) return std::nullopt;
  return TKVDLaneTurn{static_cast<TKVDLaneShape>(message.shape()), message.is_right_turn()};
}

std::string TKVDLaneTurn::shapeString() const {
  switch (shape) {
    case TKVDLaneShape::kSlight:
      return isRightTurn ? "↗" : "↖";
    case TKVDLaneShape::kNormal:
      return isRightTurn ? "↱" : "↰";
    case TKVDLaneShape::kSharp:
      return isRightTurn ? "↘" : "↙";
    case TKVDLaneShape::kUTurn:
      return isRightTurn ? "↷" : "↶";
    case TKVDLaneShape::kMerge:
      return isRightTurn ? "↿" : "↾";
    default:
      return "↑";
  }
}

std::string TKVDLaneTurn::description() const {
  return foundation::Format("{Shape:%@}, {isRightTurn:%@}", shapeString(), isRightTurn ? "YES" : "NO");
}

uint64_t TKVDLaneTurn::hash() const { return FoldHash(shape, 37, {isRightTurn}); }

void TKVDLaneTurn::fields(foundation::Archive& archive) {
  archive("_shape", shape);
  archive("_rightTurn", isRightTurn);
}

std::optional<TKVDLaneGuide> TKVDLaneGuide::laneGuideWithQELVDLaneGuidanceProto(const TKVx_QELVDLaneGuidance& message) {
  if (!message.has_guidance() || message.lane_turn().empty()) return std::nullopt;
  TKVDLaneGuide guide{static_cast<TKVDLaneGuidance>(message.guidance())};
  for (const TKVx_QELVDLaneTurn& each : message.lane_turn()) {
    if (const auto turn = TKVDLaneTurn::laneTurnWithQELVDLaneTurnProto(each)) guide.laneTurns.push_back(*turn);
  }
  return guide;
}

std::string TKVDLaneGuide::description() const {
  std::vector<std::string> turns;
  for (const TKVDLaneTurn& turn : laneTurns) turns.push_back(turn.description());
  return foundation::Format("{Guidance:%d}, {LaneTurns:(%@)}", guidance, absl::StrJoin(turns, " "));
}

uint64_t TKVDLaneGuide::hash() const { return FoldHash(guidance, 41, {laneTurns.size()}); }

void TKVDLaneGuide::fields(foundation::Archive& archive) {
  archive("guidance", guidance);
  archive("laneTurns", laneTurns);
}

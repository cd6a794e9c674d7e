#include "navigation/api/values/step_info.h"

#include <map>

#include "map_framework/messages/step.pb.h"
#include "map_framework/services/registry.h"
#include "navigation/api/values/conversions.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/directions/model/trips/trip.h"
#include "navigation/ui/lanes/lane_guidance_view.h"

namespace {

using StepInfos = std::vector<TKVNavigationStepInfo::Ptr>;

constexpr CGFloat kMaxLanesImageHeight = 50;

TKVNavigationLaneShape LaneShape(const TKVDLaneTurn& turn) {
  using enum TKVNavigationLaneShape;
  switch (turn.shape) {
    case TKVDLaneShape::kSlight:
    case TKVDLaneShape::kMerge:
      return turn.isRightTurn ? kSlightRight : kSlightLeft;
    case TKVDLaneShape::kNormal:
      return turn.isRightTurn ? kRight : kLeft;
    case TKVDLaneShape::kSharp:
      return turn.isRightTurn ? kSharpRight : kSharpLeft;
    case TKVDLaneShape::kUTurn:
      return turn.isRightTurn ? kUTurnRight : kUTurnLeft;
    default:
      return kStraight;
  }
}

template <typename Cache, typename Draw>
UIImage CachedImage(Cache& cache, const TKVNavigationStepInfoImageOptions& options, Draw draw) {
  for (const auto& [key, image] : cache) {
    if (key == options) return image;
  }
  UIImage image = draw();
  if (image) cache.emplace_back(options, image);
  return image;
}

/// The step infos of the trips that are alive.
struct StepInfoCache {
  std::map<std::weak_ptr<const TKVDTrip>, std::shared_ptr<const StepInfos>, std::owner_less<>> byTrip;
};

}  // namespace

TKVNavigationLaneDirection TKVNavigationLaneDirection::withLaneTurn(const TKVDLaneTurn& turn, bool recommended) {
  return {LaneShape(turn), recommended};
}

TKVNavigationLane TKVNavigationLane::withLaneGuide(const TKVDLaneGuide& guide) {
  TKVNavigationLane lane;
  for (const TKVDLaneTurn& turn : guide.laneTurns) {
    const bool recommended = lane.laneDirections.empty() && guide.guidance == TKVDLaneGuidance::kRecommended;
    lane.laneDirections.push_back(TKVNavigationLaneDirection::withLaneTurn(turn, recommended));
  }
  return lane;
}

TKVNavigationManeuver TKVNavigationStepInfo::maneuver() const { return TKVNavigationManeuverForStep(*step_); }
TKVNavigationDrivingSide TKVNavigationStepInfo::drivingSide() const { return TKVNavigationDrivingSideForStep(*step_); }
const std::string& TKVNavigationStepInfo::fullInstructionText() const { return step_->text().string(); }
int64_t TKVNavigationStepInfo::stepNumber() const { return step_->stepNumber; }
double TKVNavigationStepInfo::distanceFromPrevStepMeters() const { return step_->distanceFromPrevStepMeters; }
double TKVNavigationStepInfo::timeFromPrevStepSeconds() const { return step_->timeFromPrevStepSeconds; }

std::string TKVNavigationStepInfo::simpleRoadName() const {
  const TKVx_CueMap& cues = step_->cueMap();
  if (!cues.directCues().empty()) return cues.directCues().front()->name;
  return cues.indirectCues().empty() ? "" : cues.indirectCues().front()->name;
}

std::string TKVNavigationStepInfo::fullRoadName() const {
  const TKVx_CueMap& cues = step_->cueMap();
  if (cues.directCues().empty() || cues.indirectCues().empty()) return simpleRoadName();
  return cues.directCues().front()->name + " / " + cues.indirectCues().front()->name;
}

std::optional<std::string> TKVNavigationStepInfo::exitNumber() const {
  const auto cue = step_->exitNumber();
  return cue ? std::optional(cue->name) : std::nullopt;
}

int64_t TKVNavigationStepInfo::roundaboutTurnNumber() const {
  const auto& message = step_->stepProto;
  const bool known = step_->maneuverType == TKVDManeuverType::kRoundaboutEnterAndExit && message &&
                     message->has_maneuver_turn_number();
  return known ? message->maneuver_turn_number() : -1;
}

std::vector<TKVNavigationLane> TKVNavigationStepInfo::lanes() const {
  std::vector<TKVNavigationLane> lanes;
  for (const TKVDLaneGuide& guide : step_->laneGuides) lanes.push_back(TKVNavigationLane::withLaneGuide(guide));
  return lanes;
}

UIImage TKVNavigationStepInfo::maneuverImageWithOptions(const TKVNavigationStepInfoImageOptions& options) const {
  return CachedImage(maneuverImages_, options, [&] {
    return TKVDManeuverImageForStepAtScale(*step_, TKVDManeuverUtilsImageType::kWhite,
                                           TKVDConvertManeuverImageSize(options.maneuverImageSize), /*kv8=*/true,
                                           options.screenMetrics.scale);
  });
}

UIImage TKVNavigationStepInfo::lanesImageWithOptions(const TKVNavigationStepInfoImageOptions& options) const {
  if (step_->laneGuides.empty()) return {};
  return CachedImage(lanesImages_, options, [&] {
    return MakeView<TKVDLaneGuidanceView>(*step_)->laneGuidanceImageWithMaxHeight(kMaxLanesImageHeight,
                                                                                  options.screenMetrics.scale);
  });
}

std::shared_ptr<const StepInfos> TKVNavigationStepInfoArray(const TKVDTrip::Ptr& trip) {
  if (!trip) return std::make_shared<StepInfos>();
  const auto cache = TKVx_QNVRegistry::shared().serviceOrDefault<StepInfoCache>();
  std::erase_if(cache->byTrip, [](const auto& entry) { return entry.first.expired(); });
  auto& kept = cache->byTrip[trip];
  if (!kept) {
    auto infos = std::make_shared<StepInfos>();
    for (const TKVDStep::Ptr& step : trip->allSteps()) infos->push_back(std::make_shared<TKVNavigationStepInfo>(step));
    kept = std::move(infos);
  }
  return kept;
}

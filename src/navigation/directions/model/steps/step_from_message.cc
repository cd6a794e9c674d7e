#include "navigation/directions/model/message_accessors.h"
#include "navigation/directions/model/steps/step.h"

namespace {

TKVDSide DestinationSide(const std::vector<TKVx_DirectionsNotice::Ptr>& notices) {
  for (const TKVx_DirectionsNotice::Ptr& notice : notices) {
    if (notice->type == TKVDNoticeType::kDestinationSide) return notice->sideOfRoad;
  }
  return TKVDSide::kNeither;
}

}  // namespace

TKVDStep::Ptr TKVDStep::createWithStepProto(const TKVx_QELVDStep& message, int32_t initialGuidanceIndex,
                                            TKVDStepPlacement placement) {
  TKVDStepValues values;
  static_cast<TKVDStepPlacement&>(values) = std::move(placement);
  values.stepProto = ShareMessage(message);
  values.ved = message.ved();

  values.travelMode = tkv_travelMode(message.summary());
  values.maneuverType = static_cast<TKVDManeuverType>(message.maneuver_type());
  values.turnType = tkv_turnType(message);
  values.turnSide = tkv_turnSide(message);
  values.drivingSide = tkv_drivingSide(message);
  values.headingType = tkv_headingType(message);
  if (message.has_roundabout_turn_angle()) values.roundaboutTurnAngle = message.roundabout_turn_angle();

  values.instructions = instructionsWithFerrowStepProto(message);
  values.cues = stepCuesWithFerrowStepProto(message);
  values.namesValidForEntireStep = message.names_valid_for_entire_step();
  values.notices =
      TKVx_DirectionsNotice::noticesWithNoticeProtos(message.summary().notice(), nullptr, values.travelMode);
  if (values.maneuverType == TKVDManeuverType::kDestination) values.sideOfRoad = DestinationSide(values.notices);
  if (message.has_building_level()) {
    values.buildingLevel = ShareMessage(message.building_level());
    values.levelID = TKVFeatureIDMakeFromString(message.building_level().feature_id());
  }

  values.guidanceEvents = guidanceEventsWithFerrowStepProto(message, initialGuidanceIndex);
  values.laneGuides = laneGuidesWithFerrowStepProto(message);
  values.navigationPopups = navigationPopupsWithFerrowStepProto(message);
  values.speedLimitChanges = TKVx_SpeedLimitChange::speedLimitChangesFromProtos(message.speed_limit_change());
  return create(std::move(values));
}

std::string TKVDStep::instructionsWithFerrowStepProto(const TKVx_QELVDStep& message) {
  std::string joined;
  for (const auto& renderable : message.summary().renderable()) joined += renderable.text_box().text();
  return joined;
}

std::vector<TKVDStepCue::Ptr> TKVDStep::stepCuesWithFerrowStepProto(const TKVx_QELVDStep& message) {
  std::vector<TKVDStepCue::Ptr> result;
  for (const auto& cue : message.step_cue()) result.push_back(TKVDStepCue::cueWithFerrowProto(cue));
  return result;
}

std::vector<TKVDGuidanceEvent::Ptr> TKVDStep::guidanceEventsWithFerrowStepProto(const TKVx_QELVDStep& message,
                                                                                int32_t initialGuidanceIndex) {
  const TKVx_QELVDSpokenText& spoken = message.spoken_text();
  const auto spokenText = FieldIfPresent(spoken.has_text() && !spoken.is_muted(), spoken.text());
  std::vector<TKVDGuidanceEvent::Ptr> events;
  int32_t index = initialGuidanceIndex;
  for (const auto& event : message.guidance_event()) {
    events.push_back(TKVDGuidanceEvent::guidanceEventWithFerrowProto(event, index++, spokenText));
  }
  return events;
}

std::vector<TKVDLaneGuide> TKVDStep::laneGuidesWithFerrowStepProto(const TKVx_QELVDStep& message) {
  std::vector<TKVDLaneGuide> guides;
  for (const auto& lane : message.lane_guidance()) {
    if (auto guide = TKVDLaneGuide::laneGuideWithQELVDLaneGuidanceProto(lane)) guides.push_back(*std::move(guide));
  }
  return guides;
}

std::vector<MessagePtr<TKVx_QELVDStep_NavigationPopup>> TKVDStep::navigationPopupsWithFerrowStepProto(
    const TKVx_QELVDStep& message) {
  return ShareMessages(message.popup());
}

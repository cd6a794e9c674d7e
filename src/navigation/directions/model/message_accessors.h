#pragma once

#include "kits/style/travel/distance_unit.h"
#include "kits/style/travel/travel_mode.h"
#include "map_framework/messages/step.pb.h"
#include "navigation/directions/model/notices/notice.h"
#include "navigation/directions/model/route_types.h"
#include "navigation/directions/model/steps/guidance_event.h"
#include "navigation/directions/model/steps/step_cue.h"

// Fields of the server's messages in the model's types, with the model's defaults where they are absent.

inline XEJTravelMode tkv_travelMode(const TKVx_QELVDSummary& summary) {
  return TKVx_XEJCTravelModeFromFerrowTravelMode(summary.travel_mode());
}
inline XEJDistanceUnit tkv_distanceUnitWithDefault(const TKVx_QELVDSummary& summary, XEJDistanceUnit fallback) {
  return summary.distance().has_units() ? TKVx_XEJDistanceUnitFromQELVDUnit(summary.distance().units()) : fallback;
}
inline int32_t tkv_distanceMeters(const TKVx_QELVDSummary& summary) { return summary.distance().meters(); }
inline int32_t tkv_durationSeconds(const TKVx_QELVDSummary& summary) { return summary.nominal_duration().seconds(); }

inline StepCueType tkv_type(const TKVx_QELVDDirectionsStepCueProto& cue) {
  return static_cast<StepCueType>(cue.type());
}
inline TKVDGuidanceEventType tkv_type(const TKVx_QELVDGuidanceEventProto& event) {
  return static_cast<TKVDGuidanceEventType>(event.type());
}
inline TKVDNoticeSeverity tkv_severity(const TKVx_QELVDNotice& notice) {
  return static_cast<TKVDNoticeSeverity>(notice.severity());
}

// Parsing drops values that the schema does not list, so these read as the defaults too.
inline TKVDSide tkv_turnSide(const TKVx_QELVDStep& step) { return static_cast<TKVDSide>(step.turn_side()); }
inline TKVDHeadingType tkv_headingType(const TKVx_QELVDStep& step) {
  return static_cast<TKVDHeadingType>(step.heading_type());
}
inline TKVDTurnType tkv_turnType(const TKVx_QELVDStep& step) { return static_cast<TKVDTurnType>(step.turn_type()); }
inline TKVDDrivingSide tkv_drivingSide(const TKVx_QELVDStep& step) {
  return static_cast<TKVDDrivingSide>(step.driving_side());
}

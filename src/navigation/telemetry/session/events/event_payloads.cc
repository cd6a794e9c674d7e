#include "navigation/telemetry/session/events/event_payloads.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "map_framework/geometry/angles.h"
#include "util/saturating_cast.h"

namespace {

// The mode bits of the camera that the log tells apart.
constexpr uint64_t kBearingFollowsCourseOrHeading = 0x03;
constexpr uint64_t kFollowsLocation = 0x20;
constexpr uint64_t kOverview = 0x40;
constexpr uint64_t kWaypointOverview = 0x80;

struct Remaining {
  double meters;
  double seconds;
  TKVDDelayCategory delayCategory;
};

TKVx_LOGPRWNTripChangedDetails Difference(const Remaining& now, const TKVNavGuidanceState& previous) {
  TKVx_LOGPRWNTripChangedDetails details;
  details.set_length_change_meters(util::SaturatingCast<int32_t>(std::round(now.meters - previous.metersRemaining())));
  *details.mutable_traffic_eta_change() =
      TKVx_DurationMessageFromTimeMs(util::SaturatingCast<int64_t>((now.seconds - previous.secondsRemaining()) * 1000));
  details.set_new_delay_category(TKVx_QELVDDelayCategoryFromDelayCategory(now.delayCategory));
  details.set_previous_delay_category(TKVx_QELVDDelayCategoryFromDelayCategory(previous.delayCategory()));
  return details;
}

/// 0 for a route that guidance does not follow.
double MetersDrivenOn(const TKVDTrip::Ptr& route, const TKVNavGuidanceState& state) {
  if (!state.routeState()) return 0;
  const auto& routes = state.routeState()->routes();
  const auto& meters = state.metersFromStartForAllRoutes();
  const auto index = static_cast<size_t>(std::ranges::find(routes, route) - routes.begin());
  return index < std::min(routes.size(), meters.size()) ? std::max(meters[index], 0) : 0;
}

}  // namespace

int32_t TKVx_XEJPromptShownTypeFromNavPromptType(TKVNPromptType type) {
  constexpr std::array<int32_t, 17> kLoggedTypes = {15, 1, 8, 9, 9, 18, 14, 0, 11, 0, 0, 0, 0, 0, 21, 0, 0};
  const auto index = static_cast<size_t>(type);
  return index < kLoggedTypes.size() ? kLoggedTypes[index] : 0;
}

int32_t TKVx_XEJDirectionsIncidentTypeFromTKVDIncidentType(TKVDIncidentType type) {
  constexpr std::pair<int32_t, int32_t> kLoggedTypes[] = {{1, 1},   {2, 2},   {3, 3},   {4, 5},   {5, 6},   {6, 7},
                                                          {7, 8},   {8, 9},   {9, 10},  {10, 11}, {11, 12}, {16, 4},
                                                          {22, 22}, {23, 23}, {24, 24}, {25, 25}};
  constexpr int32_t kOther = 127;
  for (const auto& [model, logged] : kLoggedTypes) {
    if (model == static_cast<int32_t>(type)) return logged;
  }
  return kOther;
}

TKVx_LOGPRWNPromptShownEvent PromptShownEvent(const TKVNPromptModel& prompt) {
  TKVx_LOGPRWNPromptShownEvent event;
  event.set_type(TKVx_XEJPromptShownTypeFromNavPromptType(prompt.promptType));
  if (prompt.promptType == TKVNPromptType::kTrafficReport && prompt.notice) {
    event.set_notice_severity(static_cast<int32_t>(prompt.notice->severity));
    event.set_notice_type(static_cast<int32_t>(prompt.notice->type));
  } else if (prompt.promptType == TKVNPromptType::kIncident && prompt.incidentType != TKVDIncidentType::kNone) {
    event.set_incident_type(TKVx_XEJDirectionsIncidentTypeFromTKVDIncidentType(prompt.incidentType));
  }
  return event;
}

TKVx_LOGPRWNAlternateTripAcceptedEvent::Action AlternateTripAction(TKVNPromptDismissReason reason) {
  using Event = TKVx_LOGPRWNAlternateTripAcceptedEvent;
  switch (reason) {
    case TKVNPromptDismissReason::kAcceptTapped:
      return Event::ACCEPTED;
    case TKVNPromptDismissReason::kDismissTapped:
      return Event::REJECTED;
    case TKVNPromptDismissReason::kAcceptTimedOut:
      return Event::ACCEPTED_BY_TIMEOUT;
    case TKVNPromptDismissReason::kDismissTimedOut:
      return Event::REJECTED_BY_TIMEOUT;
    default:
      return Event::UNDECIDED;
  }
}

int32_t XEJGetCameraStateMoment(int32_t moment) {
  constexpr int32_t kLastLoggedMoment = 5;
  return moment >= 0 && moment <= kLastLoggedMoment ? moment : 0;
}

TKVx_LOGPRWNCameraState::Mode XEJGetCameraStateMode(uint64_t cameraMode) {
  if (cameraMode & kFollowsLocation) return TKVx_LOGPRWNCameraState::FOLLOWING;
  if (cameraMode & kWaypointOverview) return TKVx_LOGPRWNCameraState::WAYPOINT_OVERVIEW;
  if (cameraMode & kOverview) return TKVx_LOGPRWNCameraState::ROUTE_OVERVIEW;
  return TKVx_LOGPRWNCameraState::FREE;
}

TKVx_LOGPRWNCameraState::Orientation XEJGetCameraStateOrientation(uint64_t cameraMode) {
  if (!(cameraMode & kFollowsLocation)) return TKVx_LOGPRWNCameraState::NOT_FOLLOWING;
  return cameraMode & kBearingFollowsCourseOrHeading ? TKVx_LOGPRWNCameraState::HEADING_UP
                                                     : TKVx_LOGPRWNCameraState::NORTH_UP;
}

TKVx_LOGPRWNCameraState LoggedCameraState(const TKVDCameraSnapshot& snapshot, bool isSharedCamera, bool satellite) {
  TKVx_LOGPRWNCameraState state;
  state.set_moment(XEJGetCameraStateMoment(snapshot.moment));
  state.set_shared_camera(isSharedCamera);
  state.set_target_tilt(static_cast<float>(TKVRadiansToDegrees(snapshot.camera_position.viewing_angle_radians())));
  state.set_target_zoom(snapshot.camera_position.zoom());
  state.set_mode(XEJGetCameraStateMode(snapshot.camera_mode));
  state.set_satellite(satellite);
  return state;
}

TKVx_LOGPRWNTripChangedDetails TKVx_XEJTripChangedDetailsForNavGuidanceStateDiff(const TKVNavGuidanceState& state,
                                                                                 const TKVNavGuidanceState& previous) {
  return Difference({state.metersRemaining(), state.secondsRemaining(), state.delayCategory()}, previous);
}

TKVx_LOGPRWNTripChangedDetails TKVx_XEJTripChangedDetailsForNewRouteStateAndPreviousNavGuidanceStateDiff(
    const TKVx_RouteState::Ptr& routeState, const TKVNavGuidanceState& previous) {
  const auto interpolator = routeState ? routeState->interpolatorForSelectedRoute() : nullptr;
  if (!interpolator) return {};
  const double driven = MetersDrivenOn(routeState->selectedRoute(), previous);
  const auto path = routeState->selectedPathOfSelectedRoute();
  return Difference({interpolator->distance() - driven, interpolator->interpolatedETAForMeters(driven),
                     path ? path->delayCategory : TKVDDelayCategory::kUnrated},
                    previous);
}

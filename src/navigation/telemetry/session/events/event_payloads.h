#pragma once

#include <cstdint>

#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/telemetry/session/camera/camera_snapshot.h"
#include "navigation/telemetry/session/events/prompt_dismiss_reason.h"
#include "navigation/telemetry/session/events/session_parameters.h"

// The library's values as the session log numbers them.

int32_t TKVx_XEJPromptShownTypeFromNavPromptType(TKVNPromptType type);
int32_t TKVx_XEJDirectionsIncidentTypeFromTKVDIncidentType(TKVDIncidentType type);
TKVx_LOGPRWNPromptShownEvent PromptShownEvent(const TKVNPromptModel& prompt);
TKVx_LOGPRWNAlternateTripAcceptedEvent::Action AlternateTripAction(TKVNPromptDismissReason reason);

int32_t XEJGetCameraStateMoment(int32_t moment);
TKVx_LOGPRWNCameraState::Mode XEJGetCameraStateMode(uint64_t cameraMode);
TKVx_LOGPRWNCameraState::Orientation XEJGetCameraStateOrientation(uint64_t cameraMode);
TKVx_LOGPRWNCameraState LoggedCameraState(const TKVDCameraSnapshot& snapshot, bool isSharedCamera, bool satellite);

TKVx_LOGPRWNTripChangedDetails TKVx_XEJTripChangedDetailsForNavGuidanceStateDiff(const TKVNavGuidanceState& state,
                                                                                 const TKVNavGuidanceState& previous);
/// For a route on offer: what remains of it, from as far as the driver has come along it.
TKVx_LOGPRWNTripChangedDetails TKVx_XEJTripChangedDetailsForNewRouteStateAndPreviousNavGuidanceStateDiff(
    const TKVx_RouteState::Ptr& routeState, const TKVNavGuidanceState& previous);

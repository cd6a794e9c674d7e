#pragma once

#include <cstdint>

/// The element types under which the servers count uses of the public interface.
namespace usage_events {
enum : int32_t {
  // Services and session.
  kCreateNavigationSession = 174395,
  kTermsAccepted = 47338,
  kSetTravelMode = 50571,
  kIsStarted = 172822,
  kSetStarted = 172823,
  kRoadSnappedLocationProvider = 47290,
  kLocationSimulator = 47287,

  // Navigator.
  kGuidanceOn = 47271,
  kGuidanceOff = 47274,
  kIsGuidanceActive = 47275,
  kGuidanceStartedOnRoute = 20564,
  kContinueToNextDestination = 47272,
  kClearDestinations = 47273,
  kSetOneDestination = 20602,
  kSetSeveralDestinations = 20603,
  kCurrentRouteLeg = 47283,
  kRouteLegs = 47284,
  kTraveledPath = 47282,
  kTimeToNextDestination = 50563,
  kDistanceToNextDestination = 50564,
  kTimeToWaypoint = 50565,
  kDistanceToWaypoint = 50566,
  kDelayCategoryToNextDestination = 59552,
  kSetSendsBackgroundNotifications = 50567,
  kSetVoiceGuidance = 50572,
  kSetAudioDeviceType = 50573,
  kSetVibrationEnabled = 50574,
  kSetShouldDisplayPrompts = 47326,
  kSetStopGuidanceAtArrival = 201427,
  kArrival = 201431,
  kSetTransactionIDs = 113448,

  // Road-snapped locations.
  kAddLocationListener = 191647,
  kRemoveLocationListener = 191648,
  kStartUpdatingLocation = 191649,
  kStopUpdatingLocation = 191650,
  kAllowBackgroundUpdates = 191651,
  kForbidBackgroundUpdates = 191652,

  // Simulator.
  kPauseSimulation = 47328,
  kResumeSimulation = 47329,
  kSimulateCoordinate = 47330,
  kSimulateIncident = 47331,
  kSimulateExistingRoute = 47332,
  kSimulateNewRoute = 47333,
  kStopSimulation = 47334,
};
}  // namespace usage_events

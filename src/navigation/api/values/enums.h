#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

/// How a request for a route ended.
enum class TKVRouteStatus : int64_t {
  kInternalError = 0,
  kOK = 1,
  kNoRouteFound = 2,
  kNetworkError = 3,
  kCancelled = 6,           ///< Also when a newer request took its place.
  kDuplicateWaypoints = 7,  ///< Two consecutive waypoints are the same place.
  kNoWaypoints = 8,
  kLocationUnavailable = 9,     ///< The device has never reported where it is.
  kWaypointError = 10,          ///< The server could not find a waypoint.
  kTravelModeUnsupported = 11,  ///< Route tokens are for cars and two-wheelers only.
};

/// Hears how a request for routes ended.
using TKVRouteStatusCallback = std::function<void(TKVRouteStatus)>;

/// A few English words for a log, such as "no route found".
std::string_view TKVRouteStatusDescription(TKVRouteStatus status);

/// How the traveller moves. Cars, two-wheelers and taxis are snapped to roads; the others are not.
enum class TKVNavigationTravelMode : int64_t { kDriving = 0, kCycling = 1, kWalking = 2, kTwoWheeler = 3, kTaxi = 4 };

/// How much traffic slows the way to the next destination.
enum class TKVNavigationDelayCategory : int64_t { kNoData = 0, kHeavy = 1, kMedium = 2, kLight = 3 };

/// The light that the display and prompts are drawn for.
enum class TKVNavigationLightingMode : int64_t { kNormal = 0, kLowLight = 1 };

/// How far over the limit the driver is, by the thresholds of `TKVNavigationSpeedAlertOptions`.
enum class TKVNavigationSpeedAlertSeverity : int64_t { kUnknown = -2, kNotSpeeding = -1, kMinor = 0, kMajor = 1 };

/// What is spoken: nothing, only traffic alerts, or those and the turn-by-turn guidance.
enum class TKVNavigationVoiceGuidance : int64_t { kSilent = 0, kAlertsOnly = 1, kAlertsAndGuidance = 2 };

/// Where speech is played: always the built-in speaker, or a connected Bluetooth device where there is one.
enum class TKVVoiceGuidanceAudioDeviceType : int64_t { kBuiltInOnly = 0, kBluetooth = 1 };

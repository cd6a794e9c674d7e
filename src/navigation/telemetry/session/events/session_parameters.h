#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kits/style/travel/travel_mode.h"
#include "map_framework/messages/navigation_session_events.pb.h"

class TKVCoreClientParameters;
class TKVDLocation;
class TKVTimingClock;

using ClientNavigationEvent = TKVx_LOGPRWNNavigationSessionEvents_ClientNavigationEvent;

/// What stays the same throughout one recorded session.
struct TKVx_NavSessionEventLoggerParameters {
  using Ptr = std::shared_ptr<const TKVx_NavSessionEventLoggerParameters>;

  uint64_t sessionId = 0;
  /// Salts the hashes of routes and steps.
  uint64_t sessionNonce = 0;
  TKVx_LOGPRWNStartRecordingEvent recordingParameters = {};
  /// The metres at either end of the trip that could give away where the driver lives or goes.
  double startScrubbingDistance = 0;
  double endScrubbingDistance = 0;
  std::optional<std::string> extendedSessionID = {};
  bool disableScrubbing = false;
  bool isThirdParty = false;
  bool userShownNavdataDisclosure = false;

  int64_t ticksToMillis(int32_t ticks) const { return int64_t{ticks} * recordingParameters.tick_interval_ms(); }
};

/// The server's count of the routes it has sent in a session, and of the traffic updates of the latest.
struct TKVx_NavSessionTripAndTrafficVersions {
  int32_t tripVersion = 0;
  int32_t trafficVersion = -1;

  TKVx_NavSessionTripAndTrafficVersions copyForNextTripVersion() const { return {tripVersion + 1, 0}; }
  TKVx_NavSessionTripAndTrafficVersions copyForNextTrafficVersion() const { return {tripVersion, trafficVersion + 1}; }
  bool operator==(const TKVx_NavSessionTripAndTrafficVersions&) const = default;
};

TKVx_LOGPRWNStartRecordingEvent TKVNStartRecordingEventFromParams(const TKVCoreClientParameters& parameters,
                                                                  XEJTravelMode travelMode);

/// Random whole metres from the minimum up to the maximum; the minimum when the maximum is no greater.
double TKVx_ScrubbingDistanceWithRecordingParameters(const TKVx_LOGPRWNStartRecordingEvent& recording);

TKVx_PRWNavigationSessionReportingParams TKVx_NavSessionReportingParams(
    const TKVx_NavSessionEventLoggerParameters& session, XEJTravelMode travelMode, int64_t startSessionTimestampMs);

/// When a fix was taken, in the clock's relative time. A replayed fix counts as taken now.
int64_t TKVx_XEJRelativeTimestampFromLocation(const TKVDLocation& location, const TKVTimingClock& clock);

google::protobuf::Timestamp TKVx_TimestampMessageFromTimeMs(int64_t millis);
google::protobuf::Duration TKVx_DurationMessageFromTimeMs(int64_t millis);
int64_t TKVx_TimeMsFromTimestampMessage(const google::protobuf::Timestamp& timestamp);

#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "navigation/directions/model/location/location.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/telemetry/session/events/session_parameters.h"

/// Where the driver is in relation to the zones near the trip's ends, in which locations are kept out of the log.
enum class ScrubbingZoneState { kStartUntrusted = 1, kStartTrusted = 2, kOutside = 3, kEnd = 4 };

/// Follows guidance for one session, above all to tell whether the driver is near either end of the trip. The start
/// zone is left only by a driver whose location came to be trusted inside it.
class TKVx_NavSessionEventLoggerGuiderStateTracker {
 public:
  TKVx_NavSessionEventLoggerGuiderStateTracker(TKVx_NavSessionEventLoggerParameters::Ptr parameters,
                                               TKVNavGuidanceState::Ptr state, std::shared_ptr<TKVTimingClock> clock);

  const TKVNavGuidanceState::Ptr& navGuidanceState() const { return state_; }
  void setNavGuidanceState(TKVNavGuidanceState::Ptr state);
  void locationDidChange(TKVDLocation::Ptr location);

  XEJTravelMode travelMode() const;
  double metersFromStart() const { return state_->metersFromStart(); }
  double metersRemaining() const { return state_->metersRemaining(); }
  bool onRoute() const;
  bool locationIsTrustworthy() const;

  // The salted hashes of the current route and step, or 0.
  uint32_t activeRouteToken() const;
  uint32_t activeStepToken() const;
  int32_t activeTripIndex() const;

  ScrubbingZoneState scrubbingZoneState() const { return zone_; }
  bool inScrubbingZone() const { return zone_ != ScrubbingZoneState::kOutside; }
  void forceInScrubbingZone(bool inZone) {
    zone_ = inZone ? ScrubbingZoneState::kStartTrusted : ScrubbingZoneState::kOutside;
  }
  /// A new trip starts the zone afresh.
  double metersRemainingInStartScrubbingZone(bool isNewTrip) const;

  /// True from entering the end zone until `didFlush`.
  bool shouldFlush() const { return shouldFlush_; }
  void didFlush() { shouldFlush_ = false; }

 private:
  void updateZone();

  const TKVx_NavSessionEventLoggerParameters::Ptr parameters_;
  const std::shared_ptr<TKVTimingClock> clock_;
  TKVNavGuidanceState::Ptr state_ = TKVNavGuidanceState::emptyNavGuidanceState();
  TKVDLocation::Ptr location_;
  /// The relative time from which the location is trusted; absent while it is off the route.
  std::optional<int64_t> trustedFromMs_;
  ScrubbingZoneState zone_ = ScrubbingZoneState::kStartUntrusted;
  bool shouldFlush_ = false;
  mutable uint32_t routeToken_ = 0;
  mutable uint32_t stepToken_ = 0;
};

/// What the logger of a session keeps up to date, and its service and encoders read.
struct NavSessionState {
  using Ptr = std::shared_ptr<NavSessionState>;

  NavSessionState(TKVx_NavSessionEventLoggerParameters sessionParameters, TKVNavGuidanceState::Ptr state,
                  std::shared_ptr<TKVTimingClock> clock)
      : parameters(std::make_shared<TKVx_NavSessionEventLoggerParameters>(std::move(sessionParameters))),
        guiderStateTracker(parameters, std::move(state), std::move(clock)) {}

  const TKVx_LOGPRWNStartRecordingEvent& recording() const { return parameters->recordingParameters; }

  const TKVx_NavSessionEventLoggerParameters::Ptr parameters;
  TKVx_NavSessionEventLoggerGuiderStateTracker guiderStateTracker;
  TKVx_NavSessionTripAndTrafficVersions forwardingVersions;
  TKVx_NavSessionTripAndTrafficVersions loggingVersions;
};

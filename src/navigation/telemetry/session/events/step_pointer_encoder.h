#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "navigation/telemetry/session/events/guider_state_tracker.h"

/// For an event about another route or step than the current one.
struct StepPointerOverrides {
  TKVDTrip::Ptr route = {};
  /// Read only along with `route`.
  std::optional<int32_t> tripIndex = {};
  TKVDStep::Ptr step = {};
};

/// Says which route and step the driver is on, as the difference from what it last said.
class TKVx_NavSessionEventLoggerStepPointerEncoder {
 public:
  explicit TKVx_NavSessionEventLoggerStepPointerEncoder(std::shared_ptr<const NavSessionState> session)
      : session_(std::move(session)) {}

  /// Nothing without a route state, and when nothing has changed.
  std::optional<TKVx_LOGPRWNStepPointer> encodedStepPointer(const StepPointerOverrides& overrides = {});
  void clearLastRecordedStepPointer() { last_.reset(); }
  const TKVx_NavSessionTripAndTrafficVersions& tripAndTrafficVersions() const { return session_->loggingVersions; }

 private:
  struct Pointer {
    int32_t tripVersion = 0;
    int32_t trafficVersion = 0;
    uint32_t eiHash = 0;
    bool isOffline = false;
    int32_t tripIndex = 0;
    /// Left out of the message when the route has none.
    std::optional<std::string> tripId = {};
    uint32_t stepHash = 0;
    int32_t stepGroupIndex = -1;
    int32_t stepNumber = -1;
    bool operator==(const Pointer&) const = default;
  };

  Pointer fullPointer(const StepPointerOverrides& overrides) const;

  const std::shared_ptr<const NavSessionState> session_;
  std::optional<Pointer> last_;
};

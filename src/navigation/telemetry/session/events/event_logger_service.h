#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "navigation/telemetry/session/events/device_state_tracker.h"
#include "navigation/telemetry/session/events/location_sample_encoder.h"

class TKVDASHConnection;

/// Numbers the uploaded batches, and the events that need it, in one sequence for the session.
class TKVx_NavSessionEventLoggerSequenceNumberProvider {
 public:
  virtual ~TKVx_NavSessionEventLoggerSequenceNumberProvider() = default;
  virtual int32_t getAndIncrementSequenceNumber() = 0;
};

/// Buffers the events and location samples of one session at a time, and uploads them whenever the samples span the
/// upload interval. A batch that fails is lost. Outside a session it does nothing.
class TKVx_NavSessionEventLoggerService {
 public:
  TKVx_NavSessionEventLoggerService(std::shared_ptr<TKVDASHConnection> connection,
                                    std::shared_ptr<TKVTimingClock> clock,
                                    std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager,
                                    std::shared_ptr<TKVDUserDefaults> userDefaults);
  virtual ~TKVx_NavSessionEventLoggerService();

  void setSequenceNumberProvider(std::weak_ptr<TKVx_NavSessionEventLoggerSequenceNumberProvider> provider);
  std::shared_ptr<TKVx_NavSessionEventLoggerSequenceNumberProvider> sequenceNumberProvider() const;

  /// Recording itself starts with the first event or sample.
  void startRecordingSession(NavSessionState::Ptr session);
  /// The same, for a session begun by the logger itself.
  void startTempRecordingSession(NavSessionState::Ptr session) { startRecordingSession(std::move(session)); }
  /// Sends the last batch, if anything was recorded.
  virtual void stopRecordingSession();

  /// Only with logging on. `inScrubbingZone` marks the event even when the driver is outside the zones.
  void maybeAddClientEvent(ClientNavigationEvent event, const StepPointerOverrides& overrides = {},
                           bool inScrubbingZone = false);
  /// Samples the location if one is due.
  void maybeAddLocationSample(const TKVDLocation& location, bool onRoute);
  void maybeSendPendingEventsWithForce(bool force);

  /// Wall time; -1 until recording has started.
  int64_t startSessionTimestampMs() const;
  // Of the current session; 0 outside one.
  int pendingClientEventCount() const;
  int pendingLocationSampleCount() const;
  /// The shortest time between samples: shorter off the route where the parameters allow. -1 until recording starts.
  int64_t samplingPeriodMs() const;
  /// From the start of recording to the last event or sample, in milliseconds; 0 before anything was recorded.
  int64_t sessionLength() const;
  // The current session's own; null outside one. They are the session's, so they are not replaced from outside. One
  // that is held stays valid after its session ends, on whichever thread that happens.
  std::shared_ptr<const TKVx_NavSessionEventLoggerGuiderStateTracker> guiderStateTracker() const;
  std::shared_ptr<const TKVx_NavSessionEventLoggerLocationSampleEncoder> locationSampleEncoder() const;
  std::shared_ptr<const TKVx_NavSessionEventLoggerStepPointerEncoder> stepPointerEncoder() const;

 protected:
  virtual TKVx_LOGPRWNSessionInformation buildSessionInformationForDWYRequest(
      const TKVx_NavSessionEventLoggerParameters& parameters) const;
  /// More events for the batch that is being built, with relative times as their timestamps.
  virtual std::vector<ClientNavigationEvent> maybeBuildCustomClientEvents() { return {}; }

 private:
  struct Recording;
  using Lock = std::lock_guard<std::recursive_mutex>;

  bool isEnabled() const;
  void maybeStartRecording();
  void addClientEvent(ClientNavigationEvent event, int64_t relativeTimeMs, bool inScrubbingZone);
  void addStopRecordingEvent();
  void addLocationSample(const TKVDLocation& location, int64_t relativeTimeMs);
  void ensureCloseLocationSampleAtRelativeTimeMs(int64_t now);
  void sendPendingEventsWithStopRecording(bool stop);
  TKVx_LOGPRWNNavigationSessionEvents takeBatch();
  void sendViaDWYNavigationSessionEvents(TKVx_LOGPRWNNavigationSessionEvents batch) const;

  const std::shared_ptr<TKVDASHConnection> connection_;
  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;

  mutable std::recursive_mutex mutex_;
  std::weak_ptr<TKVx_NavSessionEventLoggerSequenceNumberProvider> sequenceNumberProvider_;
  std::shared_ptr<Recording> recording_;  ///< Null outside a session. Shared with the holders of its parts.
};

#include "navigation/telemetry/session/events/event_logger_service.h"

#include <algorithm>
#include <utility>

#include "map_framework/messages/request_ids.h"
#include "map_framework/services/network/connection.h"
#include "map_framework/services/timing_clock.h"

using Service = TKVx_NavSessionEventLoggerService;

/// The buffers of one session. Times are the clock's relative ones, unless they are called timestamps.
struct Service::Recording {
  struct Start {
    int64_t timestampMs;
    int64_t relativeMs;
  };

  Recording(NavSessionState::Ptr state, TKVx_NavSessionEventLoggerDeviceStateTracker deviceStateTracker)
      : session(std::move(state)), device(std::move(deviceStateTracker)) {}

  const TKVx_LOGPRWNStartRecordingEvent& settings() const { return session->recording(); }
  bool inScrubbingZone() const { return session->guiderStateTracker.inScrubbingZone(); }
  int64_t timestampAt(int64_t relativeMs) const { return relativeMs + start->timestampMs - start->relativeMs; }
  void noteEventAt(int64_t relativeMs) { lastEventMs = std::max(lastEventMs.value_or(relativeMs), relativeMs); }
  int64_t sessionLength() const { return lastEventMs && start ? *lastEventMs - start->relativeMs : 0; }

  /// Off the route, samples may be taken more often.
  int64_t samplingPeriodMs() const {
    const int64_t usual = session->parameters->ticksToMillis(settings().collection_ticks());
    const int32_t reducedTicks = settings().low_confidence_collection_ticks();
    return !onRoute && reducedTicks > 0 ? std::min(usual, session->parameters->ticksToMillis(reducedTicks)) : usual;
  }

  const NavSessionState::Ptr session;
  TKVx_NavSessionEventLoggerDeviceStateTracker device;
  TKVx_NavSessionEventLoggerLocationSampleEncoder samples{session};
  TKVx_NavSessionEventLoggerStepPointerEncoder stepPointers{session};
  std::vector<ClientNavigationEvent> pendingEvents;
  int32_t totalClientEventCount = 0;

  std::optional<Start> start;
  std::optional<int64_t> lastEventMs;
  std::optional<int64_t> lastSampleMs;
  bool onRoute = true;
  bool shouldAddNextLocationSample = false;
};

Service::TKVx_NavSessionEventLoggerService(std::shared_ptr<TKVDASHConnection> connection,
                                           std::shared_ptr<TKVTimingClock> clock,
                                           std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager,
                                           std::shared_ptr<TKVDUserDefaults> userDefaults)
    : connection_(std::move(connection)),
      clock_(std::move(clock)),
      audioSessionManager_(std::move(audioSessionManager)),
      userDefaults_(std::move(userDefaults)) {}

Service::~TKVx_NavSessionEventLoggerService() = default;

void Service::setSequenceNumberProvider(std::weak_ptr<TKVx_NavSessionEventLoggerSequenceNumberProvider> provider) {
  const Lock lock(mutex_);
  sequenceNumberProvider_ = std::move(provider);
}

void Service::startRecordingSession(NavSessionState::Ptr session) {
  const Lock lock(mutex_);
  recording_ = std::make_shared<Recording>(
      std::move(session), TKVx_NavSessionEventLoggerDeviceStateTracker(audioSessionManager_, userDefaults_));
}

void Service::stopRecordingSession() {
  const Lock lock(mutex_);
  sendPendingEventsWithStopRecording(true);
  recording_ = nullptr;
}

std::shared_ptr<TKVx_NavSessionEventLoggerSequenceNumberProvider> Service::sequenceNumberProvider() const {
  const Lock lock(mutex_);
  return sequenceNumberProvider_.lock();
}

int Service::pendingClientEventCount() const {
  const Lock lock(mutex_);
  return recording_ ? static_cast<int>(recording_->pendingEvents.size()) : 0;
}

int Service::pendingLocationSampleCount() const {
  const Lock lock(mutex_);
  return recording_ ? static_cast<int>(recording_->samples.pendingLocationSampleCount()) : 0;
}

int64_t Service::samplingPeriodMs() const {
  const Lock lock(mutex_);
  return recording_ && recording_->start ? recording_->samplingPeriodMs() : -1;
}

int64_t Service::sessionLength() const {
  const Lock lock(mutex_);
  return recording_ ? recording_->sessionLength() : 0;
}

std::shared_ptr<const TKVx_NavSessionEventLoggerGuiderStateTracker> Service::guiderStateTracker() const {
  const Lock lock(mutex_);
  if (!recording_) return nullptr;
  return {recording_->session, &recording_->session->guiderStateTracker};
}

std::shared_ptr<const TKVx_NavSessionEventLoggerLocationSampleEncoder> Service::locationSampleEncoder() const {
  const Lock lock(mutex_);
  return recording_
             ? std::shared_ptr<const TKVx_NavSessionEventLoggerLocationSampleEncoder>(recording_, &recording_->samples)
             : nullptr;
}

std::shared_ptr<const TKVx_NavSessionEventLoggerStepPointerEncoder> Service::stepPointerEncoder() const {
  const Lock lock(mutex_);
  return recording_ ? std::shared_ptr<const TKVx_NavSessionEventLoggerStepPointerEncoder>(recording_,
                                                                                          &recording_->stepPointers)
                    : nullptr;
}

int64_t Service::startSessionTimestampMs() const {
  const Lock lock(mutex_);
  return recording_ && recording_->start ? recording_->start->timestampMs : -1;
}

void Service::maybeAddClientEvent(ClientNavigationEvent event, const StepPointerOverrides& overrides,
                                  bool inScrubbingZone) {
  const Lock lock(mutex_);
  if (!recording_ || !recording_->settings().enable_logging()) return;
  if (auto pointer = recording_->stepPointers.encodedStepPointer(overrides))
    *event.mutable_step_pointer() = *std::move(pointer);
  maybeStartRecording();
  const int64_t now = clock_->relativeTimeMillis();
  addClientEvent(std::move(event), now, inScrubbingZone || recording_->inScrubbingZone());
  ensureCloseLocationSampleAtRelativeTimeMs(now);
  maybeSendPendingEventsWithForce(false);
}

void Service::maybeAddLocationSample(const TKVDLocation& location, bool onRoute) {
  const Lock lock(mutex_);
  if (!isEnabled()) return;
  Recording& recording = *recording_;
  if (!recording.settings().enable_logging() && recording.inScrubbingZone()) return;
  maybeStartRecording();
  if (auto event = recording.device.sampleAndReturnEventIfChanged()) maybeAddClientEvent(*std::move(event));

  recording.onRoute = onRoute;
  const int64_t time = TKVx_XEJRelativeTimestampFromLocation(location, *clock_);
  if (recording.shouldAddNextLocationSample || !recording.lastSampleMs ||
      time >= *recording.lastSampleMs + recording.samplingPeriodMs()) {
    addLocationSample(location, time);
    maybeSendPendingEventsWithForce(false);
  }
}

void Service::maybeSendPendingEventsWithForce(bool force) {
  const Lock lock(mutex_);
  if (!isEnabled()) return;
  if (force || recording_->samples.timeSpanOfPendingSamples() >= recording_->settings().upload_interval_seconds())
    sendPendingEventsWithStopRecording(false);
}

TKVx_LOGPRWNSessionInformation Service::buildSessionInformationForDWYRequest(
    const TKVx_NavSessionEventLoggerParameters& parameters) const {
  TKVx_LOGPRWNSessionInformation information;
  information.set_session_id(parameters.sessionId);
  if (parameters.extendedSessionID) information.set_extended_session_id(*parameters.extendedSessionID);
  information.set_user_shown_navdata_disclosure(parameters.userShownNavdataDisclosure);
  return information;
}

bool Service::isEnabled() const {
  return recording_ && (recording_->settings().enable_logging() || recording_->settings().enable_forwarding());
}

void Service::maybeStartRecording() {
  if (recording_->start) return;
  recording_->start = {.timestampMs = clock_->currentTimeMillis(), .relativeMs = clock_->relativeTimeMillis()};
  if (!recording_->settings().enable_logging()) return;
  ClientNavigationEvent event;
  *event.mutable_start_recording() = recording_->settings();
  addClientEvent(std::move(event), recording_->start->relativeMs, recording_->inScrubbingZone());
}

void Service::addClientEvent(ClientNavigationEvent event, int64_t relativeTimeMs, bool inScrubbingZone) {
  *event.mutable_timestamp() = TKVx_TimestampMessageFromTimeMs(recording_->timestampAt(relativeTimeMs));
  if (inScrubbingZone) event.set_in_scrubbing_zone(true);
  recording_->pendingEvents.push_back(std::move(event));
  ++recording_->totalClientEventCount;
  recording_->noteEventAt(relativeTimeMs);
}

void Service::addStopRecordingEvent() {
  ClientNavigationEvent event;
  auto& stop = *event.mutable_stop_recording();
  *stop.mutable_duration() = TKVx_DurationMessageFromTimeMs(recording_->sessionLength());
  stop.set_num_client_events(recording_->totalClientEventCount);
  stop.set_num_location_samples(recording_->samples.totalLocationSampleCount());
  addClientEvent(std::move(event), clock_->relativeTimeMillis(), recording_->inScrubbingZone());
}

void Service::addLocationSample(const TKVDLocation& location, int64_t relativeTimeMs) {
  // Periods are counted from a tick, so that late fixes do not make the samples drift.
  const int32_t tick = recording_->settings().tick_interval_ms();
  recording_->lastSampleMs = tick > 0 ? relativeTimeMs - relativeTimeMs % tick : relativeTimeMs;
  recording_->shouldAddNextLocationSample = false;
  recording_->noteEventAt(relativeTimeMs);
  recording_->samples.addLocationSample(location, recording_->timestampAt(relativeTimeMs));
}

void Service::ensureCloseLocationSampleAtRelativeTimeMs(int64_t now) {
  const int64_t gap = recording_->session->parameters->ticksToMillis(recording_->settings().maximum_gap_ticks());
  if (gap <= 0) return;
  const std::optional<int64_t> last = recording_->lastSampleMs;
  if (!last || (now - *last > gap && *last + recording_->samplingPeriodMs() - now > gap))
    recording_->shouldAddNextLocationSample = true;
}

void Service::sendPendingEventsWithStopRecording(bool stop) {
  if (!isEnabled() || !recording_->lastEventMs) return;
  for (const ClientNavigationEvent& event : maybeBuildCustomClientEvents()) {
    addClientEvent(event, TKVx_TimeMsFromTimestampMessage(event.timestamp()), event.in_scrubbing_zone());
  }
  if (stop) addStopRecordingEvent();
  if (auto batch = takeBatch(); !batch.events().empty()) sendViaDWYNavigationSessionEvents(std::move(batch));
  recording_->session->guiderStateTracker.didFlush();
}

TKVx_LOGPRWNNavigationSessionEvents Service::takeBatch() {
  TKVx_LOGPRWNNavigationSessionEvents batch;
  *batch.mutable_session_information() = buildSessionInformationForDWYRequest(*recording_->session->parameters);
  const auto provider = sequenceNumberProvider_.lock();
  batch.set_sequence_number(provider ? provider->getAndIncrementSequenceNumber() : 0);

  for (ClientNavigationEvent& event : std::exchange(recording_->pendingEvents, {}))
    *batch.add_events()->mutable_client_navigation() = std::move(event);
  if (const auto& samples = recording_->samples.pendingLocationSamples(); !samples.empty()) {
    batch.add_events()->mutable_location_samples()->mutable_differential_location_samples()->Add(samples.begin(),
                                                                                                 samples.end());
  }
  // Every batch can be read without those before it.
  recording_->samples.clearPendingLocationSamples();
  recording_->stepPointers.clearLastRecordedStepPointer();
  return batch;
}

void Service::sendViaDWYNavigationSessionEvents(TKVx_LOGPRWNNavigationSessionEvents batch) const {
  const NavSessionState& session = *recording_->session;
  TKVx_PRWReportNavigationSessionEventsRequest request;
  *request.mutable_params() = TKVx_NavSessionReportingParams(
      *session.parameters, session.guiderStateTracker.travelMode(), recording_->start->timestampMs);
  *request.mutable_navigation_session_events() = std::move(batch);
  connection_->enqueueRequest(TKVDASHProtobufferRequest::requestWithID<TKVx_PRWReportNavigationSessionEventsResponse>(
      kTKVRequestIDNavigationSessionEvents, request, dispatch::MainQueue(), nullptr));
}

#include "navigation/location/tracks/track_location_source.h"

#include <cmath>
#include <ranges>
#include <utility>

#include <absl/strings/str_format.h>

#include "navigation/location/tracks/pseudotrack.h"
#include "navigation/location/tracks/track_parser.h"
#include "platform/foundation/notification_center.h"

namespace {

/// How often a position that stands still is sent again.
constexpr double kRepeatSeconds = 0.3;
constexpr double kSpinTickSeconds = 0.1;
constexpr double kSpinDegreesPerTick = 4;

bool IsSet(TKVCoordinate coordinate) {
  return coordinate.latitude != kTKVCoordinateInvalid.latitude &&
         coordinate.longitude != kTKVCoordinateInvalid.longitude;
}

void UpdateDebugLocation(const std::optional<CLLocation>& location) {
  for (const auto& listener : InjectTKVSimulatedLocationListeners(TKVMapSessionIDMake())) {
    listener->simulatedLocationUpdated(location);
  }
}

void Cancel(dispatch::ScheduledTask& timer) {
  const dispatch::ScheduledTask task = std::exchange(timer, {});
  if (task.isPending()) task.cancel();
}

}  // namespace

std::vector<std::shared_ptr<TKVSimulatedLocationListener>> InjectTKVSimulatedLocationListeners(
    const TKVMapSessionID& session) {
  if (!session) return {};
  return TKVx_QNVRegistry::shared().services<TKVSimulatedLocationListener>();
}

std::shared_ptr<TKVx_TrackLocationSource> TKVx_TrackLocationSource::create(
    std::shared_ptr<TKVTimingClock> timingClock) {
  return std::shared_ptr<TKVx_TrackLocationSource>(new TKVx_TrackLocationSource(std::move(timingClock)));
}

TKVx_TrackLocationSource::TKVx_TrackLocationSource(std::shared_ptr<TKVTimingClock> timingClock)
    : timingClock_(std::move(timingClock)), dispatchParams_(TKVDTrackEventDispatchParamsMake(*timingClock_)) {}

void TKVx_TrackLocationSource::setDelegate(std::weak_ptr<TKVDLocationManagerDelegate> newDelegate) {
  delegate_ = std::move(newDelegate);
  if (const auto receiver = delegate(); receiver && isValid()) receiver->didStartPseudotrackPlayback(*this);
}

void TKVx_TrackLocationSource::loadEvents(TKVDTrackEvents events, LogURL logURL) {
  if (events.empty()) return clearEvents();
  logURL_ = std::move(logURL);
  setEmulatedNonMovingLocation(kTKVCoordinateInvalid);
  updateLastTrackPlayed(logURL_);
  events_ = std::move(events);
  rewind();

  const auto firstEvent = firstLocationEvent();
  const std::optional<CLLocation> first = firstEvent ? firstEvent->lastLocation() : std::nullopt;
  const TKVCoordinate start = first ? first->coordinate : TKVCoordinate();
  trackName_ =
      logURL_ ? logURL_->filename().string() : absl::StrFormat("Track_%f.3_%f.3", start.latitude, start.longitude);
  post(kTrackPlaybackStarting);
  if (const auto receiver = delegate()) receiver->didStartPseudotrackPlayback(*this);
  UpdateDebugLocation(first);
}

void TKVx_TrackLocationSource::clearEvents() {
  logURL_.reset();
  trackName_.reset();
  events_.clear();
  rewind();
  UpdateDebugLocation(std::nullopt);
  post(kTrackPlaybackFinished);
  if (const auto receiver = delegate()) receiver->didStopPseudotrackPlayback(*this);
}

void TKVx_TrackLocationSource::loadFromString(std::string_view xml) {
  loadEvents(TKVx_TrackParser::eventsFromString(xml));
}

void TKVx_TrackLocationSource::loadLogURL(const LogURL& url) {
  if (url == logURL_) return;
  loadEvents(url ? TKVx_TrackParser::eventsFromLogURL(*url).value_or(TKVDTrackEvents()) : TKVDTrackEvents(), url);
  post(kTrackLocationSourceChanged);
}

void TKVx_TrackLocationSource::rewind() {
  position_ = 0;
  ++rewinds_;
}

void TKVx_TrackLocationSource::resetAndEnable() {
  post(kTrackPlaybackStarting);
  rewind();
  setEnabled(true);
}

void TKVx_TrackLocationSource::stop() {
  setEnabled(false);
  unloadEvents();
}

void TKVx_TrackLocationSource::setEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) == enabled) return;
  if (enabled) {
    const auto self = shared_from_this();
    fireNextEvent();
    fireSpinTimer();
  } else {
    Cancel(timer_);
    Cancel(spinningTimer_);
  }
}

void TKVx_TrackLocationSource::setPaused(bool paused) {
  if (!std::exchange(paused_, paused) && paused) post(kTrackPlaybackPaused);
}

void TKVx_TrackLocationSource::setSpinHeading(bool spin) {
  if (std::exchange(dispatchParams_.ignoreHeadingUpdates, spin) != spin) fireSpinTimer();
}

void TKVx_TrackLocationSource::setEmulatedNonMovingLocation(TKVCoordinate coordinate) {
  if (coordinate == emulatedNonMovingLocation_) return;
  if (IsSet(coordinate)) unloadLog();
  emulatedNonMovingLocation_ = coordinate;
  post(kTrackLocationSourceChanged);
}

std::shared_ptr<const TKVDLocationTrackEvent> TKVx_TrackLocationSource::firstLocationEvent() const {
  for (const auto& event : events_) {
    if (auto locationEvent = std::dynamic_pointer_cast<const TKVDLocationTrackEvent>(event)) return locationEvent;
  }
  return nullptr;
}

TKVDLocation::Ptr TKVx_TrackLocationSource::firstLocation() const {
  const auto event = firstLocationEvent();
  return event ? event->location() : nullptr;
}

TKVDLocation::Ptr TKVx_TrackLocationSource::lastLocation() const {
  for (const auto& event : std::views::reverse(events_)) {
    if (auto location = event->location()) return location;
  }
  return nullptr;
}

bool TKVx_TrackLocationSource::fireNextEvent() {
  const auto self = shared_from_this();
  Cancel(timer_);
  if (!enabled_) return false;
  if (IsSet(emulatedNonMovingLocation_)) {
    fireEmulatedLocation();
  } else if (position_ < events_.size()) {
    fireCurrentEvent();
  } else {
    setEnabled(false);
    return false;
  }
  return true;
}

void TKVx_TrackLocationSource::fireEmulatedLocation() {
  const CLLocation location{.coordinate = emulatedNonMovingLocation_,
                            .horizontalAccuracy = dispatchParams_.horizontalAccuracyOr(TKVDPseudotrackDefaultAccuracy),
                            .timestamp = TKVNSDateFromTimeMs(timingClock_->currentTimeMillis())};
  scheduleNextEvent(kRepeatSeconds);
  if (const auto receiver = delegate()) receiver->managerDidUpdateLocations(*this, {location});
  UpdateDebugLocation(location);
}

void TKVx_TrackLocationSource::fireCurrentEvent() {
  const TKVDTrackEvent::Ptr event = events_[position_];
  const uint64_t rewinds = rewinds_;
  if (const auto location = event->lastLocation()) UpdateDebugLocation(location);
  if (const auto receiver = delegate()) {
    if (!paused_) dispatchParams_.overrideTimestamp = timingClock_->currentTimeMillis();
    event->dispatchFrom(*this, *receiver, dispatchParams_);
  }

  // Whoever heard the event may have stopped the replay or begun another.
  if (!enabled_ || timer_) return;
  if (rewinds != rewinds_) {
    scheduleNextEvent(0);
  } else if (paused_ && dynamic_cast<const TKVDLocationTrackEvent*>(event.get())) {
    scheduleNextEvent(kRepeatSeconds);
  } else {
    advancePast(*event);
  }
}

void TKVx_TrackLocationSource::advancePast(const TKVDTrackEvent& event) {
  if (++position_ >= events_.size()) return setEnabled(false);
  const double gapMillis =
      static_cast<double>(events_[position_]->timestamp()) - static_cast<double>(event.timestamp());
  scheduleNextEvent(gapMillis * 0.001 / timeScale_);
  if (pauseAfterFiringOneEvent_) setPaused(true);
}

void TKVx_TrackLocationSource::scheduleNextEvent(double seconds) {
  timer_ = timingClock_->scheduleTaskAfterTimeInterval(seconds, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->fireNextEvent();
  });
}

void TKVx_TrackLocationSource::fireSpinTimer() {
  Cancel(spinningTimer_);
  if (!spinHeading() || !enabled_) return;
  spinningTimer_ = timingClock_->scheduleTaskAfterTimeInterval(kSpinTickSeconds, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->fireSpinTimer();
  });
  currentHeading_ = std::fmod(currentHeading_ + kSpinDegreesPerTick, 360);
  if (const auto receiver = delegate()) {
    receiver->managerDidUpdateHeading(
        *this, TKVDTrackHeadingMake(currentHeading_, TKVNSDateFromTimeMs(timingClock_->currentTimeMillis())));
  }
}

void TKVx_TrackLocationSource::post(const char* notification) const {
  foundation::NotificationCenter::defaultCenter().post(notification, this);
}

std::string TKVx_TrackLocationSource::description() const {
  return absl::StrFormat("TKVx_TrackLocationSource %p: enabled:%d logURL:%s ", this, enabled_,
                         trackName_.value_or("(null)"));
}

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map_framework/services/registry.h"
#include "navigation/location/source/location_source.h"
#include "navigation/location/tracks/track_events.h"

inline constexpr char kTrackPlaybackLastTracksDefaultKey[] = "kTrackPlaybackLastTracksDefaultKey";

/// A host may add any number of these to the registry.
class TKVSimulatedLocationListener {
 public:
  virtual ~TKVSimulatedLocationListener() = default;
  /// Empty when the track is unloaded.
  virtual void simulatedLocationUpdated(const std::optional<CLLocation>& location) = 0;
};

std::vector<std::shared_ptr<TKVSimulatedLocationListener>> InjectTKVSimulatedLocationListeners(
    const TKVMapSessionID& session);

/// Plays a track to its delegate as if it were the device's location manager. The delegate ignores the device from the
/// moment a track is loaded until it is unloaded, so a track that has run out holds its last position. Main thread
/// only.
class TKVx_TrackLocationSource final : public TKVDLocationManager,
                                       public TKVx_LocationProvider,
                                       public std::enable_shared_from_this<TKVx_TrackLocationSource> {
 public:
  using LogURL = std::optional<std::filesystem::path>;

  static std::shared_ptr<TKVx_TrackLocationSource> create(std::shared_ptr<TKVTimingClock> timingClock);

  /// Up to three, the latest first.
  static std::vector<std::filesystem::path> lastTracksPlayed();
  static void updateLastTrackPlayed(const LogURL& url);
  /// Looks among the host's resources, then in its documents. The name must be that of a file, not a path.
  static LogURL logURLForTrackName(std::string_view name);

  std::shared_ptr<TKVDLocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVDLocationManagerDelegate> delegate);

  /// Loading rewinds but does not start. No events unload.
  void loadEvents(TKVDTrackEvents events, LogURL logURL = std::nullopt);
  void loadFromString(std::string_view xml);
  void loadLogURL(const LogURL& url);
  void unloadEvents() { loadEvents({}); }
  void unloadLog() { loadLogURL(std::nullopt); }

  /// Plays from the first event.
  void resetAndEnable();
  /// Ends a simulation: switches off and unloads, so that the delegate follows the device again.
  void stop();
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// A paused replay repeats its next fix.
  bool isPaused() const { return paused_; }
  void setPaused(bool paused);
  bool pauseAfterFiringOneEvent() const { return pauseAfterFiringOneEvent_; }
  void setPauseAfterFiringOneEvent(bool pause) { pauseAfterFiringOneEvent_ = pause; }

  /// Above 0; 2 plays twice as fast.
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale; }
  /// Changes only the speed that fixes report.
  double speedMultiplier() const { return dispatchParams_.speedMultiplier; }
  void setSpeedMultiplier(double multiplier) { dispatchParams_.speedMultiplier = multiplier; }
  bool isJittering() const { return dispatchParams_.jitter; }
  void setJittering(bool jittering) { dispatchParams_.jitter = jittering; }
  double overriddenHorizontalAccuracy() const { return dispatchParams_.overrideHorizontalAccuracy; }
  void setOverriddenHorizontalAccuracy(double meters) { dispatchParams_.overrideHorizontalAccuracy = meters; }
  /// Turns the compass round and round, in place of the track's headings.
  bool spinHeading() const { return dispatchParams_.ignoreHeadingUpdates; }
  void setSpinHeading(bool spin);
  /// While valid, it is sent again and again in place of the track.
  TKVCoordinate emulatedNonMovingLocation() const { return emulatedNonMovingLocation_; }
  void setEmulatedNonMovingLocation(TKVCoordinate coordinate);

  bool isValid() const { return !events_.empty(); }
  int64_t numberOfEvents() const { return std::ssize(events_); }
  const LogURL& logURL() const { return logURL_; }
  const std::optional<std::string>& trackName() const { return trackName_; }
  std::shared_ptr<const TKVDLocationTrackEvent> firstLocationEvent() const;
  TKVDLocation::Ptr firstLocation() const;
  TKVDLocation::Ptr lastLocation() const;

  /// Fires at once what was due next. Returns whether there was anything.
  bool fireNextEvent();
  bool advanceTrackHermeticTests() { return fireNextEvent(); }
  void fireSpinTimer();

  TKVDLocationSourceType tkvd_sourceType() const override { return TKVDLocationSourceType::kTrack; }
  bool isAvailable() const { return true; }
  bool isReadyToStart() const { return true; }
  CLAuthorizationStatus authorizationStatus() const { return CLAuthorizationStatus::kAuthorizedAlways; }
  std::string description() const;

 private:
  explicit TKVx_TrackLocationSource(std::shared_ptr<TKVTimingClock> timingClock);

  void clearEvents();
  void rewind();
  void fireEmulatedLocation();
  void fireCurrentEvent();
  void advancePast(const TKVDTrackEvent& event);
  void scheduleNextEvent(double seconds);
  void post(const char* notification) const;

  const std::shared_ptr<TKVTimingClock> timingClock_;
  std::weak_ptr<TKVDLocationManagerDelegate> delegate_;

  LogURL logURL_;
  std::optional<std::string> trackName_;
  TKVDTrackEvents events_;
  size_t position_ = 0;  ///< Of the next event to fire.
  uint64_t rewinds_ = 0;

  TKVDTrackEventDispatchParams dispatchParams_;
  TKVCoordinate emulatedNonMovingLocation_ = kTKVCoordinateInvalid;
  double currentHeading_ = 0;
  float timeScale_ = 1;
  bool enabled_ = false;
  bool paused_ = false;
  bool pauseAfterFiringOneEvent_ = false;
  dispatch::ScheduledTask timer_;
  dispatch::ScheduledTask spinningTimer_;
};

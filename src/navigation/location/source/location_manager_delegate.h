#pragma once

#include <vector>

#include "platform/foundation/error.h"
#include "platform/location/location.h"

// Posted on the default centre, with the track's player as sender.
inline constexpr char kTrackLocationSourceChanged[] = "TrackLocationSourceChanged";
inline constexpr char kTrackPlaybackStarting[] = "TrackPlaybackStarting";
inline constexpr char kTrackPlaybackPaused[] = "TrackPlaybackPaused";
inline constexpr char kTrackPlaybackFinished[] = "TrackPlaybackFinished";

/// Whether fixes come from the receiver or are played back from a recorded track.
enum class TKVDLocationSourceType { kPlatform = 0, kTrack = 1 };

/// The origin of a fix, heading or error.
class TKVDLocationManager {
 public:
  virtual ~TKVDLocationManager() = default;
  virtual TKVDLocationSourceType tkvd_sourceType() const { return TKVDLocationSourceType::kPlatform; }
};

/// Takes the device's events and a replayed track's alike.
class TKVDLocationManagerDelegate {
 public:
  virtual ~TKVDLocationManagerDelegate() = default;

  virtual void managerDidUpdateLocations(const TKVDLocationManager& manager,
                                         const std::vector<CLLocation>& locations) = 0;
  virtual void managerDidUpdateHeading(const TKVDLocationManager& manager, const CLHeading& heading) = 0;
  virtual void managerDidFailWithError(const TKVDLocationManager& manager, const foundation::Error& error) = 0;
  virtual void didStartPseudotrackPlayback(const TKVDLocationManager&) {}
  virtual void didStopPseudotrackPlayback(const TKVDLocationManager&) {}
};

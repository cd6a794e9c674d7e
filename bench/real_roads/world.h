#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "local_service/local_service.h"
#include "navigation/api/vorbel_navigation.h"
#include "platform/audio/audio_sink.h"

namespace bench {

/// The library on the stepped clock, served one map from a temporary folder that it removes.
class World {
 public:
  explicit World(const std::filesystem::path& map);
  ~World();

  local_service::LocalService& service() const { return *service_; }
  const local_service::RoadNetwork& network() const { return service_->network(); }
  int tileRequests() const;

 private:
  std::filesystem::path storage_;
  std::shared_ptr<local_service::LocalService> service_;
};

/// What a session told its host, and when.
class Watcher final : public TKVNavigatorListener,
                      public TKVRoadSnappedLocationProviderListener,
                      public AudioSink,
                      public std::enable_shared_from_this<Watcher> {
 public:
  /// Listens to a session and starts it.
  void attach(TKVNavigationSession& session);
  /// Forgets the journey before, but not the counts of steps.
  void beginJourney();

  int arrivals = 0;
  std::vector<double> rerouteSeconds;  ///< On the clock.
  /// Journeys given up because the navigator kept asking for new routes without time passing.
  int rerouteStorms = 0;
  int locations = 0;
  /// Steps passed while the route stayed the same, but for the first of each route, and how many of them were spoken
  /// of before the driver reached them.
  int stepsPassed = 0;
  int stepsAnnounced = 0;
  std::vector<std::string> unannounced;  ///< Of this journey.
  /// Speech that named a step which the driver had already passed on the route.
  int staleAnnouncements = 0;
  std::vector<std::string> stale;  ///< What it said, of this journey.

  void navigatorDidArriveAtWaypoint(TKVNavigator&, const TKVNavigationWaypoint&) override { ++arrivals; }
  void navigatorDidRequestRerouteWithMetadata(TKVNavigator&, const TKVNavigatorRerouteRequestEventMetadata&) override;
  void navigatorDidUpdateNavInfo(TKVNavigator&, const TKVNavigationNavInfo& info) override;
  void locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation&) override { ++locations; }
  bool play(PlaybackID, const AudioClip::Ptr& clip, float gain) override;

 private:
  struct Step {
    int64_t number = -1;
    std::string text;  ///< Its words, in lower case.
    /// The first speech that may announce it: one given while the step before it was next may name both.
    size_t firstSpeech = 0;
  };

  bool wasAnnounced(const Step& step) const;

  std::vector<std::string> speech_;  ///< The words of each, in lower case.
  std::vector<std::string> passed_;  ///< The words of the steps passed on this route.
  Step current_;
  size_t currentSince_ = 0;  ///< The speech count when the current step became the next.
};

}  // namespace bench

#include "navigation/telemetry/session/summary/session_summary_logger.h"

#include "kits/style/locale/vorbel_locale.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/location/pipeline/location_pipeline.h"
#include "navigation/telemetry/audio/audio_stats_tracker.h"
#include "navigation/voice/alert_controller.h"
#include "util/saturating_cast.h"

using Logger = TKVNavigationUE3SessionLogger;
using Summary = TKVx_LOGPRWNavigationSession;

namespace {

Summary::AudioState LoggedAudioState(TKVNMuteState state) {
  if (state == TKVNMuteState::kUnmuted) return Summary::UNMUTED;
  return state == TKVNMuteState::kTrafficAlertsOnly ? Summary::ALERTS_ONLY : Summary::MUTED;
}

TKVDPath::Ptr SelectedPath(const TKVx_RouteState::Ptr& routeState) {
  return routeState ? routeState->selectedPathOfSelectedRoute() : nullptr;
}

}  // namespace

Logger::TKVNavigationUE3SessionLogger(std::shared_ptr<TKVUserEvent3Logger> ue3Logger,
                                      std::shared_ptr<TKVUserEvent3Transport> ue3LoggerTransport,
                                      std::shared_ptr<TKVNLocationStatsTracker> locationStatsTracker,
                                      std::shared_ptr<TKVNavGuidanceManager> navGuidanceManager,
                                      std::shared_ptr<TKVx_AlertController> alertController,
                                      std::shared_ptr<TKVx_LocationPipeline> locationPipeline,
                                      RouteStateProvider journeyRouteState)
    : ue3Logger_(std::move(ue3Logger)),
      transport_(std::move(ue3LoggerTransport)),
      locationStatsTracker_(std::move(locationStatsTracker)),
      navGuidanceManager_(std::move(navGuidanceManager)),
      alertController_(std::move(alertController)),
      locationPipeline_(std::move(locationPipeline)),
      journeyRouteState_(std::move(journeyRouteState)) {}

void Logger::startNavigationSession() {
  startTime_ = TKVWallAbsoluteTimeCurrent();
  reachedDestination_ = false;
  alertController_->setAudioStatsTracker(
      std::make_shared<TKVNAudioStatsTracker>(TKVx_OBRLocale::vorbelLocale().language()));
  locationStatsTracker_->startListeningToLocationPipeline(*locationPipeline_);
  ue3Logger_->addAppCheckpoint(TKVAppCheckpoint::kNavigationStarted);

  const auto path = SelectedPath(journeyRouteState_());
  initialMetersToDestination_ =
      path && path->steps.size() > 1 ? TKVCoordinatesDistance(path->fromCoordinate(), path->toCoordinate()) : 0;
  navGuidanceManager_->addNavigationEventListener(shared_from_this());
  transport_->sendPendingEvents();
}

void Logger::logNavigationSessionCompleted() {
  locationStatsTracker_->stopListeningToLocationPipeline(*locationPipeline_);

  Summary session;
  session.set_distance_traveled_meters(util::SaturatingCast<int32_t>(navGuidanceManager_->distanceTraveled()));
  session.set_duration_seconds(util::SaturatingCast<int32_t>(TKVWallAbsoluteTimeCurrent() - startTime_));
  session.set_reached_destination(reachedDestination_);
  describeAudio(session);
  locationStatsTracker_->updateNavSessionProto(session);
  describeRoute(session);

  ue3Logger_->addAppCheckpoint(TKVAppCheckpoint::kNavigationEnded);
  ue3Logger_->addNavigationSession(session);
  transport_->sendPendingEvents();
  navGuidanceManager_->removeNavigationEventListener(this);
  startTime_ = 0;
}

int32_t Logger::progressPercentageAlongPath(const TKVDPath& path) const {
  const auto location = locationPipeline_->lastLocation();
  if (initialMetersToDestination_ <= 0 || !location || !location->hasPosition()) return 0;
  const double remaining = TKVCoordinatesDistance(location->coordinate(), path.toCoordinate());
  return util::SaturatingCast<int32_t>((initialMetersToDestination_ - remaining) * 100 / initialMetersToDestination_);
}

void Logger::describeAudio(Summary& session) const {
  auto& audio = *alertController_->audioSessionManager();
  // Fetched, it answers the outputs of now, even when nothing was said in the session.
  audio.audioSession();
  session.set_has_bluetooth_audio_connection(audio.isAudioOutputBluetooth());
  session.set_has_usb_audio_connection(audio.isAudioOutputUSB());
  session.set_navigation_audio_state(LoggedAudioState(alertController_->muteState()));
  if (const auto& stats = alertController_->audioStatsTracker()) {
    session.set_synthesis_count(stats->ttsGeneratedAlertCount());
    session.set_synthesis_timeouts(stats->failedTTSGeneratedAlertCount());
    session.set_voice_alerts_count(stats->audioAlertsPlayedCount());
    session.set_attempted_voice_alerts_count(stats->audioAlertsPlayAttemptedCount());
    session.set_tts_locale(stats->locale());
  }
}

void Logger::describeRoute(Summary& session) const {
  const auto routeState = journeyRouteState_();
  const auto path = SelectedPath(routeState);
  if (!path) return;
  session.set_base_estimate_seconds(path->durationFreeFlowSeconds);
  session.set_traffic_estimate_seconds(path->durationTrafficSeconds);
  session.set_length_meters(path->distanceMeters);
  session.set_num_destinations(static_cast<int32_t>(routeState->remainingWaypointsCount()));
  session.set_progress_percentage(progressPercentageAlongPath(*path));
  session.set_travel_mode(static_cast<int32_t>(path->travelMode));
}

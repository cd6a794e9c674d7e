#pragma once

#include "map_framework/services/network/connection.h"
#include "navigation/voice/alert_controller.h"
#include "navigation/voice/alerts/chime_generator.h"
#include "navigation/voice/alerts/vibration_generator.h"
#include "navigation/voice/canned/canned_generator.h"
#include "navigation/voice/network/network_generator.h"
#include "platform/foundation/files.h"
#include "support/audio/recording_sink.h"
#include "support/platform/test_platform.h"

/// An alert controller with its real generators, playing into a recording. It needs a `TestPlatform`.
struct VoiceRig {
  struct Observer : TKVx_AlertControllerListener, AlertInteractionLogger {
    void alertControllerDidStartSpeaking(TKVx_AlertController&) override { events.push_back("start"); }
    void alertControllerDidFinishSpeaking(TKVx_AlertController&, const TKVx_AlertPlayJob::Ptr&) override {
      events.push_back("finish");
    }
    void alertControllerMuteStateChanged(TKVx_AlertController&, TKVNMuteState) override { events.push_back("mute"); }
    void addUserInteraction(int32_t, int32_t veType) override { logged.push_back(veType); }

    std::vector<std::string> events;
    std::vector<int32_t> logged;
  };

  VoiceRig() {
    controller->addListener(observer);
    controller->setAudioStatsTracker(stats);
  }

  std::shared_ptr<RecordingSink> sink = RecordingSink::install();
  std::shared_ptr<Observer> observer = std::make_shared<Observer>();
  std::shared_ptr<TKVNAudioStatsTracker> stats = std::make_shared<TKVNAudioStatsTracker>("en");
  TKVMapSessionID session = TKVMapSessionIDMake();
  std::shared_ptr<TKVDUserDefaults> defaults = InjectTKVNUserDefaults(session);
  TKVx_XEJCAudioSessionManager::Ptr audio = InjectXEJCAudioSessionManager(session);
  std::shared_ptr<TKVDASHConnection> connection = std::make_shared<TKVDASHConnection>();
  std::filesystem::path folder = foundation::DirectoryPath(foundation::Directory::kCaches);

  TKVx_CannedVoiceBundleService::Ptr bundles =
      std::make_shared<TKVx_CannedVoiceBundleService>(connection, TKVx_InjectTKVTimingClock(), folder, defaults, false);
  std::shared_ptr<TKVx_CannedRoutingAlertGenerator> canned =
      std::make_shared<TKVx_CannedRoutingAlertGenerator>(audio, bundles, defaults);
  std::shared_ptr<TKVx_NetworkTTSRoutingAlertGenerator> network =
      std::make_shared<TKVx_NetworkTTSRoutingAlertGenerator>(
          std::make_shared<TKVx_HTTPSpeechAPIClient>(connection->fetcherService()), folder / "speech", audio, defaults);
  TKVx_AlertController::Ptr controller = std::make_shared<TKVx_AlertController>(
      TKVx_InjectTKVTimingClock(), audio, network, canned,
      std::make_shared<TKVx_ChimeRoutingAlertGenerator>(audio, defaults),
      std::make_shared<TKVx_VibrationRoutingAlertGenerator>(), defaults, TKVx_InjectTKVClientParameters(), observer);
};

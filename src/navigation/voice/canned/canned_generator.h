#pragma once

#include <vector>

#include "navigation/voice/alerts/routing_alert.h"
#include "navigation/voice/canned/voice_bundle_service.h"
#include "navigation/voice/session/audio_session_manager.h"

/// Voices messages without a network, from the recorded clips of a voice bundle.
class TKVx_CannedRoutingAlertGenerator : public TKVx_RoutingAlertGenerator {
 public:
  TKVx_CannedRoutingAlertGenerator(TKVx_XEJCAudioSessionManager::Ptr audioSessionManager,
                                   TKVx_CannedVoiceBundleService::Ptr cannedVoiceBundleService,
                                   std::shared_ptr<TKVDUserDefaults> userDefaults);
  TKVx_CannedRoutingAlertGenerator(const TKVx_CannedRoutingAlertGenerator&) = delete;
  TKVx_CannedRoutingAlertGenerator& operator=(const TKVx_CannedRoutingAlertGenerator&) = delete;

  /// Null until a bundle has loaded. A message that lacks a required clip is suppressed.
  TKVx_RoutingAlert::Ptr alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) override;

  /// Of the bundle in use; automatic when there is none.
  XEJDistanceUnit cannedBundleUnits() const { return bundle_ ? bundle_->units() : XEJDistanceUnit::kAutomatic; }
  /// The bundle in use becomes the service's for these units, which is none while it is being fetched.
  void setCannedBundleUnits(XEJDistanceUnit units);
  /// Takes the service's bundle again for the same units, so that of the current language. Without a bundle, the
  /// units last asked for (the route's), not the locale's.
  void reloadDefaultVoiceBundle() { setCannedBundleUnits(bundle_ ? bundle_->units() : wantedUnits_); }

  using Alerts = std::vector<TKVx_RoutingAlert::Ptr>;
  /// The clips of the tree in order, one media alert each. A required part without a clip turns its composite into one
  /// suppressed alert; a distance in other units than the bundle's has no clip, and without a bundle no leaf has one.
  Alerts alertsForCannedSpokenMessage(const TKVx_CannedSpokenMessage::Ptr& message) const;

  /// Keeps nothing from one message to the next.
  void reset() override {}

 private:
  Alerts alertsForComposite(const TKVx_CannedSpokenCompositeMessage& composite) const;

  const TKVx_XEJCAudioSessionManager::Ptr audioSessionManager_;
  const TKVx_CannedVoiceBundleService::Ptr service_;
  const std::shared_ptr<TKVDUserDefaults> userDefaults_;
  XEJDistanceUnit wantedUnits_ = XEJDistanceUnit::kAutomatic;
  TKVx_CannedVoiceBundle::Ptr bundle_;
  Observation languageObservation_;
};

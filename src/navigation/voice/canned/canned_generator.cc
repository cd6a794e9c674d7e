#include "navigation/voice/canned/canned_generator.h"

#include "navigation/voice/alerts/composite_alert.h"
#include "navigation/voice/alerts/media_alert.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"

TKVx_CannedRoutingAlertGenerator::TKVx_CannedRoutingAlertGenerator(
    TKVx_XEJCAudioSessionManager::Ptr audioSessionManager, TKVx_CannedVoiceBundleService::Ptr cannedVoiceBundleService,
    std::shared_ptr<TKVDUserDefaults> userDefaults)
    : audioSessionManager_(std::move(audioSessionManager)),
      service_(std::move(cannedVoiceBundleService)),
      userDefaults_(std::move(userDefaults)),
      languageObservation_(foundation::NotificationCenter::defaultCenter().observe(
          TKVx_kGuidanceLanguageChangedNotification, [this](const auto&) { reloadDefaultVoiceBundle(); })) {}

void TKVx_CannedRoutingAlertGenerator::setCannedBundleUnits(XEJDistanceUnit units) {
  wantedUnits_ = units;
  bundle_ = service_ ? service_->voiceBundleForDistanceUnit(units) : nullptr;
}

TKVx_RoutingAlert::Ptr TKVx_CannedRoutingAlertGenerator::alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) {
  if (!message || !message->cannedMessage) return nullptr;
  // One that could not be opened is asked for again, so that a bundle fetched since takes its place.
  if (!bundle_ || bundle_->hasFailed()) reloadDefaultVoiceBundle();
  if (!bundle_ || !bundle_->isLoaded()) return nullptr;
  Alerts alerts = alertsForCannedSpokenMessage(message->cannedMessage);
  if (alerts.empty()) return nullptr;
  return std::make_shared<TKVx_CompositeRoutingAlert>(audioSessionManager_, std::move(alerts));
}

auto TKVx_CannedRoutingAlertGenerator::alertsForCannedSpokenMessage(const TKVx_CannedSpokenMessage::Ptr& message) const
    -> Alerts {
  if (!message) return {};
  if (const auto* composite = message->as<TKVx_CannedSpokenCompositeMessage>()) return alertsForComposite(*composite);
  if (const auto* optional = message->as<TKVx_CannedSpokenOptionalMessage>())
    return alertsForCannedSpokenMessage(optional->optionalMessage);
  const auto* distance = message->as<TKVx_CannedSpokenDistanceMessage>();
  if (distance && distance->units != cannedBundleUnits()) return {};
  if (!bundle_) return {};

  const auto file = bundle_->messageDataForCannedMessage(*message).filePathURL;
  if (!file || !foundation::IsFile(*file)) return {};
  return {TKVx_MediaRoutingAlert::alertForFileURL(*file, audioSessionManager_, userDefaults_)};
}

auto TKVx_CannedRoutingAlertGenerator::alertsForComposite(const TKVx_CannedSpokenCompositeMessage& composite) const
    -> Alerts {
  Alerts alerts;
  for (const auto& child : composite.messages) {
    const Alerts part = alertsForCannedSpokenMessage(child);
    const bool isOptional = child && child->as<TKVx_CannedSpokenOptionalMessage>();
    if (part.empty() && !isOptional) return {std::make_shared<TKVx_SuppressedRoutingAlert>()};
    alerts.insert(alerts.end(), part.begin(), part.end());
  }
  return alerts;
}

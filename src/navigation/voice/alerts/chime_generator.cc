#include "navigation/voice/alerts/chime_generator.h"

#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/voice/alerts/media_alert.h"

namespace {

std::optional<std::string> ChimeURL(const std::string& name) {
  const auto& bundle = TKVDResources::shared().bundle();
  if (!bundle || !bundle->resource(name, "mp3")) return std::nullopt;
  return std::string(kAudioResourceScheme) + bundle->name() + "/" + name + ".mp3";
}

std::optional<std::string> ChimeURLForEvent(const TKVDGuidanceEvent::Ptr& event) {
  if (event && event->eventType == TKVDGuidanceEventType::kAct) return TKVNActGuidanceEventChimeURL();
  if (event && event->eventType == TKVDGuidanceEventType::kPrepare) return TKVNPrepareGuidanceEventChimeURL();
  return std::nullopt;
}

std::optional<std::string> ChimeURLForType(SpeechMessageType type) {
  switch (type) {
    case SpeechMessageType::kError:
      return TKVNErrorGuidanceEventChimeURL();
    case SpeechMessageType::kAct:
      return TKVNActGuidanceEventChimeURL();
    case SpeechMessageType::kPrepare:
      return TKVNPrepareGuidanceEventChimeURL();
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> TKVNPrepareGuidanceEventChimeURL() { return ChimeURL("da_prepare"); }
std::optional<std::string> TKVNActGuidanceEventChimeURL() { return ChimeURL("da_act"); }
std::optional<std::string> TKVNErrorGuidanceEventChimeURL() { return ChimeURL("da_error"); }

TKVx_RoutingAlert::Ptr TKVx_ChimeRoutingAlertGenerator::alertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message) {
  if (!message) return nullptr;
  std::optional<std::string> url = ChimeURLForEvent(message->guidanceEvent);
  if (!url) url = ChimeURLForType(message->type);
  return url ? TKVx_MediaRoutingAlert::alertForFileURL(*url, audioSessionManager_, userDefaults_) : nullptr;
}

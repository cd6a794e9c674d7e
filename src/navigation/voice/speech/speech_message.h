#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "map_framework/geometry/coordinate.h"
#include "navigation/directions/model/steps/guidance_event.h"
#include "navigation/voice/speech/canned_message.h"

/// To be posted by whoever changes the voice-guidance language.
inline constexpr char TKVx_kGuidanceLanguageChangedNotification[] = "kGuidanceLanguageChangedNotification";

/// Where and whether speech may be synthesised.
struct TKVx_TTSConfiguration {
  /// A template with $TEXT, $LOCALE, $LAT_E7 and $LONG_E7.
  std::string networkSynthesisURLString = {};
  std::string locale = {};
  TKVCoordinate coordinate = {};
  bool networkSynthesisEnabled = false;
  bool isEyeFreeWalkingModeEnabled = false;
};

/// A text to speak, with what the server supplied to help voice it.
struct TKVx_StructuredSpokenText {
  static TKVx_StructuredSpokenText spokenTextWithText(std::string text,
                                                      std::optional<std::string> opaqueNLGData = std::nullopt) {
    return {std::move(text), std::move(opaqueNLGData)};
  }

  std::string text;
  /// From the directions response, passed through untouched.
  std::optional<std::string> opaqueNLGData = std::nullopt;

  bool operator==(const TKVx_StructuredSpokenText&) const = default;
};

/// What a spoken message is for; among other things it picks the chime played before it.
enum class SpeechMessageType : int32_t {
  // The first four are those of the guidance events.
  kPrepare = 0,
  kAct = 1,
  kSuccess = 2,
  kNote = 3,
  kError = 4,
  kDistancePrefix = 5,
  kContinue = 6,
  kAudioSettingChanged = 8,
  kNavigationPrompt = 9,
  kOtherEvent = 10,
  kDistanceRanged = 11,
  kText = 12,
};

/// One utterance, as a text for network speech and as a tree of recorded clips.
class TKVx_SpeechMessage {
 public:
  using Ptr = std::shared_ptr<const TKVx_SpeechMessage>;
  using Configuration = std::optional<TKVx_TTSConfiguration>;

  /// Null when the event has nothing to say. A negative distance is unknown.
  static Ptr speechMessageForEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep, XEJDistanceUnit units,
                                   const Configuration& configuration);
  static Ptr speechMessageForText(TKVx_StructuredSpokenText text, const Configuration& configuration);
  static Ptr speechMessageForNavigationPrompt(TKVx_StructuredSpokenText text, const Configuration& configuration);
  static Ptr speechMessageForAudioSettingChangedWithTTSConfiguration(const Configuration& configuration);
  static Ptr speechMessageWithEvent(const TKVDGuidanceEvent::Ptr& event, SpeechMessageType type,
                                    TKVx_StructuredSpokenText text, TKVx_CannedSpokenMessage::Ptr cannedMessage,
                                    const Configuration& configuration);
  /// Of the event's type, or of "other event" for a type past the four known.
  static Ptr speechMessageForEvent(const TKVDGuidanceEvent::Ptr& event, TKVx_StructuredSpokenText text,
                                   TKVx_CannedSpokenMessage::Ptr cannedMessage, const Configuration& configuration);

  // The parts of which event messages are made; each is null when there is nothing to say.
  /// The override or notice, else how far to continue after a maneuver, else the step's instruction (in the future
  /// tense when it prepares).
  static Ptr baseMessageForEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep, XEJDistanceUnit units,
                                 const Configuration& configuration);
  /// The destination's side, or the step's instruction with each name as it is pronounced.
  static Ptr stepMessageForEvent(const TKVDGuidanceEvent::Ptr& event, bool futureTense,
                                 const Configuration& configuration);
  /// "In 300 meters, turn left", of the base's event.
  static Ptr distanceMessage(const Ptr& prefix, const Ptr& base, const Configuration& configuration);

  /// Whether events speak the server's wording for their distance, rather than one composed here. Process-wide.
  static bool useGuidanceWithDistance();
  static void setUseGuidanceWithDistance(bool use);

  /// Such messages are still spoken when guidance is muted down to alerts.
  bool isTrafficAlert() const {
    return type == SpeechMessageType::kAudioSettingChanged || type == SpeechMessageType::kNavigationPrompt;
  }

  /// By what is said and for which event, so that a message built again finds the clip fetched for it.
  bool operator==(const TKVx_SpeechMessage& other) const {
    return type == other.type && guidanceEvent == other.guidanceEvent && spokenText == other.spokenText;
  }
  template <typename Hash>
  friend Hash AbslHashValue(Hash hash, const TKVx_SpeechMessage& message) {
    return Hash::combine(std::move(hash), message.type, message.guidanceEvent.get(), message.spokenText.text);
  }

  SpeechMessageType type;
  TKVDGuidanceEvent::Ptr guidanceEvent;
  /// The event's step, kept because a message can outlive its trip.
  std::shared_ptr<const TKVDStep> step;
  TKVx_StructuredSpokenText spokenText;
  TKVx_CannedSpokenMessage::Ptr cannedMessage;
  Configuration ttsConfiguration;
};

#include "navigation/voice/speech/speech_message.h"

#include <atomic>

#include <absl/strings/ascii.h>
#include <absl/strings/str_replace.h>

#include "map_framework/messages/step.pb.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/model/steps/step.h"
#include "navigation/voice/speech/distance_formatter.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

using namespace directions_strings;
using Canned = TKVx_CannedSpokenMessage;
using EventType = TKVDGuidanceEventType;
using Formatter = TKVx_SpeechMessageDistanceFormatter;
using Message = TKVx_SpeechMessage;

std::atomic<bool> guidanceWithDistance = false;

/// A message in the making. Without a type of its own it takes its event's.
struct Phrase {
  TKVx_StructuredSpokenText spoken;
  Canned::Ptr canned;
  std::optional<SpeechMessageType> type = std::nullopt;
};

SpeechMessageType TypeOf(const TKVDGuidanceEvent& event) {
  const bool isKnown = event.eventType >= EventType::kPrepare && event.eventType <= EventType::kNote;
  return isKnown ? static_cast<SpeechMessageType>(event.eventType) : SpeechMessageType::kOtherEvent;
}

/// The instruction, with each name as it is pronounced.
std::string SpokenTextForStepText(const TKVDStep& step) {
  std::string spoken;
  for (const NSAttributedString::Run& run : step.text().runs()) {
    const TKVDStepCue::Ptr cue = step.cueAt(run.range.location);
    const bool replaces = cue && !cue->spokenName().empty();
    if (cue && !replaces) TKVReportErrorInternal("Bad spokenName for " + cue->description());
    spoken += replaces ? cue->spokenName() : step.text().string().substr(run.range.location, run.range.length);
  }
  return spoken;
}

/// A sentence spoken after a comma, as in "In 300 meters, turn left": its first word loses its capital, unless the
/// word is written in capitals throughout, like "A1" or "I-95".
std::string AsClause(std::string sentence) {
  if (sentence.size() >= 2 && absl::ascii_isupper(sentence[0]) && absl::ascii_islower(sentence[1]))
    sentence[0] = absl::ascii_tolower(sentence[0]);
  return sentence;
}

Phrase DestinationPhrase(TKVDSide side, bool futureTense) {
  using enum CannedPredefinitionType;
  const auto phrase = [](ID text, CannedPredefinitionType clip) {
    return Phrase{{TKVDLocalizedString(text)}, Canned::predefinedMessageOfType(clip)};
  };
  if (side == TKVDSide::kLeft) {
    return futureTense ? phrase(kDaDestinationWillBeOnTheLeft, kDestinationWillBeOnLeft)
                       : phrase(kDaDestinationOnTheLeft, kDestinationOnLeft);
  }
  if (side == TKVDSide::kRight) {
    return futureTense ? phrase(kDaDestinationWillBeOnTheRight, kDestinationWillBeOnRight)
                       : phrase(kDaDestinationOnTheRight, kDestinationOnRight);
  }
  return futureTense ? phrase(kDaYouWillReachDestination, kWillArrive) : phrase(kDaDestinationReached, kArrived);
}

std::optional<Phrase> InstructionPhrase(std::string text, const TKVDGuidanceEvent& event) {
  if (text.empty()) return std::nullopt;
  return Phrase{{std::move(text)}, Canned::stepMessageForId(event.cannedMessageID)};
}

std::optional<Phrase> StepPhrase(const TKVDGuidanceEvent& event, bool futureTense) {
  const TKVDStep::Ptr step = event.step();
  if (step && step->maneuverType == TKVDManeuverType::kDestination)
    return DestinationPhrase(step->sideOfRoad, futureTense);
  if (event.spokenText) return InstructionPhrase(*event.spokenText, event);
  return step ? InstructionPhrase(SpokenTextForStepText(*step), event) : std::nullopt;
}

std::optional<Phrase> DistanceRangedPhrase(const TKVDGuidanceEvent& event, int32_t metersToStep,
                                           XEJDistanceUnit units) {
  const TKVx_QELVDSpokenText* wording = event.guidanceSpokenTextForDistanceMeters(metersToStep);
  if (!wording || wording->text().empty()) return std::nullopt;
  Phrase phrase{{wording->text()}, nullptr, SpeechMessageType::kDistanceRanged};
  const int replaced = absl::StrReplaceAll(
      {{"$IN_X_DISTANCE", Formatter::inXDistanceStringForMeters(metersToStep, units)}}, &phrase.spoken.text);
  if (replaced == 0 && wording->has_nlg_data()) phrase.spoken.opaqueNLGData = wording->nlg_data();

  std::vector<Canned::Ptr> clips;
  for (const auto& clip : wording->canned_message()) {
    if (auto leaf = Canned::cannedMessageForId(clip.canned_message_id())) clips.push_back(std::move(leaf));
  }
  if (!clips.empty()) phrase.canned = clips.size() == 1 ? clips.front() : Canned::messageFromMessageArray(clips);
  return phrase;
}

TKVx_SpeechMessage::Ptr MessageOf(const TKVDGuidanceEvent::Ptr& event, std::optional<Phrase> phrase,
                                  const TKVx_SpeechMessage::Configuration& configuration) {
  if (!phrase) return nullptr;
  if (!phrase->type) return Message::speechMessageForEvent(event, phrase->spoken, phrase->canned, configuration);
  return Message::speechMessageWithEvent(event, *phrase->type, std::move(phrase->spoken), std::move(phrase->canned),
                                         configuration);
}

/// The act of `event` followed by that of the next step, when the next comes so soon that both are said at once.
Message::Ptr WithNextStep(Message::Ptr base, const TKVDGuidanceEvent::Ptr& event,
                          const Message::Configuration& configuration) {
  const TKVDGuidanceEvent::Ptr next = event->nextStepActEvent();
  const Message::Ptr future = next ? Message::stepMessageForEvent(next, /*futureTense=*/true, configuration) : nullptr;
  if (!future) return base;
  std::string text = base->spokenText.text;
  if (!event->hasOverrideOrNoticeText()) {
    text = foundation::Format(TKVDLocalizedString(kDaCombinedManeuver), text, AsClause(future->spokenText.text));
  }
  const Canned::Ptr then = Canned::predefinedMessageOfType(CannedPredefinitionType::kThen);
  return Message::speechMessageForEvent(
      event, {std::move(text)},
      Canned::messageFromMessages(
          {base->cannedMessage, Canned::optionalMessageFromMessages({then, future->cannedMessage})}),
      configuration);
}

}  // namespace

Message::Ptr Message::speechMessageForEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                            XEJDistanceUnit units, const Configuration& configuration) {
  if (!event) return nullptr;
  if (guidanceWithDistance) return MessageOf(event, DistanceRangedPhrase(*event, metersToStep, units), configuration);
  const bool prepares = event->eventType == EventType::kPrepare && metersToStep >= 0;
  const bool acts = event->eventType == EventType::kAct;
  if (!prepares && !acts && event->eventType != EventType::kSuccess) return nullptr;
  Ptr base = baseMessageForEvent(event, metersToStep, units, configuration);
  if (base && prepares) {
    return distanceMessage(Formatter::distancePrefixSpeechMessageForEvent(event, metersToStep, units, configuration),
                           base, configuration);
  }
  if (base && acts) return WithNextStep(std::move(base), event, configuration);
  return base;
}

Message::Ptr Message::speechMessageForEvent(const TKVDGuidanceEvent::Ptr& event, TKVx_StructuredSpokenText text,
                                            TKVx_CannedSpokenMessage::Ptr cannedMessage,
                                            const Configuration& configuration) {
  const SpeechMessageType type = event ? TypeOf(*event) : SpeechMessageType::kPrepare;
  return speechMessageWithEvent(event, type, std::move(text), std::move(cannedMessage), configuration);
}

Message::Ptr Message::baseMessageForEvent(const TKVDGuidanceEvent::Ptr& event, int32_t metersToStep,
                                          XEJDistanceUnit units, const Configuration& configuration) {
  if (!event) return nullptr;
  if (event->hasOverrideOrNoticeText())
    return MessageOf(event, InstructionPhrase(event->overrideOrNoticeText().value_or(""), *event), configuration);
  if (event->eventType == EventType::kSuccess) {
    const TKVDStep::Ptr step = event->step();
    const TKVDStep::Ptr next = step ? step->nextStep() : nullptr;
    if (!next) return nullptr;
    const auto meters =
        util::SaturatingCast<int32_t>(static_cast<double>(metersToStep) + next->distanceFromPrevStepMeters);
    return Formatter::continueForSpeechMessageForEvent(event, meters, units, configuration);
  }
  return stepMessageForEvent(event, /*futureTense=*/event->eventType == EventType::kPrepare, configuration);
}

Message::Ptr Message::stepMessageForEvent(const TKVDGuidanceEvent::Ptr& event, bool futureTense,
                                          const Configuration& configuration) {
  return event ? MessageOf(event, StepPhrase(*event, futureTense), configuration) : nullptr;
}

Message::Ptr Message::distanceMessage(const Ptr& prefix, const Ptr& base, const Configuration& configuration) {
  if (!prefix || !base) return base;
  return speechMessageForEvent(base->guidanceEvent,
                               {foundation::Format(TKVDLocalizedString(kDaPrepareEvent), prefix->spokenText.text,
                                                   AsClause(base->spokenText.text))},
                               Canned::messageFromMessages({prefix->cannedMessage, base->cannedMessage}),
                               configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageForText(TKVx_StructuredSpokenText text,
                                                                 const Configuration& configuration) {
  return speechMessageWithEvent(nullptr, SpeechMessageType::kText, std::move(text), nullptr, configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageForNavigationPrompt(TKVx_StructuredSpokenText text,
                                                                             const Configuration& configuration) {
  return speechMessageWithEvent(nullptr, SpeechMessageType::kNavigationPrompt, std::move(text), nullptr, configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageForAudioSettingChangedWithTTSConfiguration(
    const Configuration& configuration) {
  return speechMessageWithEvent(nullptr, SpeechMessageType::kAudioSettingChanged,
                                {TKVDLocalizedString(kDaSpeechAudioSettingChanged)}, nullptr, configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageWithEvent(const TKVDGuidanceEvent::Ptr& event,
                                                                   SpeechMessageType type,
                                                                   TKVx_StructuredSpokenText text,
                                                                   Canned::Ptr cannedMessage,
                                                                   const Configuration& configuration) {
  return std::make_shared<TKVx_SpeechMessage>(TKVx_SpeechMessage{
      type, event, event ? event->step() : nullptr, std::move(text), std::move(cannedMessage), configuration});
}

bool TKVx_SpeechMessage::useGuidanceWithDistance() { return guidanceWithDistance; }
void TKVx_SpeechMessage::setUseGuidanceWithDistance(bool use) { guidanceWithDistance = use; }

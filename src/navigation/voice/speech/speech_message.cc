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

std::optional<Phrase> ContinuePhrase(const TKVDGuidanceEvent& event, int32_t metersToStep, XEJDistanceUnit units) {
  const TKVDStep::Ptr step = event.step();
  const TKVDStep::Ptr next = step ? step->nextStep() : nullptr;
  if (!next) return std::nullopt;
  const auto meters =
      util::SaturatingCast<int32_t>(static_cast<double>(metersToStep) + next->distanceFromPrevStepMeters);
  const TKVDStepCue::Ptr road = step->cueMap().primaryCue();
  return Phrase{{Formatter::continueStringForMeters(meters, units, road ? road->spokenName() : "")},
                Canned::predefinedMessageOfType(CannedPredefinitionType::kGenericContinue),
                SpeechMessageType::kContinue};
}

std::optional<Phrase> BasePhrase(const TKVDGuidanceEvent& event, int32_t metersToStep, XEJDistanceUnit units) {
  if (event.hasOverrideOrNoticeText()) return InstructionPhrase(event.overrideOrNoticeText().value_or(""), event);
  if (event.eventType == EventType::kSuccess) return ContinuePhrase(event, metersToStep, units);
  return StepPhrase(event, /*futureTense=*/event.eventType == EventType::kPrepare);
}

Phrase WithNextStep(Phrase base, const TKVDGuidanceEvent& event) {
  const TKVDGuidanceEvent::Ptr next = event.nextStepActEvent();
  const std::optional<Phrase> future = next ? StepPhrase(*next, /*futureTense=*/true) : std::nullopt;
  if (!future) return base;
  if (!event.hasOverrideOrNoticeText()) {
    base.spoken.text =
        foundation::Format(TKVDLocalizedString(kDaCombinedManeuver), base.spoken.text, AsClause(future->spoken.text));
  }
  const Canned::Ptr then = Canned::predefinedMessageOfType(CannedPredefinitionType::kThen);
  base.canned = Canned::messageFromMessages({base.canned, Canned::optionalMessageFromMessages({then, future->canned})});
  return base;
}

Phrase WithDistance(const Phrase& base, int32_t meters, XEJDistanceUnit units) {
  return {{foundation::Format(TKVDLocalizedString(kDaPrepareEvent),
                              Formatter::inXDistanceStringForMeters(meters, units), AsClause(base.spoken.text))},
          Canned::messageFromMessages({Canned::distanceMessageForMeters(meters, units), base.canned})};
}

std::optional<Phrase> ComposedPhrase(const TKVDGuidanceEvent& event, int32_t metersToStep, XEJDistanceUnit units) {
  const bool prepares = event.eventType == EventType::kPrepare && metersToStep >= 0;
  const bool acts = event.eventType == EventType::kAct;
  if (!prepares && !acts && event.eventType != EventType::kSuccess) return std::nullopt;
  std::optional<Phrase> base = BasePhrase(event, metersToStep, units);
  if (base && prepares) return WithDistance(*base, metersToStep, units);
  if (base && acts) return WithNextStep(*std::move(base), event);
  return base;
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

}  // namespace

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageForEvent(const TKVDGuidanceEvent::Ptr& event,
                                                                  int32_t metersToStep, XEJDistanceUnit units,
                                                                  const Configuration& configuration) {
  if (!event) return nullptr;
  std::optional<Phrase> phrase =
      (guidanceWithDistance ? DistanceRangedPhrase : ComposedPhrase)(*event, metersToStep, units);
  if (!phrase) return nullptr;
  return speechMessageWithEvent(event, phrase->type.value_or(TypeOf(*event)), std::move(phrase->spoken),
                                std::move(phrase->canned), configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageForText(TKVx_StructuredSpokenText text,
                                                                 const Configuration& configuration) {
  return speechMessageWithEvent(nullptr, SpeechMessageType::kText, std::move(text), nullptr, configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageForNavigationPrompt(TKVx_StructuredSpokenText text,
                                                                             const Configuration& configuration) {
  return speechMessageWithEvent(nullptr, SpeechMessageType::kNavigationPrompt, std::move(text), nullptr, configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessage::speechMessageForAudioSettingChanged(const Configuration& configuration) {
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

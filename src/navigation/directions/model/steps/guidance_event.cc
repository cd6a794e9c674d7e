#include "navigation/directions/model/steps/guidance_event.h"

#include <absl/strings/str_format.h>
#include <absl/strings/str_join.h>

#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/message_accessors.h"
#include "navigation/directions/model/steps/step.h"

namespace {

using GuidanceWithDistance = TKVx_QELVDGuidanceEventProto::GuidanceWithDistance;

bool FitsDistance(const GuidanceWithDistance& guidance, int64_t meters) {
  // A range that reaches the maneuver also covers overshooting it.
  const bool farEnough = meters >= guidance.min_distance_meters() || guidance.min_distance_meters() == 0;
  return !guidance.strict_range() && farEnough && meters <= guidance.max_distance_meters();
}

std::string Describe(const GuidanceWithDistance& guidance) {
  std::vector<int32_t> clips;
  for (const auto& clip : guidance.text().canned_message()) clips.push_back(clip.canned_message_id());
  return absl::StrFormat("{text:\"%s\" cannedMessages:[%s] strictRange:%s minDistance:%d maxDistance:%d }",
                         guidance.text().text(), absl::StrJoin(clips, ","), guidance.strict_range() ? "YES" : "NO",
                         guidance.min_distance_meters(), guidance.max_distance_meters());
}

}  // namespace

TKVDGuidanceEvent::Ptr TKVDGuidanceEvent::guidanceEventWithFerrowProto(const TKVx_QELVDGuidanceEventProto& message,
                                                                       int32_t guidanceIndex,
                                                                       std::optional<std::string> spokenText) {
  return create({
      .eventType = tkv_type(message),
      .guidanceIndex = guidanceIndex,
      .relevanceRangeEnd = static_cast<double>(message.relevance_range_end_meters()),
      .minRelevanceSeconds = static_cast<double>(message.min_relevance_seconds()),
      .minRelevanceDistance = static_cast<double>(message.min_relevance_meters()),
      .isNextStepRelevant = message.next_step_relevant(),
      .guidanceWithDistanceArray = ShareMessages(message.guidance_with_distance()),
      .spokenText = std::move(spokenText),
      .overrideText = FieldIfPresent(message.has_text_override(), message.text_override()),
      .cannedMessageID = message.has_canned_message_id() ? message.canned_message_id() : -1,
      .noteIndex = message.has_notice_index() ? message.notice_index() : -1,
  });
}

TKVDGuidanceEvent::Ptr TKVDGuidanceEvent::nextStepActEvent() const {
  const TKVDStep::Ptr owner = step();
  const TKVDStep::Ptr next = isNextStepRelevant && owner ? owner->nextStep() : nullptr;
  return next ? next->actEvent() : nullptr;
}

std::optional<std::string> TKVDGuidanceEvent::noticeText() const {
  const TKVDStep::Ptr owner = step();
  if (!owner || noteIndex < 0 || noteIndex >= std::ssize(owner->notices)) return std::nullopt;
  const std::string& headline = owner->notices[noteIndex]->headline;
  return FieldIfPresent(!headline.empty(), headline);
}

std::string TKVDGuidanceEvent::noticeOrStepText() const { return noticeText().value_or(stepText()); }

std::string TKVDGuidanceEvent::stepText() const {
  const TKVDStep::Ptr owner = step();
  return owner ? owner->text().string() : "";
}

const TKVx_QELVDSpokenText* TKVDGuidanceEvent::guidanceSpokenTextForDistanceMeters(int64_t meters) const {
  for (const auto& guidance : guidanceWithDistanceArray) {
    if (FitsDistance(*guidance, meters)) return &guidance->text();
  }
  return nullptr;
}

std::string TKVDGuidanceEvent::eventTypeAsString() const {
  static constexpr const char* kNames[] = {"PREPARE", "ACT", "SUCCESS", "NOTE"};
  const auto index = static_cast<size_t>(eventType);
  return index < std::size(kNames) ? kNames[index] : "UNKNOWN";
}

std::string TKVDGuidanceEvent::stringValue() const {
  std::vector<std::string> variants;
  for (const auto& guidance : guidanceWithDistanceArray) variants.push_back(Describe(*guidance));
  return absl::StrFormat("end:%.0f length:%.0f duration:%.0f text:%s step:%s type:%s guidanceWithDistance:%s%s ",
                         relevanceRangeEnd, minRelevanceDistance, minRelevanceSeconds, noticeOrStepText(), stepText(),
                         eventTypeAsString(), variants.size() > 1 ? "\n" : "", absl::StrJoin(variants, ", \n"));
}

std::string TKVDGuidanceEvent::description() const {
  return absl::StrFormat("TKVDGuidanceEvent %p: %s\n", this, stringValue());
}

void TKVDGuidanceEvent::fields(foundation::Archive& archive) {
  archive("eventType", eventType);
  archive("guidanceIndex", guidanceIndex);
  archive("relevanceRangeEnd", relevanceRangeEnd);
  archive("minRelevanceSeconds", minRelevanceSeconds);
  archive("minRelevanceDistance", minRelevanceDistance);
  archive("isNextStepRelevant", isNextStepRelevant);
  archive("spokenText", spokenText);
  archive("overrideText", overrideText);
  archive("cannedMessageID", cannedMessageID);
  archive("step", step_);
  ArchiveObjects(archive, "guidanceWithDistanceArray", guidanceWithDistanceArray);
  archive("_noteIndex", noteIndex);
}

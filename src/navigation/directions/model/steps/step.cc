#include "navigation/directions/model/steps/step.h"

#include <algorithm>
#include <numeric>

#include <absl/strings/str_format.h>

#include "map_framework/messages/step.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/steps/step_group.h"
#include "platform/foundation/format.h"
#include "platform/foundation/unicode.h"

namespace {

constexpr int kMaxChainedSteps = 3;

/// The first occurrence of `name` that overlaps none of the ranges taken.
std::optional<TextRange> FindFreeOccurrence(const std::string& text, const std::string& name,
                                            const std::vector<TextRange>& taken) {
  for (size_t start = text.find(name); start != std::string::npos; start = text.find(name, start + name.size())) {
    const TextRange range{start, name.size()};
    const auto overlaps = [&](TextRange other) { return other.location < range.end() && range.location < other.end(); };
    if (std::ranges::none_of(taken, overlaps)) return range;
  }
  return std::nullopt;
}

TKVDStep::Ptr StepAnnouncedWith(const TKVDStep& step) {
  for (const TKVDGuidanceEvent::Ptr& event : step.guidanceEvents) {
    if (const TKVDGuidanceEvent::Ptr act = event->nextStepActEvent()) return act->step();
  }
  return nullptr;
}

TKVDStepValues SyntheticValues(TKVDManeuverType maneuverType, TKVDStepPlacement placement = {}) {
  TKVDStepValues values;
  static_cast<TKVDStepPlacement&>(values) = std::move(placement);
  values.maneuverType = maneuverType;
  values.roundaboutTurnAngle = 0;
  values.namesValidForEntireStep = true;
  return values;
}

}  // namespace

TKVDStep::TKVDStep(TKVDStepValues values)
    : TKVDStepValues(std::move(values)), cueMap_(maneuverType, cues), text_(findCuesInText(instructions, cues)) {}

std::shared_ptr<TKVDStep> TKVDStep::assemble(TKVDStepValues values) {
  std::shared_ptr<TKVDStep> step(new TKVDStep(std::move(values)));
  for (const TKVDGuidanceEvent::Ptr& event : step->guidanceEvents) event->setStep(step);
  return step;
}

TKVDStep::Ptr TKVDStep::syntheticDepartureStepWithText(std::string text) {
  const std::shared_ptr<TKVDStep> step = assemble(SyntheticValues(TKVDManeuverType::kDepart));
  step->setTextWithString(std::move(text));
  return step;
}

TKVDStep::Ptr TKVDStep::syntheticDestinationStep() { return create(SyntheticValues(TKVDManeuverType::kDestination)); }

TKVDStep::Ptr TKVDStep::syntheticTransitGetOffStep(TKVDStepPlacement placement, int32_t guidanceIndex,
                                                   std::string instructions) {
  TKVDStepValues values = SyntheticValues(TKVDManeuverType::kUnknown, std::move(placement));
  values.travelMode = XEJTravelMode::kTransit;
  values.instructions = std::move(instructions);
  values.guidanceEvents = {
      TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kAct, .guidanceIndex = guidanceIndex})};
  return create(std::move(values));
}

NSAttributedString TKVDStep::findCuesInText(const std::string& text, const std::vector<TKVDStepCue::Ptr>& cues) {
  std::vector<size_t> longestFirst(cues.size());
  std::iota(longestFirst.begin(), longestFirst.end(), 0);
  std::ranges::stable_sort(longestFirst, std::greater(),
                           [&](size_t index) { return foundation::UTF16Length(cues[index]->name); });

  NSAttributedString marked(text);
  std::vector<TextRange> taken;
  for (const size_t index : longestFirst) {
    if (cues[index]->name.empty()) break;
    if (const auto range = FindFreeOccurrence(text, cues[index]->name, taken)) {
      marked.addAttributes({.custom = {{kTKVDCueAttribute, std::to_string(index)}}}, *range);
      taken.push_back(*range);
    }
  }
  return marked;
}

TKVDStepCue::Ptr TKVDStep::cueAt(size_t index) const {
  const auto& marks = text_.attributesAt(index).custom;
  const auto mark = marks.find(kTKVDCueAttribute);
  return mark == marks.end() ? nullptr : cues[std::stoul(mark->second)];
}

TKVDStep::Ptr TKVDStep::lastStepInChain(Ptr step) {
  for (int hop = 0; step && hop < kMaxChainedSteps; ++hop) {
    Ptr next = StepAnnouncedWith(*step);
    if (!next) break;
    step = std::move(next);
  }
  return step;
}

TKVDStepCue::Ptr TKVDStep::firstCue(StepCueType type) const {
  const TKVx_CueMap::Cues& found = cueMap_.cuesForCueType(type);
  return found.empty() ? nullptr : found.front();
}

TKVDStepCue::Ptr TKVDStep::transitSignpost() const {
  const TKVx_CueMap::Cues& found = cueMap_.cuesForCueType(StepCueType::kTransitSignpost);
  return found.empty() ? nullptr : found.back();
}

TKVDGuidanceEvent::Ptr TKVDStep::actEvent() const {
  const auto event =
      std::ranges::find(guidanceEvents, TKVDGuidanceEventType::kAct, [](const auto& each) { return each->eventType; });
  return event == guidanceEvents.end() ? nullptr : *event;
}

std::optional<TKVx_SpeedLimitChange> TKVDStep::speedLimitChangeAtEnd() const {
  if (speedLimitChanges.empty()) return std::nullopt;
  return speedLimitChanges.back();
}

std::optional<TKVx_SpeedLimitChange> TKVDStep::speedLimitChangeAtOffset(double meters) const {
  std::optional<TKVx_SpeedLimitChange> inForce;
  for (const TKVx_SpeedLimitChange& change : speedLimitChanges) {
    if (change.offset > meters) break;
    inForce = change;
  }
  return inForce;
}

std::string TKVDStep::stringValue() const {
  std::string plain = text_.string();
  const auto text = plain.empty() ? std::nullopt : std::optional(std::move(plain));  // A step without text has none.
  return foundation::Format("maneuverType:%d turnType:%d turnSide:%d stepNumber:%d text:%@", maneuverType, turnType,
                            turnSide, stepNumber, text);
}

std::string TKVDStep::description() const { return absl::StrFormat("TKVDStep %p: %s", this, stringValue()); }

void TKVDStep::archiveLevel(foundation::Archive& archive) {
  if (!archive.isDecoding()) return archive("_levelID", levelID);
  // Older archives kept the level in its written form.
  foundation::Value stored;
  archive("_levelID", stored);
  if (const auto* text = stored.as<std::string>()) {
    levelID = TKVFeatureIDMakeFromString(*text);
  } else if (!stored.isNull()) {
    archive.decode(stored, levelID);
  }
}

void TKVDStep::fields(foundation::Archive& archive) {
  archive("pointIndex", pointIndex);
  archive("incomingBearing", incomingBearing);
  archive("outgoingBearing", outgoingBearing);
  archive("stepNumber", stepNumber);
  archive("distanceFromPrevStepMeters", distanceFromPrevStepMeters);
  archive("timeFromPrevStepSeconds", timeFromPrevStepSeconds);
  archive("distanceUnits", distanceUnits);
  archive("extensions", extensions);
  archive("travelMode", travelMode);
  archive("maneuverType", maneuverType);
  archive("turnType", turnType);
  archive("turnSide", turnSide);
  archive("drivingSide", drivingSide);
  archive("sideOfRoad", sideOfRoad);
  archive("headingType", headingType);
  archive("roundaboutTurnAngle", roundaboutTurnAngle);
  archive("instructions", instructions);
  archive("namesValidForEntireStep", namesValidForEntireStep);
  archive("buildingLevel", buildingLevel);
  archive("laneGuides", laneGuides);
  archive("speedLimitChanges", speedLimitChanges);
  archive("inspectionViewProto", inspectionViewProto);
  archive("ved", ved);
  archive("stepProto", stepProto);
  archive("cueMap", cueMap_);
  archive("nextStep", nextStep_);
  archive("prevStep", prevStep_);
  archive("parentStepGroup", parentStepGroup_);
  ArchiveObjects(archive, "cues", cues);
  ArchiveObjects(archive, "notices", notices);
  ArchiveObjects(archive, "guidanceEvents", guidanceEvents);
  ArchiveObjects(archive, "navigationPopups", navigationPopups);
  archive("_coordinate", coordinate);

  archiveLevel(archive);
  std::string plainText = text_.string();
  archive("text", plainText);
  if (archive.isDecoding() && archive.ok()) text_ = findCuesInText(plainText, cues);
}

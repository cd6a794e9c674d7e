#include "navigation/directions/model/steps/step_cue.h"

#include <absl/strings/str_format.h>

#include "kits/style/icons/component_icons.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/message_accessors.h"
#include "platform/foundation/format.h"

namespace {

const std::string* FirstName(const TKVx_CueMap::Cues& cues) {
  for (const TKVDStepCue::Ptr& cue : cues) {
    if (!cue->name.empty()) return &cue->name;
  }
  return nullptr;
}

}  // namespace

TKVDStepCue::Ptr TKVDStepCue::cueWithType(StepCueType type, std::string name) {
  return std::make_shared<TKVDStepCue>(TKVDStepCue{.type = type, .name = std::move(name)});
}

TKVDStepCue::Ptr TKVDStepCue::cueWithFerrowProto(const TKVx_QELVDDirectionsStepCueProto& message) {
  TKVDStepCue cue{.type = tkv_type(message), .name = message.name(), .pronunciation = message.spoken_name()};
  if (const auto& variants = message.icon().variant(); !variants.empty() && variants[0].has_url()) {
    cue.iconURL = IconDownloadURL(variants[0].url());
    cue.iconText = message.icon_text();
  }
  cue.isExitNumber = cue.type == StepCueType::kExitNumber;
  return std::make_shared<TKVDStepCue>(std::move(cue));
}

std::string TKVDStepCue::stringValue() const {
  return foundation::Format("type:%d name:%@ spokenName: %@ %@", type, name, pronunciation,
                            isExitNumber ? "isExitNumber" : "");
}

std::string TKVDStepCue::description() const { return absl::StrFormat("TKVDStepCue %p: %s", this, stringValue()); }

void TKVDStepCue::fields(foundation::Archive& archive) {
  archive("_type", type);
  archive("_name", name);
  archive("_spokenName", pronunciation);
  archive("_iconUrl", iconURL);
  archive("_iconText", iconText);
  archive("_isExitNumber", isExitNumber);
}

TKVx_CueMap::TKVx_CueMap(TKVDManeuverType maneuverType, const Cues& cues) : maneuverType_(maneuverType) {
  using enum StepCueType;
  for (const TKVDStepCue::Ptr& cue : cues) addCue(cue, cue->type);
  addCues(kToRoadName, direct_);
  addCues(kTowardName, indirect_);
  addCues(kTowardRoadName, indirect_);
  addCues(kFollowRoadName, follow_);
  addCues(kIntersection, intersection_);
  if (maneuverType == TKVDManeuverType::kDestination) {
    if (const Cues& titles = cuesForCueType(kTitle); !titles.empty()) direct_.push_back(titles.front());
    addCues(kAddress, indirect_);
  }
}

TKVDStepCue::Ptr TKVx_CueMap::primaryCue() const { return followCues().empty() ? nullptr : followCues().front(); }

const TKVx_CueMap::Cues& TKVx_CueMap::cuesForCueType(StepCueType type) const {
  static const Cues kNone;
  const auto slot = static_cast<size_t>(type);
  return slot < kTypeCount ? map_[slot] : kNone;
}

TKVx_CueMap::Cues TKVx_CueMap::allCues() const {
  Cues all;
  for (const Cues& cues : map_) all.insert(all.end(), cues.begin(), cues.end());
  return all;
}

std::optional<std::string> TKVx_CueMap::calloutManeuverStringWithIndirectFormatString(std::string_view format) const {
  for (const Cues* cues : {&intersection_, &follow_, &direct_}) {
    if (const std::string* name = FirstName(*cues)) return *name;
  }
  if (const std::string* name = FirstName(indirect_)) return foundation::Format(format, *name);
  return std::nullopt;
}

void TKVx_CueMap::addCue(TKVDStepCue::Ptr cue, StepCueType type) {
  if (const auto slot = static_cast<size_t>(type); slot < kTypeCount) map_[slot].push_back(std::move(cue));
}

void TKVx_CueMap::addDirectCue(TKVDStepCue::Ptr cue) {
  direct_.push_back(cue);
  addCue(std::move(cue), StepCueType::kToRoadName);
}

void TKVx_CueMap::addCues(StepCueType type, Cues& list) const {
  const Cues& cues = cuesForCueType(type);
  list.insert(list.end(), cues.begin(), cues.end());
}

std::string TKVx_CueMap::description() const {
  std::string counts;
  for (size_t slot = 0; slot < kTypeCount; ++slot) absl::StrAppendFormat(&counts, "%u:%u ", slot, map_[slot].size());
  return absl::StrFormat("TKVx_CueMap %p: %sdirect:%u indirect:%u follow:%u intersection:%u", this, counts,
                         direct_.size(), indirect_.size(), follow_.size(), intersection_.size());
}

void TKVx_CueMap::fields(foundation::Archive& archive) {
  Cues cues = allCues();
  archive("maneuverType", maneuverType_);
  ArchiveObjects(archive, "allCues", cues);
  if (archive.isDecoding() && archive.ok()) *this = TKVx_CueMap(maneuverType_, cues);
}

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/directions/model/messages.h"
#include "navigation/directions/model/route_types.h"

class TKVx_QELVDDirectionsStepCueProto;

/// The kinds of text a step's instruction can name.
enum class StepCueType : int32_t {
  kToRoadName = 0,      ///< The road turned onto.
  kTowardName = 1,      ///< A place that the signs point to.
  kTowardRoadName = 2,  ///< A road that the signs point to.
  kExitNumber = 3,
  kFollowRoadName = 4,  ///< The road to stay on after the maneuver.
  kFromRoadName = 5,
  kTitle = 6,    ///< Of the destination.
  kAddress = 7,  ///< Of the destination.
  kAtRoadName = 8,
  kIntersection = 9,
  kTransitSignpost = 10,
  kExitName = 11,
  kTransitEntranceName = 12,
  kTransitExitName = 13,
};

/// Something named that the traveller meets at a maneuver. Cues are told apart by identity; a missing text is empty.
struct TKVDStepCue {
  using Ptr = std::shared_ptr<const TKVDStepCue>;

  StepCueType type = StepCueType::kToRoadName;
  std::string name = {};
  /// Given only where the name is not spoken as it is written.
  std::string pronunciation = {};
  /// A road shield or a line's badge, and the text drawn on it.
  std::string iconURL = {};
  std::string iconText = {};
  bool isExitNumber = false;

  static Ptr cueWithType(StepCueType type, std::string name);
  static Ptr cueWithFerrowProto(const TKVx_QELVDDirectionsStepCueProto& message);

  const std::string& spokenName() const { return pronunciation.empty() ? name : pronunciation; }

  std::string stringValue() const;
  std::string description() const;
  void fields(foundation::Archive& archive);
};

/// The cues of one step by type, and the lists that texts, speech and callouts draw on.
class TKVx_CueMap {
 public:
  using Cues = std::vector<TKVDStepCue::Ptr>;

  TKVx_CueMap() = default;
  /// Cues of unknown types are left out.
  TKVx_CueMap(TKVDManeuverType maneuverType, const Cues& cues);

  /// What the maneuver leads onto.
  const Cues& directCues() const { return direct_; }
  /// What it leads toward.
  const Cues& indirectCues() const { return indirect_; }
  /// What to follow afterwards; without such cues, the direct ones.
  const Cues& followCues() const { return follow_.empty() ? direct_ : follow_; }
  const Cues& intersectionCues() const { return intersection_; }
  /// The first of `followCues`, or null.
  TKVDStepCue::Ptr primaryCue() const;
  const Cues& cuesForCueType(StepCueType type) const;
  /// Ordered by type.
  Cues allCues() const;

  /// The best name for a callout. An indirect cue is the last resort, and is put into `format` ("toward %@").
  std::optional<std::string> calloutManeuverStringWithIndirectFormatString(std::string_view format) const;

  /// Files a cue under a type without adding it to any list.
  void addCue(TKVDStepCue::Ptr cue, StepCueType type);
  void addDirectCue(TKVDStepCue::Ptr cue);
  void addTransitSignpostCue(TKVDStepCue::Ptr cue) { addCue(std::move(cue), StepCueType::kTransitSignpost); }

  std::string description() const;
  void fields(foundation::Archive& archive);

 private:
  static constexpr size_t kTypeCount = static_cast<size_t>(StepCueType::kTransitExitName) + 1;

  void addCues(StepCueType type, Cues& list) const;

  std::array<Cues, kTypeCount> map_;
  Cues direct_;
  Cues indirect_;
  Cues follow_;
  Cues intersection_;
  TKVDManeuverType maneuverType_ = TKVDManeuverType::kUnknown;
};

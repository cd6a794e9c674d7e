#pragma once

#include <functional>
#include <memory>
#include <set>

#include "kits/tokens/design_system.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/ui/instructions/formatted_instruction.h"
#include "navigation/ui/instructions/instruction_text.h"

class TKVx_IconDictionary;

/// Metres to the maneuver beyond which the driver is told to stay on the road.
inline constexpr double TKVNInstructionFormatterLongDistanceThreshold = 4900;
/// The seconds and metres within which one maneuver follows another closely.
inline constexpr double TKVNInstructionFormatterFollowTurnMaxTimeThreshold = 60;
inline constexpr double TKVNInstructionFormatterFollowTurnMaxDistanceThreshold = 500;

/// How instructions look. Heights are in points.
struct TKVNInstructionFormatterSettings {
  bool disableLongDistanceFormat = false;
  /// Shows the step's own text in place of its cues.
  bool useRawStepText = false;

  UIFont primaryInstructionFont = TKVx_InjectWEFFont()->displayMedium();
  UIFont secondaryInstructionFont = TKVx_InjectWEFFont()->headlineLarge();
  /// For words such as "toward", and for exit numbers.
  UIFont smallInstructionFont = TKVx_InjectWEFFont()->headlineMedium();
  UIColor instructionTextColor = UIColor::whiteColor();

  /// How many cues of the first group may have a line each, and what separates those lines.
  size_t maxLines = 2;
  std::optional<std::string> overriddenNewLineString;

  CGFloat primaryRoadShieldHeight = 36;
  CGFloat secondaryRoadShieldHeight = 28;
  CGFloat roadShieldOutlineWidth = 0;
  UIColor roadShieldOutlineColor;

  CGFloat exitNumberHeight = 30;
  UIColor exitCueBackgroundColor;
  /// Of exit badges; 0 is that of their artwork.
  CGFloat screenScale = 0;

  std::function<std::optional<std::string>(const TKVDWaypoint&)> waypointDisplayNameFormatter;
  /// The picture in the second line of the long-distance form.
  std::function<UIImage(const TKVDStep&)> maneuverImageProvider;
};

/// Turns a step into styled lines of road names, shields and exit badges. Its settings may change between calls. Icon
/// dictionaries may be null. Main thread only.
class TKVNInstructionFormatter : public TKVNInstructionFormatterSettings {
 public:
  using Cues = TKVx_CueMap::Cues;
  /// The names and shields that an instruction shows already.
  using ShownNames = std::set<std::string>;

  /// What the cues of one line are drawn with.
  struct CueStyle {
    TKVDSide turnSide = TKVDSide::kNeither;
    UIFont font = {};
    CGFloat roadShieldHeight = 0;
    const TKVx_IconDictionary* iconDictionary = nullptr;
  };

  explicit TKVNInstructionFormatter(std::shared_ptr<const TKVDUserDefaults> userDefaults);

  /// Takes the step to be the current one.
  TKVNFormattedInstruction instructionsForStep(const TKVDStep& step, const TKVNavGuidanceState& state) const;
  TKVNFormattedInstruction instructionsForStep(const TKVDStep& step, const TKVDTrip::Ptr& route, int64_t pathIndex,
                                               double distanceToStep, bool isCurrentStep,
                                               const TKVx_IconDictionary* iconDictionary) const;

  bool shouldUseLongDistanceFormatForStep(const TKVDStep& step, double distanceToStep, bool isCurrentStep) const;
  /// Empty unless the distance is positive.
  std::string distanceTextForStep(const TKVDStep& step, double distanceToStep) const;
  /// The forms that `instructionsForStep` chooses among. In the long-distance form, a step without a previous road
  /// leaves that road's name out of the first line.
  TKVNFormattedInstruction destinationInstructionForRoute(const TKVDTrip::Ptr& route, int64_t pathIndex,
                                                          const std::string& distanceText) const;
  TKVNFormattedInstruction longDistanceInstructionForStep(const TKVDStep& step, double distanceToStep,
                                                          const TKVx_IconDictionary* iconDictionary) const;
  TKVNFormattedInstruction normalInstructionForStep(const TKVDStep& step, double distanceToStep,
                                                    const TKVx_IconDictionary* iconDictionary) const;

  // Cues.
  NSAttributedString attributedStringForCue(const TKVDStepCue& cue, const CueStyle& style) const;
  /// A line each for up to `lineLimit` cues, else one line for all. Nothing when every cue is left out.
  std::optional<NSAttributedString> attributedStringForCueArray(const Cues& cues, ShownNames& shown,
                                                                TKVNInstructionFormat format, size_t lineLimit,
                                                                const CueStyle& style) const;
  /// The cues that have a name and repeat nothing; they are added to `shown`.
  static Cues stepCuesByRemovingDuplicates(const Cues& cues, ShownNames& shown);

 private:
  std::vector<NSAttributedString> linesOfCues(const TKVDStep& step, const std::vector<Cues>& groups,
                                              const TKVx_IconDictionary* icons) const;

  CueStyle primaryStyle(const TKVDStep& step, const TKVx_IconDictionary* icons) const {
    return {step.turnSide, primaryInstructionFont, primaryRoadShieldHeight, icons};
  }
  CueStyle secondaryStyle(const TKVDStep& step, const TKVx_IconDictionary* icons) const {
    return {step.turnSide, secondaryInstructionFont, secondaryRoadShieldHeight, icons};
  }
  NSAttributedString styled(std::string text, const UIFont& font) const {
    return NSAttributedString(std::move(text), {.font = font, .foregroundColor = instructionTextColor});
  }

  NSAttributedString roadShieldText(const TKVDStepCue& cue, const CueStyle& style) const;
  UIImage roadShieldImage(const std::string& iconURL, const CueStyle& style) const;
  UIImage exitBadgeImage(const std::string& number, TKVDSide turnSide) const;

  std::unique_ptr<TKVDDistanceFormatter> distanceFormatter_;
};

/// Rounds as the header does: to 10 m, from 100 m on to 100 m, and to 50 ft.
std::unique_ptr<TKVDDistanceFormatter> TKVNInstructionDistanceFormatter(
    std::shared_ptr<const TKVDUserDefaults> userDefaults);

/// Whether the step has lanes and guidance has come as far as preparing for it. The state may be null.
bool TKVNShouldShowLaneGuidanceForStep(const TKVDStep& step, const TKVNavGuidanceState* state);

/// Whether the current maneuver is near and another follows it closely.
bool TKVNShouldShowNextStepForNavGuidanceState(const TKVNavGuidanceState& state);

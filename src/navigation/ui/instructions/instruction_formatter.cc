#include "navigation/ui/instructions/instruction_formatter.h"

#include <algorithm>

#include "map_framework/appearance/text.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/service/response.h"
#include "navigation/guidance/route_helpers.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

using Cues = TKVNInstructionFormatter::Cues;

/// Where the maneuver is, what it leads onto and what it leads toward, as far as the step says.
std::vector<Cues> CueGroups(const TKVDStep& step) {
  Cues direct = step.cueMap().directCues();
  if (const auto exit = step.exitNumber()) direct.insert(direct.begin(), exit);
  std::vector<Cues> groups = {step.cueMap().intersectionCues(), std::move(direct), step.cueMap().indirectCues()};
  std::erase(groups, Cues());
  return groups;
}

TKVNInstructionFormat FirstLineFormat(const TKVDStepCue& firstCue) {
  const bool isIndirect = firstCue.type == StepCueType::kTowardName || firstCue.type == StepCueType::kTowardRoadName;
  return isIndirect ? TKVNInstructionFormatToward : TKVNInstructionFormatNone;
}

TKVNInstructionFormat SecondLineFormat(const TKVDStep& step, const Cues& group) {
  const bool followsIntersection = !step.cueMap().intersectionCues().empty();
  const bool isIndirect = group == step.cueMap().indirectCues();
  if (isIndirect && (followsIntersection || step.maneuverType == TKVDManeuverType::kDepart)) {
    return TKVNInstructionFormatToward;
  }
  return followsIntersection ? TKVNInstructionFormatOnto : TKVNInstructionFormatNone;
}

std::string PlainText(const TKVDStep& step) {
  if (!step.text().empty()) return step.text().string();
  const auto group = step.parentStepGroup();
  return group && group->stepGroupSummary ? group->stepGroupSummary->instruction : "";
}

/// A shield is the quickest to recognise, then an exit number, then a name. May be null.
TKVDStepCue::Ptr NextRoadCue(const TKVDStep& step) {
  const auto road = step.cueMap().primaryCue();
  return step.exitNumber() && (!road || road->iconURL.empty()) ? step.exitNumber() : road;
}

}  // namespace

TKVNInstructionFormatter::TKVNInstructionFormatter(std::shared_ptr<const TKVDUserDefaults> userDefaults)
    : distanceFormatter_(TKVNInstructionDistanceFormatter(std::move(userDefaults))) {}

TKVNFormattedInstruction TKVNInstructionFormatter::instructionsForStep(const TKVDStep& step,
                                                                       const TKVNavGuidanceState& state) const {
  const auto& routes = state.routeState();
  const auto& response = state.directionsResponse();
  return instructionsForStep(step, state.currentRoute(), routes ? routes->selectedPathIndexOfSelectedRoute() : 0,
                             state.metersToNextStep(), /*isCurrentStep=*/true,
                             response ? response->iconDictionary.get() : nullptr);
}

TKVNFormattedInstruction TKVNInstructionFormatter::instructionsForStep(
    const TKVDStep& step, const TKVDTrip::Ptr& route, int64_t pathIndex, double distanceToStep, bool isCurrentStep,
    const TKVx_IconDictionary* iconDictionary) const {
  if (step.maneuverType == TKVDManeuverType::kDestination) {
    return destinationInstructionForRoute(route, pathIndex, distanceTextForStep(step, distanceToStep));
  }
  return shouldUseLongDistanceFormatForStep(step, distanceToStep, isCurrentStep)
             ? longDistanceInstructionForStep(step, distanceToStep, iconDictionary)
             : normalInstructionForStep(step, distanceToStep, iconDictionary);
}

bool TKVNInstructionFormatter::shouldUseLongDistanceFormatForStep(const TKVDStep& step, double distanceToStep,
                                                                  bool isCurrentStep) const {
  const auto previous = step.prevStep();
  return !disableLongDistanceFormat && isCurrentStep && previous && previous->cueMap().primaryCue() &&
         previous->namesValidForEntireStep && distanceToStep > TKVNInstructionFormatterLongDistanceThreshold;
}

std::string TKVNInstructionFormatter::distanceTextForStep(const TKVDStep& step, double distanceToStep) const {
  if (!(distanceToStep > 0)) return "";
  return distanceFormatter_->stringFromMeters(util::SaturatingCast<int32_t>(distanceToStep), step.distanceUnits,
                                              /*abbreviate=*/true, /*compress=*/true);
}

TKVNFormattedInstruction TKVNInstructionFormatter::destinationInstructionForRoute(
    const TKVDTrip::Ptr& route, int64_t pathIndex, const std::string& distanceText) const {
  std::string name;
  if (const auto waypoint = TKVNDestinationWaypointToDisplay(route, pathIndex)) {
    const auto chosen = waypointDisplayNameFormatter ? waypointDisplayNameFormatter(*waypoint) : std::nullopt;
    name = chosen.value_or(waypoint->title.value_or(waypoint->singleLineAddress.value_or("")));
  }
  const std::string format = TKVDLocalizedString(directions_strings::kDistanceToDestinationFormat);
  return {.instructions = {styled(name, primaryInstructionFont)},
          .accessibilityLabel = distanceText.empty() ? name : foundation::Format(format, distanceText)};
}

TKVNFormattedInstruction TKVNInstructionFormatter::longDistanceInstructionForStep(
    const TKVDStep& step, double distanceToStep, const TKVx_IconDictionary* icons) const {
  const std::string distanceText = distanceTextForStep(step, distanceToStep);
  const auto previousRoad = step.prevStep() ? step.prevStep()->cueMap().primaryCue() : nullptr;
  NSAttributedString stayOn =
      previousRoad ? attributedStringForCue(*previousRoad, primaryStyle(step, icons)) : NSAttributedString();
  ApplyFormatToString(TKVNInstructionFormatStayOn, stayOn, primaryInstructionFont, instructionTextColor);

  const UIImage maneuver = maneuverImageProvider ? maneuverImageProvider(step) : UIImage();
  const CGFloat side = secondaryInstructionFont.lineHeight();
  const TKVDStepCue::Ptr nextRoad = NextRoadCue(step);
  NSAttributedString ahead = FillInstructionTemplate(
      TKVDLocalizedString(directions_strings::kNavigationDistanceToNextStepFormat),
      {.font = smallInstructionFont, .foregroundColor = instructionTextColor},
      {styled(distanceText, secondaryInstructionFont),
       maneuver ? AttributedStringForImageWithSize(maneuver, {side, side}) : NSAttributedString(),
       nextRoad ? attributedStringForCue(*nextRoad, secondaryStyle(step, icons)) : NSAttributedString()});

  std::vector<NSAttributedString> lines = {std::move(stayOn), std::move(ahead)};
  for (NSAttributedString& line : lines) {
    AlignImageVerticalOffsetsInString(line);
    TrimLeadingWhitespaceInString(line);
  }
  return {
      .instructions = std::move(lines),
      .accessibilityLabel = TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings({step.text().string(), distanceText}),
      .usesLongDistanceFormat = true};
}

TKVNFormattedInstruction TKVNInstructionFormatter::normalInstructionForStep(const TKVDStep& step, double distanceToStep,
                                                                            const TKVx_IconDictionary* icons) const {
  const std::string distanceText = distanceTextForStep(step, distanceToStep);
  const std::string text = PlainText(step);
  const std::vector<Cues> groups = useRawStepText ? std::vector<Cues>() : CueGroups(step);
  return {.instructions =
              groups.empty() ? std::vector{styled(text, primaryInstructionFont)} : linesOfCues(step, groups, icons),
          .accessibilityLabel = TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings({text, distanceText})};
}

std::vector<NSAttributedString> TKVNInstructionFormatter::linesOfCues(const TKVDStep& step,
                                                                      const std::vector<Cues>& groups,
                                                                      const TKVx_IconDictionary* icons) const {
  std::vector<NSAttributedString> lines;
  ShownNames shown;
  const auto addLine = [&](const Cues& cues, TKVNInstructionFormat format, size_t lineLimit, const CueStyle& style) {
    if (auto line = attributedStringForCueArray(cues, shown, format, lineLimit, style))
      lines.push_back(*std::move(line));
  };
  const bool hasSecondLine = groups.size() > 1 && step.maneuverType != TKVDManeuverType::kDestination;
  addLine(groups[0], FirstLineFormat(*groups[0].front()), hasSecondLine ? 1 : maxLines, primaryStyle(step, icons));
  if (hasSecondLine) addLine(groups[1], SecondLineFormat(step, groups[1]), 1, secondaryStyle(step, icons));
  return lines;
}

std::unique_ptr<TKVDDistanceFormatter> TKVNInstructionDistanceFormatter(
    std::shared_ptr<const TKVDUserDefaults> userDefaults) {
  auto formatter = std::make_unique<TKVDDistanceFormatter>(std::move(userDefaults));
  OBRDistanceRounding& rounding = formatter->rounding();
  rounding.metersFineRoundingGranularity = 10;
  rounding.metersCoarseRoundingThreshold = 100;
  rounding.metersCoarseRoundingGranularity = 100;
  rounding.feetRoundingGranularity = 50;
  rounding.feetCoarseRoundingThreshold = 528;
  rounding.feetCoarseRoundingGranularity = 5280;
  return formatter;
}

bool TKVNShouldShowLaneGuidanceForStep(const TKVDStep& step, const TKVNavGuidanceState* state) {
  if (step.laneGuides.empty()) return false;
  const auto prepare = std::ranges::find(step.guidanceEvents, TKVDGuidanceEventType::kPrepare,
                                         [](const auto& event) { return event->eventType; });
  return prepare == step.guidanceEvents.end() ||
         (state ? state->currentGuidanceIndex() : 0) >= (*prepare)->guidanceIndex;
}

bool TKVNShouldShowNextStepForNavGuidanceState(const TKVNavGuidanceState& state) {
  const auto next = state.currentStep() ? state.currentStep()->nextStep() : nullptr;
  return next && state.metersToNextStep() <= TKVNInstructionFormatterFollowTurnMaxDistanceThreshold &&
         (next->timeFromPrevStepSeconds < TKVNInstructionFormatterFollowTurnMaxTimeThreshold ||
          next->distanceFromPrevStepMeters < TKVNInstructionFormatterFollowTurnMaxDistanceThreshold);
}

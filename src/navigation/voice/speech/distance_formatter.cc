#include "navigation/voice/speech/distance_formatter.h"

#include <climits>
#include <cmath>

#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/model/steps/step.h"
#include "platform/foundation/format.h"

namespace {

using namespace directions_strings;
using Rules = TKVx_SpeechMessageDistanceFormatter::Rules;
using Rule = TKVx_SpeechDistanceFormatRule;

constexpr float kKilometer = 1000;
constexpr float kMile = 1609.344f;

/// The lists of one sentence in which a distance stands, for the two units.
struct RuleLists {
  Rules metric;
  Rules imperial;

  const Rules* forUnits(XEJDistanceUnit units) const {
    units = TKVx_XEJConcreteDistanceUnitFromUnit(units);
    if (units == XEJDistanceUnit::kMetric) return &metric;
    if (units == XEJDistanceUnit::kImperial) return &imperial;
    return nullptr;
  }
};

const RuleLists& PrefixRules() {
  static const RuleLists lists{TKVx_SpeechMessageDistanceFormatter::metricRules(
                                   {kDaSpeechInXMeters, kDaSpeechInXKilometers, kDaSpeechInOneAndAHalfKilometers}),
                               TKVx_SpeechMessageDistanceFormatter::imperialRulesArray(
                                   {kDaSpeechInXFeet, kDaSpeechInAQuarterMile, kDaSpeechInAHalfMile,
                                    kDaSpeechInThreeQuartersOfAMile, kDaSpeechInXMiles, kDaSpeechInOneAndAHalfMiles})};
  return lists;
}

const RuleLists& ContinueRules() {
  static const RuleLists lists{
      TKVx_SpeechMessageDistanceFormatter::metricRules(
          {kDaSpeechContinueForXMeters, kDaSpeechContinueForXKilometers, kDaSpeechContinueForOneAndAHalfKilometers}),
      TKVx_SpeechMessageDistanceFormatter::imperialRulesArray(
          {kDaSpeechContinueForXFeet, kDaSpeechContinueForAQuarterMile, kDaSpeechContinueForAHalfMile,
           kDaSpeechContinueForThreeQuartersOfAMile, kDaSpeechContinueForXMiles,
           kDaSpeechContinueForOneAndAHalfMiles})};
  return lists;
}

const RuleLists& ContinueOnRules() {
  static const RuleLists lists{TKVx_SpeechMessageDistanceFormatter::metricRules(
                                   {kDaSpeechContinueOnRoadForXMeters, kDaSpeechContinueOnRoadForXKilometers,
                                    kDaSpeechContinueOnRoadForOneAndAHalfKilometers}),
                               TKVx_SpeechMessageDistanceFormatter::imperialRulesArray(
                                   {kDaSpeechContinueOnRoadForXFeet, kDaSpeechContinueOnRoadForAQuarterMile,
                                    kDaSpeechContinueOnRoadForAHalfMile, kDaSpeechContinueOnRoadForThreeQuartersOfAMile,
                                    kDaSpeechContinueOnRoadForXMiles, kDaSpeechContinueOnRoadForOneAndAHalfMiles})};
  return lists;
}

}  // namespace

std::string TKVx_SpeechDistanceFormatRule::formatMeters(int32_t meters,
                                                        const std::optional<std::string>& roadName) const {
  const std::string road = roadName.value_or("");
  if (unitSize > 0) {
    const long count = std::lround(static_cast<float>(meters) / unitSize);
    return foundation::Format(TKVDResources::shared().formatStringForID(stringID, static_cast<double>(count)),
                              static_cast<int32_t>(count), road);
  }
  const std::string format = TKVDLocalizedString(static_cast<ID>(stringID));
  return distanceText ? foundation::Format(format, *distanceText, road) : foundation::Format(format, road);
}

Rules TKVx_SpeechMessageDistanceFormatter::metricRules(const std::array<uint32_t, 3>& stringIDs) {
  const auto [meters, kilometers, oneAndAHalf] = stringIDs;
  return {{95, meters, "50"},   {145, meters, "100"},
          {190, meters, "150"}, {280, meters, "200"},
          {370, meters, "300"}, {460, meters, "400"},
          {550, meters, "500"}, {750, meters, "600"},
          {950, meters, "800"}, {1300, kilometers, std::nullopt, kKilometer},
          {1850, oneAndAHalf},  {INT32_MAX, kilometers, std::nullopt, kKilometer}};
}

Rules TKVx_SpeechMessageDistanceFormatter::imperialRulesArray(const std::array<uint32_t, 6>& stringIDs) {
  const auto [feet, quarter, half, threeQuarters, miles, oneAndAHalf] = stringIDs;
  return {{28, feet, "50"},      {44, feet, "100"},
          {57, feet, "150"},     {85, feet, "200"},
          {112, feet, "300"},    {140, feet, "400"},
          {167, feet, "500"},    {225, feet, "600"},
          {289, feet, "800"},    {396, feet, "1000"},
          {724, quarter},        {1126, half},
          {1528, threeQuarters}, {2092, miles, std::nullopt, kMile},
          {2896, oneAndAHalf},   {INT32_MAX, miles, std::nullopt, kMile}};
}

const Rules* TKVx_SpeechMessageDistanceFormatter::prefixSpeechFormatRulesForDistanceUnits(XEJDistanceUnit units) {
  return PrefixRules().forUnits(units);
}

const Rules* TKVx_SpeechMessageDistanceFormatter::continueSpeechFormatRulesForDistanceUnits(XEJDistanceUnit units) {
  return ContinueRules().forUnits(units);
}

const Rules* TKVx_SpeechMessageDistanceFormatter::continueOnSpeechFormatRulesForDistanceUnits(XEJDistanceUnit units) {
  return ContinueOnRules().forUnits(units);
}

std::string TKVx_SpeechMessageDistanceFormatter::formattedStringForMeters(int32_t meters,
                                                                          const std::optional<std::string>& roadName,
                                                                          const Rules* formatRules) {
  if (!formatRules) return "";
  for (const Rule& rule : *formatRules) {
    if (rule.isValidForMeters(meters)) return rule.formatMeters(meters, roadName);
  }
  return "";
}

std::string TKVx_SpeechMessageDistanceFormatter::inXDistanceStringForMeters(int32_t meters, XEJDistanceUnit units) {
  return formattedStringForMeters(meters, std::nullopt, prefixSpeechFormatRulesForDistanceUnits(units));
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessageDistanceFormatter::distancePrefixSpeechMessageForEvent(
    const TKVDGuidanceEvent::Ptr& event, int32_t meters, XEJDistanceUnit units,
    const TKVx_SpeechMessage::Configuration& configuration) {
  return TKVx_SpeechMessage::speechMessageWithEvent(
      event, SpeechMessageType::kDistancePrefix, {inXDistanceStringForMeters(meters, units)},
      TKVx_CannedSpokenMessage::distanceMessageForMeters(meters, units), configuration);
}

TKVx_SpeechMessage::Ptr TKVx_SpeechMessageDistanceFormatter::continueForSpeechMessageForEvent(
    const TKVDGuidanceEvent::Ptr& event, int32_t meters, XEJDistanceUnit units,
    const TKVx_SpeechMessage::Configuration& configuration) {
  const TKVDStep::Ptr step = event ? event->step() : nullptr;
  const TKVDStepCue::Ptr cue = step ? step->cueMap().primaryCue() : nullptr;
  std::optional<std::string> road;
  if (cue && !cue->spokenName().empty()) road = cue->spokenName();
  const Rules* rules =
      road ? continueOnSpeechFormatRulesForDistanceUnits(units) : continueSpeechFormatRulesForDistanceUnits(units);
  return TKVx_SpeechMessage::speechMessageWithEvent(
      event, SpeechMessageType::kContinue, {formattedStringForMeters(meters, road, rules)},
      TKVx_CannedSpokenMessage::predefinedMessageOfType(CannedPredefinitionType::kGenericContinue), configuration);
}

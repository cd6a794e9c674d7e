#include "navigation/voice/speech/distance_formatter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

#include "navigation/directions/model/resources/directions_resources.h"
#include "platform/foundation/format.h"

namespace {

using namespace directions_strings;

/// The three sentences in which one kind of distance can stand.
struct Wordings {
  ID prefix;
  ID continueFor;
  ID continueOnRoad;
};

constexpr Wordings kMeters{kDaSpeechInXMeters, kDaSpeechContinueForXMeters, kDaSpeechContinueOnRoadForXMeters};
constexpr Wordings kKilometers{kDaSpeechInXKilometers, kDaSpeechContinueForXKilometers,
                               kDaSpeechContinueOnRoadForXKilometers};
constexpr Wordings kOneAndAHalfKilometers{kDaSpeechInOneAndAHalfKilometers, kDaSpeechContinueForOneAndAHalfKilometers,
                                          kDaSpeechContinueOnRoadForOneAndAHalfKilometers};
constexpr Wordings kFeet{kDaSpeechInXFeet, kDaSpeechContinueForXFeet, kDaSpeechContinueOnRoadForXFeet};
constexpr Wordings kQuarterMile{kDaSpeechInAQuarterMile, kDaSpeechContinueForAQuarterMile,
                                kDaSpeechContinueOnRoadForAQuarterMile};
constexpr Wordings kHalfMile{kDaSpeechInAHalfMile, kDaSpeechContinueForAHalfMile, kDaSpeechContinueOnRoadForAHalfMile};
constexpr Wordings kThreeQuartersOfAMile{kDaSpeechInThreeQuartersOfAMile, kDaSpeechContinueForThreeQuartersOfAMile,
                                         kDaSpeechContinueOnRoadForThreeQuartersOfAMile};
constexpr Wordings kMiles{kDaSpeechInXMiles, kDaSpeechContinueForXMiles, kDaSpeechContinueOnRoadForXMiles};
constexpr Wordings kOneAndAHalfMiles{kDaSpeechInOneAndAHalfMiles, kDaSpeechContinueForOneAndAHalfMiles,
                                     kDaSpeechContinueOnRoadForOneAndAHalfMiles};

/// How to say distances below `maxMeters`: with a fixed number, as a count of whole units, or by the wording alone.
struct Rule {
  int32_t maxMeters;
  Wordings wordings;
  const char* distanceText = nullptr;
  float unitMeters = 0;
};

constexpr float kKilometer = 1000;
constexpr float kMile = 1609.344f;

constexpr Rule kMetricRules[] = {
    {95, kMeters, "50"},
    {145, kMeters, "100"},
    {190, kMeters, "150"},
    {280, kMeters, "200"},
    {370, kMeters, "300"},
    {460, kMeters, "400"},
    {550, kMeters, "500"},
    {750, kMeters, "600"},
    {950, kMeters, "800"},
    {1300, kKilometers, nullptr, kKilometer},
    {1850, kOneAndAHalfKilometers},
    {INT32_MAX, kKilometers, nullptr, kKilometer},
};

constexpr Rule kImperialRules[] = {
    {28, kFeet, "50"},
    {44, kFeet, "100"},
    {57, kFeet, "150"},
    {85, kFeet, "200"},
    {112, kFeet, "300"},
    {140, kFeet, "400"},
    {167, kFeet, "500"},
    {225, kFeet, "600"},
    {289, kFeet, "800"},
    {396, kFeet, "1000"},
    {724, kQuarterMile},
    {1126, kHalfMile},
    {1528, kThreeQuartersOfAMile},
    {2092, kMiles, nullptr, kMile},
    {2896, kOneAndAHalfMiles},
    {INT32_MAX, kMiles, nullptr, kMile},
};

std::span<const Rule> RulesFor(XEJDistanceUnit units) {
  units = TKVx_XEJConcreteDistanceUnitFromUnit(units);
  if (units == XEJDistanceUnit::kMetric) return kMetricRules;
  if (units == XEJDistanceUnit::kImperial) return kImperialRules;
  return {};
}

std::string Say(ID Wordings::* sentence, int32_t meters, XEJDistanceUnit units, const std::string& roadName) {
  const std::span<const Rule> rules = RulesFor(units);
  const auto rule = std::ranges::upper_bound(rules, meters, {}, &Rule::maxMeters);
  if (rule == rules.end()) return "";
  const ID id = rule->wordings.*sentence;
  if (rule->unitMeters > 0) {
    const long count = std::lround(static_cast<float>(meters) / rule->unitMeters);
    return foundation::Format(TKVDResources::shared().formatStringForID(id, static_cast<double>(count)), count,
                              roadName);
  }
  const std::string format = TKVDLocalizedString(id);
  return rule->distanceText ? foundation::Format(format, rule->distanceText, roadName)
                            : foundation::Format(format, roadName);
}

}  // namespace

std::string TKVx_SpeechMessageDistanceFormatter::inXDistanceStringForMeters(int32_t meters, XEJDistanceUnit units) {
  return Say(&Wordings::prefix, meters, units, {});
}

std::string TKVx_SpeechMessageDistanceFormatter::continueStringForMeters(int32_t meters, XEJDistanceUnit units,
                                                                         const std::string& roadName) {
  return Say(roadName.empty() ? &Wordings::continueFor : &Wordings::continueOnRoad, meters, units, roadName);
}

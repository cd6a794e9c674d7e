#include "navigation/map/decorations/callout_model.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/format.h"

int16_t TKVDCalloutModel::rank() const {
  constexpr int16_t kHighest = std::numeric_limits<int16_t>::max();
  return values_.title.empty() && values_.subtitle.empty() ? kHighest - 1 : kHighest;
}

uint64_t TKVDCalloutModel::labelingIdentifier() const {
  return HashOfText(std::string("kTKVDCalloutModelCalloutTag")) ^ hash();
}

uint64_t TKVDCalloutModel::hash() const {
  const Values& v = values_;
  return FoldHash(
      v.location.hash(), 37,
      {v.layoutStyle, v.iconStyle, v.titleStyle, v.subtitleStyle, HashOfText(v.title), HashOfText(v.subtitle),
       HashOfText(v.sourceID), v.veType, visibilityRepressed_, HashOfText(v.ved) + 2738});
}

std::string TKVDCalloutModel::description() const {
  const Values& v = values_;
  return foundation::Format(
      "{ location: %@, layoutStyle: %@, iconStyle: %@, titleStyle: %@, subtitleStyle: %@, title: %@, subtitle: %@, "
      "sourceID: %@, veType: %d, visibilityRepressed: %d,ved:%@ }",
      v.location, v.layoutStyle, v.iconStyle, v.titleStyle, v.subtitleStyle, v.title, v.subtitle, v.sourceID, v.veType,
      visibilityRepressed_, v.ved);
}

bool TKVDCalloutModelsSortByStartOffsetMetersComparator(const TKVDCalloutModel::Ptr& a,
                                                        const TKVDCalloutModel::Ptr& b) {
  return std::tie(a->location().startOffsetMeters, a->sourceID()) <
         std::tie(b->location().startOffsetMeters, b->sourceID());
}

std::optional<TKVDTripCalloutModels> TKVDRouteDecorationsMergeAndSortTripDecorationDictionaries(
    const std::vector<TKVDTripCalloutModels>& dictionaries) {
  if (dictionaries.empty()) return std::nullopt;
  TKVDTripCalloutModels merged;
  for (const TKVDTripCalloutModels& dictionary : dictionaries) {
    for (const auto& [tripID, models] : dictionary) std::ranges::copy(models, std::back_inserter(merged[tripID]));
  }
  for (auto& [tripID, models] : merged) {
    std::ranges::stable_sort(models, TKVDCalloutModelsSortByStartOffsetMetersComparator);
  }
  return merged;
}

#include "navigation/directions/model/trips/summary_records.h"

#include "kits/style/icons/component_icons.h"
#include "kits/style/time/durations.h"
#include "map_framework/messages/directions.pb.h"
#include "map_framework/resources/core_resources.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/value_semantics.h"
#include "util/saturating_cast.h"

TKVDDirectionsSummaryTab TKVDDirectionsSummaryTab::withProto(const TKVx_QELVDDirectionsTab& message,
                                                             const TKVx_IconDictionary* iconDictionary) {
  TKVDDirectionsSummaryTab tab{.duration = static_cast<double>(message.duration().seconds()),
                               .disabled = message.disabled(),
                               .travelMode = TKVx_XEJCTravelModeFromFerrowTravelMode(message.id().travel_mode())};
  const auto& variants = message.icon_override().variant();
  if (iconDictionary && !variants.empty() && variants[0].has_url()) {
    tab.iconOverride =
        iconDictionary->iconResourceForIconID(IconDownloadURL(variants[0].url()), TKVx_kIconTypeTransitRegular);
  }
  return tab;
}

std::string TKVDDirectionsSummaryTab::durationText() const {
  if (!displayDuration()) return noDurationText;
  return TKVx_XEJCStringFromDurationSecondsForTravelMode(TKVCoreResources(), util::SaturatingCast<int32_t>(duration),
                                                         travelMode, XEJDurationStyle::kBareMinutes)
      .value_or(noDurationText);
}

void TKVDDirectionsSummaryTab::fields(foundation::Archive& archive) {
  archive("duration", duration);
  archive("disabled", disabled);
  archive("travelMode", travelMode);
  archive("iconOverride", iconOverride);
}

uint64_t TKVDMonetaryCostRange::hash() const {
  const std::hash<double> hashOfAmount;
  return hashOfAmount(amountLow) ^ hashOfAmount(amountHigh) ^ HashOfText(formattedRange) ^ HashOfText(currencyCode);
}

void TKVDMonetaryCostRange::fields(foundation::Archive& archive) {
  archive("amountLow", amountLow);
  archive("amountHigh", amountHigh);
  archive("formattedRange", formattedRange);
  archive("currencyCode", currencyCode);
}

void TKVDPanoramaInfo::fields(foundation::Archive& archive) {
  archive("imageURL", imageURL);
  archive("imageKey", imageKey);
  archive("camera", camera);
  archive("ei", ei);
  archive("ved", ved);
}

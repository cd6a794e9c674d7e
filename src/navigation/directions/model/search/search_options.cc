#include "navigation/directions/model/search/search_options.h"

#include <atomic>
#include <tuple>

#include "kits/style/environment/probes.h"
#include "kits/style/locale/vorbel_locale.h"
#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/archive.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

std::atomic<bool> gDisableLimitedJapanTransitVehicleTypes = false;

/// Calls `visit(key, option)` for each option that is saved.
template <typename Options, typename Visit>
void VisitSavedOptions(Options& options, bool includeTransit, Visit visit) {
  visit("kSavedAvoidFerriesSettingKey", options.avoidFerries);
  visit("kSavedAvoidHighwaysSettingKey", options.avoidHighways);
  visit("kSavedAvoidTollsSettingKey", options.avoidTolls);
  visit("kSavedIncludeEyesFreeWalkingGuidanceSettingKey", options.includeEyesFreeWalkingGuidance);
  visit("kSavedLicensePlateRestrictionSettingKey", options.licensePlateRestriction);
  if (!includeTransit) return;
  visit("kSavedTransitIcFareSettingKey", options.preferIcFare);
  visit("kSavedTransitRouteOptionsSettingKey", options.routeScoring);
  visit("kSavedTransitPreferredModesSettingKey", options.transitVehicleTypeMask);
}

/// The options as equality and the hash see them.
auto Comparable(const TKVDSearchOptions& o) {
  return std::tuple(o.avoidHighways, o.avoidTolls, o.avoidFerries, o.licensePlateRestriction,
                    o.includeTrafficLightNotices, o.includeStopSignNotices, o.includeStepInspection,
                    o.includeEyesFreeWalkingGuidance, o.desireTabDurations, o.walkAsDriveAlternative(),
                    o.travelModeFiltering, o.maxTrips, o.tripOrder, util::SaturatingCast<int32_t>(o.targetDistance),
                    o.precomputedRouteToken, o.time, o.timeAnchoring, o.ignoreAnchoredTime, o.preferIcFare,
                    o.allowCancelledTrips, o.transitVehicleTypeMask, o.routeScoring, o.transitTripAggregation,
                    o.realTimePolicy, o.supportedPartnerAppIDs, o.preferredProviderToken, o.vehicleRerouteToken,
                    o.pickUpStationRerouteToken, o.dropOffStationRerouteToken, o.supportedMultimodalTripTypes,
                    o.requestedMultimodalTripTypes, o.reachabilityDriveArrivalBufferSeconds);
}

HashTerm HashOfOption(const auto& number) { return number; }
HashTerm HashOfOption(const std::optional<std::string>& token) { return HashOfText(token); }
HashTerm HashOfOption(const std::optional<foundation::Date>& date) { return date ? absl::ToUnixSeconds(*date) : 0; }
HashTerm HashOfOption(const std::optional<double>& number) { return std::hash<double>()(number.value_or(0)); }
HashTerm HashOfOption(const std::vector<int32_t>& list) { return list.size(); }

}  // namespace

foundation::Value::Dictionary TKVDSearchOptions::savedOptionsAllowingTransitOptions(bool allowTransitOptions) const {
  foundation::Value::Dictionary saved;
  VisitSavedOptions(*this, allowTransitOptions, [&]<typename T>(const char* key, T option) {
    saved[key] = static_cast<std::conditional_t<std::is_same_v<T, bool>, bool, int64_t>>(option);
  });
  return saved;
}

TKVDSearchOptions TKVDSearchOptions::withSupportedPartnerAppIDs(std::vector<int32_t> supportedPartnerAppIDs,
                                                                const foundation::Value::Dictionary& savedOptionsData,
                                                                std::optional<std::string> preferredRideProviderToken,
                                                                TKVDTravelModeFiltering travelModeFiltering) {
  const TKVDSearchOptions options{.travelModeFiltering = travelModeFiltering,
                                  .supportedPartnerAppIDs = std::move(supportedPartnerAppIDs),
                                  .preferredProviderToken = std::move(preferredRideProviderToken)};
  return options.copyWithSavedOptions(savedOptionsData);
}

TKVDSearchOptions TKVDSearchOptions::copyWithSavedOptions(const foundation::Value::Dictionary& saved) const {
  TKVDSearchOptions copy = *this;
  VisitSavedOptions(copy, /*includeTransit=*/true, [&]<typename T>(const char* key, T& option) {
    const auto entry = saved.find(key);
    if (entry == saved.end()) return;
    option = static_cast<T>(std::is_same_v<T, bool> ? entry->second.toBool() : entry->second.toInteger());
  });
  return copy;
}

TKVDSearchOptions TKVDSearchOptions::copyWithSupportedPartnerApps(std::vector<int32_t> appIDs,
                                                                  std::optional<std::string> providerToken) const {
  TKVDSearchOptions copy = *this;
  copy.supportedPartnerAppIDs = std::move(appIDs);
  copy.preferredProviderToken = std::move(providerToken);
  return copy;
}

bool TKVDSearchOptions::walkAsDriveAlternative() const {
  return allowWalkAsDriveAlternative && !TKVx_XEJIsCarPlayConnected();
}

void TKVDSearchOptions::setTransitVehicleTypeMask(int32_t mask) {
  transitVehicleTypeMask = mask == kTKVDTransitVehicleAny ? mask : mask & ~kTKVDTransitVehicleAny;
}

bool TKVDJapanTransitOptionIsActive() { return TKVx_OBRLocale::vorbelLocale().countryCode() == "jp"; }

bool TKVDSearchOptions::japanTransitOptionIsActive() {
  return !gDisableLimitedJapanTransitVehicleTypes && TKVDJapanTransitOptionIsActive();
}

bool TKVDSearchOptions::disableLimitedJapanTransitVehicleTypes() { return gDisableLimitedJapanTransitVehicleTypes; }

void TKVDSearchOptions::setDisableLimitedJapanTransitVehicleTypes(bool disable) {
  gDisableLimitedJapanTransitVehicleTypes = disable;
}

std::vector<TKVDTransitVehicleType> TKVDSearchOptions::validTransitVehicleTypes() {
  if (japanTransitOptionIsActive()) return {kTKVDTransitVehicleBus, kTKVDTransitVehicleTrain};
  return {kTKVDTransitVehicleBus, kTKVDTransitVehicleSubway, kTKVDTransitVehicleTrain, kTKVDTransitVehicleTram,
          kTKVDTransitVehicleFerry};
}

std::vector<TKVDRouteScoring> TKVDSearchOptions::validRouteScoringValues() {
  using enum TKVDRouteScoring;
  return {kBestRoute, kFewerTransfers, kLessWalking, kWheelchairAccessible, kCheaper};
}

std::string TKVDSearchOptions::description() const {
  return foundation::Format(
      "TKVDSearchOptions(%x) %@ tA %ld iAT %d aF %d aH %d aT %d iEFWG %diSI %diSSN %d iTLN %d lPR %d mT %d pICF %d "
      "rS %d tVTM %d tMF %ld wADA %d tO %d tD %d ",
      hash(), time ? absl::FormatTime(*time, absl::UTCTimeZone()) : "(null)", timeAnchoring, ignoreAnchoredTime,
      avoidFerries, avoidHighways, avoidTolls, includeEyesFreeWalkingGuidance, includeStepInspection,
      includeStopSignNotices, includeTrafficLightNotices, licensePlateRestriction, maxTrips, preferIcFare, routeScoring,
      transitVehicleTypeMask, travelModeFiltering, walkAsDriveAlternative(), tripOrder,
      util::SaturatingCast<int32_t>(targetDistance));
}

uint64_t TKVDSearchOptions::hash() const {
  return std::apply([](const auto&... option) { return FoldHash(0, 37, {HashOfOption(option)...}); },
                    Comparable(*this));
}

bool TKVDSearchOptions::operator==(const TKVDSearchOptions& other) const {
  return Comparable(*this) == Comparable(other);
}

void TKVDSearchOptions::fields(foundation::Archive& archive) {
  // Options are read over those of an empty options message, which ignore the anchored time.
  if (archive.isDecoding() && !archive.contains("ignoreAnchoredTime")) ignoreAnchoredTime = true;
  archive("avoidHighways", avoidHighways);
  archive("avoidTolls", avoidTolls);
  archive("avoidFerries", avoidFerries);
  archive("licensePlateRestriction", licensePlateRestriction);
  archive("includeTrafficLightNotices", includeTrafficLightNotices);
  archive("includeStopSignNotices", includeStopSignNotices);
  archive("includeStepInspection", includeStepInspection);
  archive("includeEyesFreeWalkingGuidance", includeEyesFreeWalkingGuidance);
  archive("desireTabDurations", desireTabDurations);
  archive("walkAsDriveAlternative", allowWalkAsDriveAlternative);
  archive("travelModeFiltering", travelModeFiltering);
  archive("maxTrips", maxTrips);
  archive("tripOrder", tripOrder);
  archive("targetDistance", targetDistance);
  archive("precomputedRouteToken", precomputedRouteToken);
  archive("time", time);
  archive("timeAnchoring", timeAnchoring);
  archive("ignoreAnchoredTime", ignoreAnchoredTime);
  archive("preferIcFare", preferIcFare);
  archive("allowCancelledTrips", allowCancelledTrips);
  archive("transitVehicleTypeMask", transitVehicleTypeMask);
  archive("routeScoring", routeScoring);
  archive("transitTripAggregation", transitTripAggregation);
  archive("realTimePolicy", realTimePolicy);
  archive("supportedPartnerAppIDs", supportedPartnerAppIDs);
  archive("preferredProviderToken", preferredProviderToken);
  archive("vehicleRerouteToken", vehicleRerouteToken);
  archive("pickUpStationRerouteToken", pickUpStationRerouteToken);
  archive("dropOffStationRerouteToken", dropOffStationRerouteToken);
  archive("supportedMultimodalTripTypes", supportedMultimodalTripTypes);
  archive("requestedMultimodalTripTypes", requestedMultimodalTripTypes);
  archive("reachabilityDriveArrivalBufferSeconds", reachabilityDriveArrivalBufferSeconds);
}

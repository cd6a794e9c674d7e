#include "navigation/api/values/routing_options.h"

#include <cmath>

#include <absl/strings/str_cat.h>
#include <absl/strings/str_join.h>

#include "map_framework/services/error_reporter.h"
#include "platform/foundation/exceptions.h"

namespace {
constexpr char kBrazil[] = "BR";
constexpr char kIndonesia[] = "ID";

/// The first distance in whole metres, if it is at least one; logs what it ignores. The options log when they are made
/// and the route fetcher again with each request, each in its own words.
std::optional<double> CheckTargetDistances(const std::vector<double>& distances, const char* fallsThrough) {
  if (distances.size() > 1) {
    TKVLogInternal(
        "Only one target distance is supported at this moment. All elements except the first one will be ignored!");
  }
  if (!distances.empty() && distances.front() >= 1) return std::trunc(distances.front());
  TKVLogInternal(absl::StrCat("The first element in targetDistancesMeters (", absl::StrJoin(distances, ", "),
                              ") is required to be positive to enable Target Distance feature! ", fallsThrough,
                              " to default best for routing strategy."));
  return std::nullopt;
}

}  // namespace

TKVNavigationRoutingOptions TKVNavigationRoutingOptions::withTargetDistancesMeters(std::vector<double> distances) {
  if (!CheckTargetDistances(distances, "Falls-through")) return {};
  return {.routingStrategy = TKVNavigationRoutingStrategy::kTargetDistance,
          .targetDistancesMeters = std::move(distances)};
}

std::optional<double> TKVNavigationRoutingOptions::usableTargetDistanceMeters() const {
  return CheckTargetDistances(targetDistancesMeters, "Fall through");
}

std::optional<TKVNavigationLicensePlateRestriction> TKVNavigationLicensePlateRestriction::create(
    int64_t lastDigit, std::string countryCode) {
  if (lastDigit < 0 || lastDigit > 9 || (countryCode != kBrazil && countryCode != kIndonesia)) return std::nullopt;
  return TKVNavigationLicensePlateRestriction(lastDigit, std::move(countryCode));
}

XEJLicensePlateRestriction TKVNavigationLicensePlateRestriction::licensePlateRestriction() const {
  using enum XEJLicensePlateRestriction;
  if (countryCode_ == kIndonesia) return lastDigit_ % 2 == 0 ? kEvenPlate : kOddPlate;
  // Two digits a day, from 1 and 2 to 9 and 0.
  static constexpr XEJLicensePlateRestriction kDays[] = {kRodizioMonday, kRodizioTuesday, kRodizioWednesday,
                                                         kRodizioThursday, kRodizioFriday};
  return kDays[(lastDigit_ + 9) % 10 / 2];
}

void TKVNavigationRouteAvoidances::setLicensePlateRestriction(
    std::optional<TKVNavigationLicensePlateRestriction> restriction) {
  TKVCheckMainThread();
  licensePlateRestriction_ = std::move(restriction);
}

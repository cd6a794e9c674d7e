#include "navigation/api/values/routing_options.h"

#include <cmath>

#include <absl/strings/str_join.h>

#include "map_framework/services/error_reporter.h"
#include "platform/foundation/exceptions.h"

namespace {
constexpr char kBrazil[] = "BR";
constexpr char kIndonesia[] = "ID";
}  // namespace

TKVNavigationRoutingOptions TKVNavigationRoutingOptions::withTargetDistancesMeters(std::vector<double> distances) {
  const TKVNavigationRoutingOptions options{.routingStrategy = TKVNavigationRoutingStrategy::kTargetDistance,
                                            .targetDistancesMeters = std::move(distances)};
  return options.usableTargetDistanceMeters() ? options : TKVNavigationRoutingOptions();
}

std::optional<double> TKVNavigationRoutingOptions::usableTargetDistanceMeters() const {
  if (targetDistancesMeters.size() > 1) {
    TKVLogInternal(
        "Only one target distance is supported at this moment. All elements except the first one will be ignored!");
  }
  if (!targetDistancesMeters.empty() && targetDistancesMeters.front() >= 1)
    return std::trunc(targetDistancesMeters.front());
  TKVLogInternal("The first element in targetDistancesMeters (" + absl::StrJoin(targetDistancesMeters, ", ") +
                 ") is required to be positive to enable Target Distance feature! Fall through to default best for "
                 "routing strategy.");
  return std::nullopt;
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

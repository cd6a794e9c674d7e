#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/travel/license_plate.h"

/// Which route comes first.
enum class TKVNavigationRoutingStrategy : int64_t { kDefaultBest = 0, kShorter = 1, kTargetDistance = 2 };

/// How many routes are offered beside it.
enum class TKVNavigationAlternateRoutesStrategy : int64_t { kAll = 0, kNone = 1, kOne = 2 };

/// Which routes to ask for. The default asks for the best route and every alternative.
struct TKVNavigationRoutingOptions {
  TKVNavigationRoutingStrategy routingStrategy = TKVNavigationRoutingStrategy::kDefaultBest;
  TKVNavigationAlternateRoutesStrategy alternateRoutesStrategy = TKVNavigationAlternateRoutesStrategy::kAll;
  /// For `kTargetDistance`. Only the first is used.
  std::vector<double> targetDistancesMeters = {};

  /// Asks for the route whose length is closest to the first distance; the default options unless that is positive.
  static TKVNavigationRoutingOptions withTargetDistancesMeters(std::vector<double> distances);

  /// The first distance in whole metres, if it is positive. Logs whatever it has to ignore.
  std::optional<double> usableTargetDistanceMeters() const;

  bool operator==(const TKVNavigationRoutingOptions&) const = default;
};

/// Keeps a route off the roads that a city closes to cars by the last digit of their plate.
class TKVNavigationLicensePlateRestriction {
 public:
  /// Nothing unless the digit is 0 to 9 and the country "BR" or "ID".
  static std::optional<TKVNavigationLicensePlateRestriction> create(int64_t lastDigit, std::string countryCode);

  int64_t lastDigit() const { return lastDigit_; }
  const std::string& countryCode() const { return countryCode_; }
  XEJLicensePlateRestriction licensePlateRestriction() const;

  bool operator==(const TKVNavigationLicensePlateRestriction&) const = default;

 private:
  TKVNavigationLicensePlateRestriction(int64_t lastDigit, std::string countryCode)
      : lastDigit_(lastDigit), countryCode_(std::move(countryCode)) {}

  int64_t lastDigit_;
  std::string countryCode_;
};

/// What the routes of a navigator or a simulator keep away from. A change holds from the next request on.
class TKVNavigationRouteAvoidances {
 public:
  bool avoidsHighways() const { return avoidsHighways_; }
  void setAvoidsHighways(bool avoid) { avoidsHighways_ = avoid; }
  bool avoidsTolls() const { return avoidsTolls_; }
  void setAvoidsTolls(bool avoid) { avoidsTolls_ = avoid; }
  /// On at first.
  bool avoidsFerries() const { return avoidsFerries_; }
  void setAvoidsFerries(bool avoid) { avoidsFerries_ = avoid; }
  const std::optional<TKVNavigationLicensePlateRestriction>& licensePlateRestriction() const {
    return licensePlateRestriction_;
  }
  void setLicensePlateRestriction(std::optional<TKVNavigationLicensePlateRestriction> restriction);

 private:
  bool avoidsHighways_ = false;
  bool avoidsTolls_ = false;
  bool avoidsFerries_ = true;
  std::optional<TKVNavigationLicensePlateRestriction> licensePlateRestriction_;
};

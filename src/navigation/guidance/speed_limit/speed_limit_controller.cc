#include "navigation/guidance/speed_limit/speed_limit_controller.h"

#include <algorithm>
#include <string_view>

#include "navigation/guidance/route_helpers.h"

namespace {

constexpr double kUnknown = TKVNSpeedLimitInfo::kUnknown;

// A speed is estimated from a move of at least this much, unless the driver was already going this fast.
constexpr double kMinEstimateMeters = 2;
constexpr double kMovingMetersPerSecond = 5;
// The older the last measured speed, the less an estimate from it weighs, until it is no use at all.
constexpr int64_t kRecentMillis = 3000;
constexpr int64_t kStaleMillis = 10'000;
constexpr double kRecentWeight = 0.8;
constexpr double kOlderWeight = 0.5;

bool Visits(const TKVDTrip& route, std::string_view country) {
  return std::ranges::count(route.countries, country) > 0;
}

TKVDSpeedUnits FallbackDistanceUnitForRoute(const TKVDTrip& route) {
  if (Visits(route, "US")) return TKVDSpeedUnits::kMilesPerHour;
  const bool metric = Visits(route, "BR") || Visits(route, "AU") || Visits(route, "CA");
  return metric ? TKVDSpeedUnits::kKilometersPerHour : TKVDSpeedUnits::kUnknown;
}

bool IsAccurate(const TKVDLocation& location) { return location.accuracyConfidence >= TKVDAccuracyConfidence::kMedium; }

}  // namespace

std::shared_ptr<TKVNSpeedLimitController> TKVNSpeedLimitController::create(
    std::shared_ptr<TKVNavEventDispatcher> navGuidanceManager,
    std::shared_ptr<GuidanceLocationPipeline> locationPipeline) {
  const std::shared_ptr<TKVNSpeedLimitController> controller(new TKVNSpeedLimitController);
  controller->navGuidanceManager_ = std::move(navGuidanceManager);
  controller->locationPipeline_ = std::move(locationPipeline);
  controller->navGuidanceManager_->addNavigationEventListener(controller);
  if (controller->locationPipeline_) {
    controller->locationObservation_ = controller->locationPipeline_->observeOutput(
        [weak = std::weak_ptr(controller)](const TKVDLocation::Ptr& location) {
          if (const auto self = weak.lock()) self->updateLocation(location);
        });
  }
  return controller;
}

TKVNSpeedLimitController::~TKVNSpeedLimitController() { navGuidanceManager_->removeNavigationEventListener(this); }

void TKVNSpeedLimitController::setEnabled(bool enabled) {
  if (std::exchange(enabled_, enabled) && !enabled) setUnknownSpeedLimit();
}

void TKVNSpeedLimitController::setSpeedingThresholdPercentage(double fraction, TKVNSpeedingType type) {
  if (fraction < 0) fraction = kNotSet;
  if (type == TKVNSpeedingType::kMinor) minor_.percentage = fraction;
  if (type == TKVNSpeedingType::kMajor) major_.percentage = fraction;
}

void TKVNSpeedLimitController::resetPercentageSpeedingThresholds() {
  minor_.percentage = major_.percentage = kNotSet;
  minorSpeedingStartTime_ = std::nullopt;
}

double TKVNSpeedLimitController::speedingThresholdValueForSpeedingType(TKVNSpeedingType type,
                                                                       TKVDSpeedUnits unit) const {
  if (type != TKVNSpeedingType::kMinor && type != TKVNSpeedingType::kMajor) return kNotSet;
  const Threshold& threshold = type == TKVNSpeedingType::kMinor ? minor_ : major_;
  if (unit == TKVDSpeedUnits::kMilesPerHour) return threshold.mph * TKVNMetersPerSecondInUnit(unit);
  if (unit == TKVDSpeedUnits::kKilometersPerHour) return threshold.kph * TKVNMetersPerSecondInUnit(unit);
  return kNotSet;
}

void TKVNSpeedLimitController::navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&,
                                                                      const TKVNavGuidanceState::Ptr& state) {
  const TKVDTrip::Ptr route = state->currentRoute();
  const TKVPolyline2D::Ptr polyline = route ? route->polyline : nullptr;
  if (std::exchange(followedPolyline_, polyline) != polyline) speedLimitChangeByTheEndOfLastStep_ = std::nullopt;
  if (const auto limit = enabled_ ? limitInForce(*state) : std::nullopt) {
    setSpeedLimit(limit->speedLimit, limit->displayUnits, route);
  } else {
    setUnknownSpeedLimit();
  }
}

std::optional<TKVx_SpeedLimitChange> TKVNSpeedLimitController::limitInForce(const TKVNavGuidanceState& state) {
  // The road being driven is that of the last maneuver passed.
  const TKVDStep::Ptr next = state.currentStep();
  const TKVDStep::Ptr road = next ? next->prevStep() : nullptr;
  if (!road || !TKVNIsDrivingTravelMode(road->travelMode) || !state.isOnRoute()) return std::nullopt;
  if (const TKVDStep::Ptr before = road->prevStep(); before && !before->speedLimitChanges.empty()) {
    speedLimitChangeByTheEndOfLastStep_ = before->speedLimitChangeAtEnd();
  }
  const auto change = road->speedLimitChangeAtOffset(next->distanceFromPrevStepMeters - state.metersToNextStep());
  return change ? change : speedLimitChangeByTheEndOfLastStep_;
}

void TKVNSpeedLimitController::endRoute() {
  speedLimitChangeByTheEndOfLastStep_ = std::nullopt;
  followedPolyline_ = nullptr;
  setUnknownSpeedLimit();
}

void TKVNSpeedLimitController::setSpeedLimit(double limit, TKVDSpeedUnits unit, TKVDTrip::Ptr route) {
  if (limit <= 0) limit = kUnknown;
  if (limit == speedLimit_ && unit == distanceUnit_ && route == route_) return;
  speedLimit_ = limit;
  distanceUnit_ = unit;
  route_ = std::move(route);
  notifyListeners();
}

void TKVNSpeedLimitController::notifyListeners() {
  const std::optional<TKVNSpeedLimitInfo> info = speedLimitInfo();
  listeners_.notify(&TKVNSpeedLimitEventListener::speedLimitControllerDidUpdateSpeedLimitInfo, *this, info);
}

void TKVNSpeedLimitController::updateLocation(const TKVDLocation::Ptr& location) {
  if (location->speed > 0) {
    speed_ = location->speed;
    prevLocation_ = location;
  } else {
    speed_ = estimateSpeed(*location);
  }
  speedTimestamp_ = location->timestamp;
  notifyListeners();
}

double TKVNSpeedLimitController::estimateSpeed(const TKVDLocation& location) const {
  if (!prevLocation_ || !IsAccurate(*prevLocation_) || !IsAccurate(location)) return kUnknown;
  const int64_t millis = location.timestamp - prevLocation_->timestamp;
  const double meters = location.distanceToLocation(*prevLocation_);
  const bool moving = meters >= kMinEstimateMeters || (meters >= 0 && speed_ > kMovingMetersPerSecond);
  if (millis <= 0 || millis >= kStaleMillis || !moving) return kUnknown;
  const double estimate = meters / (millis / 1000.0);
  if (speed_ < 0) return estimate;
  const double weight = millis < kRecentMillis ? kRecentWeight : kOlderWeight;
  return weight * estimate + (1 - weight) * speed_;
}

TKVDSpeedUnits TKVNSpeedLimitController::effectiveUnit() const {
  return distanceUnit_ == TKVDSpeedUnits::kUnknown && route_ ? FallbackDistanceUnitForRoute(*route_) : distanceUnit_;
}

TKVNSpeedingType TKVNSpeedLimitController::speedingType() {
  if (speed_ < 0 || speedLimit_ < 0 || effectiveUnit() == TKVDSpeedUnits::kUnknown) {
    minorSpeedingStartTime_ = std::nullopt;
    return TKVNSpeedingType::kUnknown;
  }
  const bool byPercentage = minor_.percentage >= 0 || major_.percentage >= 0;
  return byPercentage ? speedingTypeWithPercentageThresholds() : speedingTypeWithValueThreshold();
}

TKVNSpeedingType TKVNSpeedLimitController::speedingTypeWithPercentageThresholds() {
  using enum TKVNSpeedingType;
  const auto exceeds = [&](const Threshold& threshold) {
    return threshold.percentage >= 0 && speed_ > (1 + threshold.percentage) * speedLimit_;
  };
  if (exceeds(major_)) {
    minorSpeedingStartTime_ = std::nullopt;
    return kMajor;
  }
  if (!exceeds(minor_)) {
    if (minor_.percentage >= 0) minorSpeedingStartTime_ = std::nullopt;
    return kNotSpeeding;
  }
  if (severityUpgradeDurationSeconds_ < 0) return kMinor;
  if (!minorSpeedingStartTime_) minorSpeedingStartTime_ = speedTimestamp_;
  return speedTimestamp_ - *minorSpeedingStartTime_ > severityUpgradeDurationSeconds_ * 1000 ? kMajor : kMinor;
}

TKVNSpeedingType TKVNSpeedLimitController::speedingTypeWithValueThreshold() const {
  for (const TKVNSpeedingType type : {TKVNSpeedingType::kMajor, TKVNSpeedingType::kMinor}) {
    const double margin = speedingThresholdValueForSpeedingType(type, effectiveUnit());
    if (margin >= 0 && speed_ > speedLimit_ + margin) return type;
  }
  return TKVNSpeedingType::kNotSpeeding;
}

std::optional<TKVNSpeedLimitInfo> TKVNSpeedLimitController::speedLimitInfo() {
  if (!route_ || effectiveUnit() == TKVDSpeedUnits::kUnknown) return std::nullopt;
  const bool northAmerica = Visits(*route_, "US") || Visits(*route_, "CA");
  return TKVNSpeedLimitInfo{speedLimit_, speed_,
                            northAmerica ? TKVNSpeedLimitStyle::kNorthAmerican : TKVNSpeedLimitStyle::kStandard,
                            effectiveUnit(), speedingType()};
}

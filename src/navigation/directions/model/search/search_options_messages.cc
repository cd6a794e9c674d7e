#include "map_framework/messages/options.pb.h"
#include "map_framework/services/client_parameters.h"
#include "navigation/directions/model/search/search_options.h"
#include "util/saturating_cast.h"

namespace {

using Aggregation = TKVDTransitTripAggregation;
using VehiclePreference = TKVx_QELVDTransitOptions::TransitVehicleTypePreference;

constexpr int32_t kDepartureWindowSeconds = 12 * 60 * 60;

// Reading.

XEJLicensePlateRestriction RestrictionForLastDigit(int32_t digit) {
  using enum XEJLicensePlateRestriction;
  for (const auto restriction :
       {kEvenPlate, kOddPlate, kRodizioMonday, kRodizioTuesday, kRodizioWednesday, kRodizioThursday, kRodizioFriday}) {
    if (TKVx_XEJLicensePlateLastDigitFromLicensePlateRestriction(restriction) == digit) return restriction;
  }
  return kNone;
}

void MergeTransit(const TKVx_PRWDTransitOptionsProto& transit, TKVDSearchOptions& options) {
  for (const VehiclePreference& preference : transit.vehicle_preference()) {
    options.transitVehicleTypeMask |= TKVDTransitVehicleTypeFromProto(preference.type());
  }
  if (transit.has_scoring_preference())
    options.routeScoring = static_cast<TKVDRouteScoring>(transit.scoring_preference());
  if (transit.has_aggregation()) options.transitTripAggregation = static_cast<Aggregation>(transit.aggregation());
  if (transit.has_real_time_policy()) options.realTimePolicy = transit.real_time_policy();
}

void MergeTime(const TKVx_PRWDOptions& message, const foundation::TimeZone& zone, TKVDSearchOptions& options) {
  const TKVx_QELVDAnchoredTime& time = message.time();
  if (time.has_time()) {
    const foundation::Date reading = absl::FromUnixSeconds(time.time());
    options.time = reading;
    if (time.timezone_interpretation() == TKVx_QELVDAnchoredTime::LOCAL) {
      // The offset is that of the instant meant, which a first estimate finds even near a change of the clocks.
      const foundation::Date estimate = reading - absl::Seconds(zone.secondsFromGMT(reading));
      options.time = reading - absl::Seconds(zone.secondsFromGMT(estimate));
    }
  }
  if (!time.has_anchoring()) return;
  if (time.anchoring() == TKVx_QELVDAnchoredTime::ARRIVAL) {
    options.timeAnchoring = TKVDTimeAnchoring::kArrival;
  } else if (message.transit_options().aggregation() == TKVx_QELVDTransitOptions::LAST_AVAILABLE) {
    options.timeAnchoring = TKVDTimeAnchoring::kLastAvailable;
  } else {
    options.timeAnchoring = TKVDTimeAnchoring::kDeparture;
  }
}

void MergeDriving(const TKVx_QELVDDrivingOptions& driving, TKVDSearchOptions& options) {
  options.ignoreAnchoredTime = driving.ignore_anchored_time();  // True when absent.
  if (driving.has_avoid_highways()) options.avoidHighways = driving.avoid_highways();
  if (driving.has_avoid_tolls()) options.avoidTolls = driving.avoid_tolls();
  if (driving.has_license_plate_last_digit())
    options.licensePlateRestriction = RestrictionForLastDigit(driving.license_plate_last_digit());
}

void MergeTravelMode(const TKVx_QELVDTravelModeOptions& mode, TKVDSearchOptions& options) {
  options.travelModeFiltering = static_cast<TKVDTravelModeFiltering>(mode.filtering());
  if (mode.has_desire_tab_durations()) options.desireTabDurations = mode.desire_tab_durations();
  if (mode.has_walk_as_drive_alternate()) options.allowWalkAsDriveAlternative = mode.walk_as_drive_alternate();
}

// Writing.

void WriteImageOptions(TKVx_QELVDImageOptions& images) {
  using Images = TKVx_QELVDImageOptions;
  for (const auto context : {Images::STANDARD, Images::DARK, Images::ON_MAP}) images.add_requested_context(context);
  for (const auto format : {Images::SVG, Images::BITMAP}) images.add_supported_format(format);
}

void WriteTravelMode(const TKVDSearchOptions& options, XEJTravelMode mode, TKVx_QELVDTravelModeOptions& message) {
  message.set_preferred_travel_mode(
      static_cast<TKVx_QELVDTravelMode::Value>(TKVx_XEJCFerrowTravelModeFromTravelMode(mode)));
  message.set_filtering(static_cast<TKVx_QELVDTravelModeOptions::Filtering>(
      TKVDTravelModeFilteringToProtoEnum(options.travelModeFiltering)));
  message.set_tab_style(TKVx_QELVDTravelModeOptions::TAB_PER_MODE);
  message.set_walk_as_drive_alternate(false);
  message.set_desire_tab_durations(options.desireTabDurations);
  message.set_enable_two_wheeler(true);
  message.set_enable_fly(false);
}

void WriteTransit(const TKVDSearchOptions& options, TKVx_PRWDTransitOptionsProto& transit) {
  transit.set_include_network_type_icon_with_line_icon(true);
  for (const TKVDTransitVehicleType type : TKVDSearchOptions::validTransitVehicleTypes()) {
    if ((options.transitVehicleTypeMask & type) == 0) continue;
    transit.add_vehicle_preference()->set_type(
        static_cast<VehiclePreference::Type>(TKVDSearchOptions::transitVehicleTypeToProtobuf(type)));
  }
  if (options.routeScoring != TKVDRouteScoring::kBestRoute)
    transit.set_scoring_preference(static_cast<int32_t>(options.routeScoring));
  if (options.realTimePolicy != 0) transit.set_real_time_policy(options.realTimePolicy);
  if (options.transitTripAggregation == Aggregation::kDepartureWindow)
    transit.set_departure_window_duration_seconds(kDepartureWindowSeconds);
}

void WriteDriving(const TKVDSearchOptions& options, TKVx_QELVDDrivingOptions& driving) {
  using City = TKVx_QELVDDrivingOptions::SupportedLicensePlateCity;
  using PlateType = TKVx_QELVDDrivingOptions::LicensePlateRestriction::LicensePlateType;
  if (options.avoidTolls) driving.set_avoid_tolls(true);
  if (options.avoidHighways) driving.set_avoid_highways(true);
  if (const auto restriction = options.licensePlateRestriction; restriction != XEJLicensePlateRestriction::kNone) {
    driving.set_license_plate_last_digit(TKVx_XEJLicensePlateLastDigitFromLicensePlateRestriction(restriction));
    driving.add_license_plate_restriction()->set_license_plate_type(
        static_cast<PlateType>(TKVx_XEJLicensePlateTypeFromLicensePlateRestriction(restriction)));
  }
  driving.mutable_traffic_report_options()->set_trip_traffic_report_mode(
      TKVx_QELVDTrafficReportOptions::REPORT_WHILE_NAVIGATING);
  if (!options.ignoreAnchoredTime) driving.set_ignore_anchored_time(false);
  for (const auto city : {City::ODD_EVEN_CITY, City::RODIZIO_CITY, City::NUMBER_CODING_CITY}) {
    driving.add_supported_license_plate_city()->set_city(city);
  }
}

/// What the trips should carry besides their steps.
void WriteInclusions(const TKVDSearchOptions& options, XEJTravelMode mode, TKVx_PRWDOptions& message) {
  using enum XEJTravelMode;
  message.set_include_trip_update_token(true);
  message.set_include_reroute_token(true);
  message.set_include_speed_limits(true);
  message.set_include_parking_difficulty(true);
  if (mode == kBicycling || mode == kWalking || mode == kMixed) message.set_include_elevation_profile(true);
  if (options.includeEyesFreeWalkingGuidance) message.set_include_eyes_free_walking_guidance(true);
  if (options.includeTrafficLightNotices) message.set_include_traffic_light_notices(true);
  if (options.includeStopSignNotices) message.set_include_stop_sign_notices(true);
  if (options.includeStepInspection) message.set_include_step_inspection(true);
}

/// The options of a request made during guidance, which stays in its travel mode.
TKVx_PRWDOptions GuidanceOptions(const TKVDSearchOptions& options, XEJTravelMode mode,
                                 const std::optional<std::string>& historyToken) {
  TKVx_PRWDOptions message = options.optionsProtoWithTravelMode(mode);
  message.mutable_travel_mode_options()->set_filtering(TKVx_QELVDTravelModeOptions::STRICT);
  if (historyToken)
    message.mutable_driving_options()->mutable_traffic_report_options()->set_report_history_token(*historyToken);
  return message;
}

/// The departures that an anchoring implies for a journey.
Aggregation ImpliedAggregation(TKVDTimeAnchoring anchoring, bool hasDate, XEJTravelMode mode) {
  const bool scheduled = mode == XEJTravelMode::kTransit || (hasDate && mode == XEJTravelMode::kDriving);
  switch (anchoring) {
    case TKVDTimeAnchoring::kDeparture:
      return scheduled ? Aggregation::kDepartingFrom : Aggregation::kDefault;
    case TKVDTimeAnchoring::kArrival:
      return scheduled ? Aggregation::kArrivingBy : Aggregation::kDefault;
    case TKVDTimeAnchoring::kLastAvailable:
      return mode == XEJTravelMode::kTransit || mode == XEJTravelMode::kMixed ? Aggregation::kLastAvailable
                                                                              : Aggregation::kDefault;
  }
  return Aggregation::kDefault;
}

}  // namespace

TKVDSearchOptions TKVDSearchOptions::withSupportedPartnerAppIDs(std::vector<int32_t> supportedPartnerAppIDs,
                                                                const TKVx_PRWDOptions& optionsProto,
                                                                const foundation::TimeZone& localTimeZone) {
  TKVDSearchOptions options{.supportedPartnerAppIDs = std::move(supportedPartnerAppIDs)};
  options.mergeFromOptionsProto(optionsProto, localTimeZone);
  return options;
}

TKVDSearchOptions TKVDSearchOptions::withOptionsProto(const TKVx_PRWDOptions& message,
                                                      const foundation::TimeZone& localTimeZone) {
  return withSupportedPartnerAppIDs({}, message, localTimeZone);
}

void TKVDSearchOptions::mergeFromOptionsProto(const TKVx_PRWDOptions& message,
                                              const foundation::TimeZone& localTimeZone) {
  MergeTransit(message.transit_options(), *this);
  MergeTime(message, localTimeZone, *this);
  MergeDriving(message.driving_options(), *this);
  if (message.has_travel_mode_options()) MergeTravelMode(message.travel_mode_options(), *this);
  if (message.has_avoid_ferries()) avoidFerries = message.avoid_ferries();
  if (message.has_include_eyes_free_walking_guidance())
    includeEyesFreeWalkingGuidance = message.include_eyes_free_walking_guidance();
  if (message.has_include_stop_sign_notices()) includeStopSignNotices = message.include_stop_sign_notices();
  if (message.has_include_traffic_light_notices()) includeTrafficLightNotices = message.include_traffic_light_notices();
  if (message.has_preferred_taxi_provider_token()) preferredProviderToken = message.preferred_taxi_provider_token();
  if (const auto& apps = message.partner_app_capability_id(); !apps.empty())
    supportedPartnerAppIDs.assign(apps.begin(), apps.end());
}

int32_t TKVDSearchOptions::transitVehicleTypeToProtobuf(TKVDTransitVehicleType type) {
  switch (type) {
    case kTKVDTransitVehicleBus:
      return VehiclePreference::BUS;
    case kTKVDTransitVehicleRail:
      return VehiclePreference::RAIL;
    case kTKVDTransitVehicleSubway:
      return VehiclePreference::SUBWAY;
    case kTKVDTransitVehicleTrain:
      return japanTransitOptionIsActive() ? VehiclePreference::RAIL : VehiclePreference::TRAIN;
    case kTKVDTransitVehicleTram:
      return VehiclePreference::TRAM;
    case kTKVDTransitVehicleFerry:
      return VehiclePreference::FERRY;
    default:
      return VehiclePreference::ANY;
  }
}

TKVx_PRWDOptions TKVDSearchOptions::optionsProtoWithTravelMode(XEJTravelMode mode) const {
  TKVx_PRWDOptions message;
  WriteImageOptions(*message.mutable_image_options());
  WriteTravelMode(*this, mode, *message.mutable_travel_mode_options());
  WriteTransit(*this, *message.mutable_transit_options());
  WriteDriving(*this, *message.mutable_driving_options());
  WriteInclusions(*this, mode, message);
  if (avoidFerries) message.set_avoid_ferries(true);
  if (mode == XEJTravelMode::kBicycling) message.set_is_trusted_partner_request(true);
  for (const int32_t app : supportedPartnerAppIDs) message.add_partner_app_capability_id(app);
  if (preferredProviderToken) message.set_preferred_taxi_provider_token(*preferredProviderToken);
  if (maxTrips > 0) message.set_max_trips(maxTrips);
  if (tripOrder != TKVDTripOrder::kUnspecified) message.set_trip_order(static_cast<int32_t>(tripOrder));
  if (targetDistance > 0) message.set_target_distance_meters(util::SaturatingCast<int32_t>(targetDistance));
  if (precomputedRouteToken)
    message.mutable_precomputed_route_input()->set_precomputed_route_token(*precomputedRouteToken);
  return message;
}

TKVx_PRWDOptions TKVDSearchOptions::optionsProtoForDirectionsSearchWithTravelMode(XEJTravelMode mode) const {
  TKVx_PRWDOptions message = optionsProtoWithTravelMode(mode);
  message.mutable_travel_mode_options()->set_walk_as_drive_alternate(walkAsDriveAlternative());
  TKVDUpdateTripOptions(message, timeAnchoring, time, foundation::TimeZone::system(), mode, transitTripAggregation);
  return message;
}

TKVx_PRWDOptions TKVDSearchOptions::optionsProtoForRerouteWithTravelMode(
    XEJTravelMode mode, const std::optional<std::string>& rerouteToken,
    const std::optional<std::string>& trafficReportHistoryToken) const {
  TKVx_PRWDOptions message = GuidanceOptions(*this, mode, trafficReportHistoryToken);
  auto& input = *message.mutable_reroute_input();
  if (rerouteToken) input.set_reroute_token(*rerouteToken);
  return message;
}

TKVx_PRWDOptions TKVDSearchOptions::optionsProtoForTripUpdateWithTravelMode(
    XEJTravelMode mode, const std::optional<std::string>& tripUpdateToken, double distanceFromStartOfServerRouteMeters,
    const std::optional<std::string>& trafficReportHistoryToken) const {
  TKVx_PRWDOptions message = GuidanceOptions(*this, mode, trafficReportHistoryToken);
  auto& input = *message.mutable_trip_update_input();
  if (tripUpdateToken) input.set_trip_update_token(*tripUpdateToken);
  if (distanceFromStartOfServerRouteMeters >= 0)
    input.set_distance_from_start_meters(util::SaturatingCast<int32_t>(distanceFromStartOfServerRouteMeters));
  return message;
}

void TKVDUpdateTripOptions(TKVx_PRWDOptions& message, TKVDTimeAnchoring anchoring, std::optional<foundation::Date> date,
                           const foundation::TimeZone& timeZone, XEJTravelMode mode,
                           TKVDTransitTripAggregation aggregation) {
  using enum TKVDTimeAnchoring;
  if (anchoring == kDeparture || anchoring == kArrival || anchoring == kLastAvailable) {
    message.set_enable_trip_groups(anchoring == kDeparture);
    message.mutable_time()->set_anchoring(anchoring == kArrival ? TKVx_QELVDAnchoredTime::ARRIVAL
                                                                : TKVx_QELVDAnchoredTime::DEPARTURE);
  }
  if (date) {
    const double localSeconds = foundation::SecondsSince1970(*date) + timeZone.secondsFromGMT(*date);
    message.mutable_time()->set_time(util::SaturatingCast<int64_t>(localSeconds));
    message.mutable_time()->set_timezone_interpretation(TKVx_QELVDAnchoredTime::LOCAL);
  } else {
    message.clear_time();
  }
  if (aggregation != Aggregation::kDefault) {
    message.set_enable_trip_groups(true);
  } else {
    aggregation = ImpliedAggregation(anchoring, date.has_value(), mode);
  }
  if (aggregation != Aggregation::kDefault)
    message.mutable_transit_options()->set_aggregation(static_cast<int32_t>(aggregation));
}

void TKVDDirectionsOptionsProtoUpdateWithClientParameters(TKVx_PRWDOptions& message,
                                                          const TKVCoreClientParameters& parameters) {
  message.mutable_voice_guidance_options()->set_enable_traffic_lights(
      parameters.enableTrafficLightsInVoiceGuidance.isEnabled());
}

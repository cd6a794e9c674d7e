#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/travel/license_plate.h"
#include "kits/style/travel/travel_mode.h"
#include "navigation/directions/model/messages.h"
#include "platform/foundation/date.h"
#include "platform/foundation/value.h"

class TKVCoreClientParameters;
class TKVx_PRWDOptions;

/// How far the server may stray from the travel mode asked for.
enum class TKVDTravelModeFiltering : int32_t { kNone = 0, kBlended = 1, kPreferred = 2, kStrict = 3 };
/// Whether a search's time is when to leave or when to arrive.
enum class TKVDTimeAnchoring : int32_t { kDeparture = 0, kArrival = 1, kLastAvailable = 2 };
/// The order the server lists the routes in; the first is the one proposed.
enum class TKVDTripOrder : int32_t {
  kUnspecified = 0,
  kBestFirst = 1,
  kShortestFirst = 2,
  kClosestToTargetDistanceFirst = 3
};
/// What transit routes are ranked by.
enum class TKVDRouteScoring : int32_t {
  kBestRoute = 1,
  kFewerTransfers = 2,
  kLessWalking = 3,
  kWheelchairAccessible = 4,
  kCheaper = 5
};
/// Which departures to list.
enum class TKVDTransitTripAggregation : int32_t {
  kDefault = 0,
  kArrivingBy = 1,
  kLastAvailable = 5,
  kDepartingFrom = 6,
  kDepartureWindow = 7
};

/// Flags of a mask.
enum TKVDTransitVehicleType : int32_t {
  kTKVDTransitVehicleAny = 1,
  kTKVDTransitVehicleBus = 2,
  kTKVDTransitVehicleRail = 4,
  kTKVDTransitVehicleSubway = 8,
  kTKVDTransitVehicleTrain = 16,
  kTKVDTransitVehicleTram = 32,
  kTKVDTransitVehicleFerry = 64,
};

/// Every routing option of a search.
struct TKVDSearchOptions {
  bool avoidHighways = false;
  bool avoidTolls = false;
  bool avoidFerries = false;
  XEJLicensePlateRestriction licensePlateRestriction = XEJLicensePlateRestriction::kNone;

  bool includeTrafficLightNotices = false;
  bool includeStopSignNotices = false;
  bool includeStepInspection = false;
  bool includeEyesFreeWalkingGuidance = false;
  bool desireTabDurations = false;
  /// The wish to be offered a walk for a short drive; `walkAsDriveAlternative` is what comes of it.
  bool allowWalkAsDriveAlternative = true;
  TKVDTravelModeFiltering travelModeFiltering = TKVDTravelModeFiltering::kStrict;

  /// For these three, zero leaves the choice to the server.
  int32_t maxTrips = 0;
  TKVDTripOrder tripOrder = TKVDTripOrder::kUnspecified;
  double targetDistance = 0;  ///< Metres.
  std::optional<std::string> precomputedRouteToken = {};

  std::optional<foundation::Date> time = {};
  TKVDTimeAnchoring timeAnchoring = TKVDTimeAnchoring::kDeparture;
  bool ignoreAnchoredTime = false;

  bool preferIcFare = false;
  bool allowCancelledTrips = false;
  int32_t transitVehicleTypeMask = kTKVDTransitVehicleAny;
  TKVDRouteScoring routeScoring = TKVDRouteScoring::kBestRoute;
  TKVDTransitTripAggregation transitTripAggregation = TKVDTransitTripAggregation::kDefault;
  int32_t realTimePolicy = 0;

  std::vector<int32_t> supportedPartnerAppIDs = {};
  std::optional<std::string> preferredProviderToken = {};
  std::optional<std::string> vehicleRerouteToken = {};
  std::optional<std::string> pickUpStationRerouteToken = {};
  std::optional<std::string> dropOffStationRerouteToken = {};
  uint64_t supportedMultimodalTripTypes = 0;
  uint64_t requestedMultimodalTripTypes = 0;
  std::optional<double> reachabilityDriveArrivalBufferSeconds = {};

  /// The defaults for these partner apps, with the options the user saved laid over them.
  static TKVDSearchOptions withSupportedPartnerAppIDs(std::vector<int32_t> supportedPartnerAppIDs,
                                                      const foundation::Value::Dictionary& savedOptionsData,
                                                      std::optional<std::string> preferredRideProviderToken,
                                                      TKVDTravelModeFiltering travelModeFiltering);
  /// The defaults for these partner apps with the message merged into them; apps the message names replace them.
  static TKVDSearchOptions withSupportedPartnerAppIDs(std::vector<int32_t> supportedPartnerAppIDs,
                                                      const TKVx_PRWDOptions& optionsProto,
                                                      const foundation::TimeZone& localTimeZone);
  /// The defaults with the message merged into them.
  static TKVDSearchOptions withOptionsProto(const TKVx_PRWDOptions& message,
                                            const foundation::TimeZone& localTimeZone = foundation::TimeZone::system());
  void mergeFromOptionsProto(const TKVx_PRWDOptions& message,
                             const foundation::TimeZone& localTimeZone = foundation::TimeZone::system());

  /// What every kind of request has in common.
  TKVx_PRWDOptions optionsProtoWithTravelMode(XEJTravelMode mode) const;
  TKVx_PRWDOptions optionsProtoForDirectionsSearchWithTravelMode(XEJTravelMode mode) const;
  TKVx_PRWDOptions optionsProtoForRerouteWithTravelMode(
      XEJTravelMode mode, const std::optional<std::string>& rerouteToken,
      const std::optional<std::string>& trafficReportHistoryToken) const;
  /// A negative distance is left out.
  TKVx_PRWDOptions optionsProtoForTripUpdateWithTravelMode(
      XEJTravelMode mode, const std::optional<std::string>& tripUpdateToken,
      double distanceFromStartOfServerRouteMeters, const std::optional<std::string>& trafficReportHistoryToken) const;

  /// The options that the user's defaults keep.
  foundation::Value::Dictionary savedOptionsAllowingTransitOptions(bool allowTransitOptions) const;
  /// Keys that `saved` lacks leave their options alone.
  TKVDSearchOptions copyWithSavedOptions(const foundation::Value::Dictionary& saved) const;
  TKVDSearchOptions copyWithSupportedPartnerApps(std::vector<int32_t> appIDs,
                                                 std::optional<std::string> providerToken) const;

  /// Never while a car display is connected.
  bool walkAsDriveAlternative() const;
  /// Drops the flag for "any" when it comes with others.
  void setTransitVehicleTypeMask(int32_t mask);

  /// In Japan only buses and trains are offered, unless that is disabled for the process.
  static bool japanTransitOptionIsActive();
  static bool disableLimitedJapanTransitVehicleTypes();
  static void setDisableLimitedJapanTransitVehicleTypes(bool disable);
  static std::vector<TKVDTransitVehicleType> validTransitVehicleTypes();
  static int32_t transitVehicleTypeToProtobuf(TKVDTransitVehicleType type);
  static std::vector<TKVDRouteScoring> validRouteScoringValues();
  static std::vector<uint64_t> validMultimodalTripTypes() { return {1, 2, 4, 16}; }

  std::string description() const;
  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  /// Target distances are compared in whole metres.
  bool operator==(const TKVDSearchOptions& other) const;
};

constexpr int32_t TKVDTravelModeFilteringToProtoEnum(TKVDTravelModeFiltering filtering) {
  return static_cast<int32_t>(filtering);
}
constexpr int32_t TKVDTransitVehicleTypeFromProto(int32_t messageValue) {
  return static_cast<int32_t>(1u << (messageValue & 31));
}

/// Whether the device's country is Japan.
bool TKVDJapanTransitOptionIsActive();

/// Writes when to travel, and which departures to list, into a request's options.
void TKVDUpdateTripOptions(TKVx_PRWDOptions& message, TKVDTimeAnchoring anchoring, std::optional<foundation::Date> date,
                           const foundation::TimeZone& timeZone, XEJTravelMode mode,
                           TKVDTransitTripAggregation aggregation);

void TKVDDirectionsOptionsProtoUpdateWithClientParameters(TKVx_PRWDOptions& message,
                                                          const TKVCoreClientParameters& parameters);

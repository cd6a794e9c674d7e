#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Every client parameter, with the value it has until a server or the host supplies another.

/// A switch or number with a supplied value and an optional one that overrides it. Thread-safe.
template <typename T>
class TKVClientFlag {
 public:
  explicit TKVClientFlag(T value) : value_(value) {}

  T flagValue() const { return hasOverride_ ? override_ : value_; }
  bool isEnabled() const { return flagValue() != T{}; }
  void setValue(T value) { value_ = value; }

  bool hasOverridingValue() const { return hasOverride_; }
  void setOverridingValue(std::optional<T> value) {
    if (value) override_ = *value;
    hasOverride_ = value.has_value();
  }

 private:
  std::atomic<T> value_;
  std::atomic<T> override_{};
  std::atomic<bool> hasOverride_ = false;
};

/// Switches and numbers that a server may turn on or tune for this client, each with its default.
struct TKVClientFlags {
  TKVClientFlag<bool> navKV8Flag{true};
  TKVClientFlag<bool> navSDKEnableJMZ{false};
  TKVClientFlag<bool> enableTrafficLightsInVoiceGuidance{false};
  TKVClientFlag<bool> enableQueryTypeLatlngForCoordinateQueries{true};

  // Session logging records where the user drives, so it is off until asked for.
  TKVClientFlag<bool> navEventLoggingV2EnableLogging{false};
  TKVClientFlag<bool> navEventLoggingV2EnableForwarding{false};
  TKVClientFlag<bool> navEventLoggingV2EnablePersonal{false};
  TKVClientFlag<int32_t> navEventLoggingV2TickIntervalMs{5000};
  TKVClientFlag<int32_t> navEventLoggingV2MinScrubbingDistance{200};  ///< Metres.
  TKVClientFlag<int32_t> navEventLoggingV2MaxScrubbingDistance{500};  ///< Metres.
  TKVClientFlag<int32_t> navEventLoggingV2MinTrustworthyTicks{2};
  TKVClientFlag<int32_t> navEventLoggingV2MinHighConfidencePercent{50};
};

/// How far the road snapper trusts what the receiver says about its own accuracy.
struct TKVGaussianMixtureFilterParams {
  double locationFromGpsAccuracyThresholdMeters = 100;
  float positionMinimumAccuracyMeters = 4;
  float positionAccuracyScale = 1;
  float bearingMinimumAccuracyDeg = 5;
  float bearingAccuracyScale = 1;
  float speedMinimumAccuracyMetersPerSec = 0.5;
  /// For a fix that gives no speed accuracy. Speed measured from the signal's Doppler shift is far better than the
  /// position: about a fifth of a metre a second for each metre of horizontal accuracy.
  float speedAccuracyScale = 0.2;
  float locationMaxReportedSpeedToCalculatedSpeedRatio = 2;
  bool applySpeedAndBearingAccuracy = true;
};

/// How often a drive refreshes its trip and traffic, how the snapper weighs fixes, and what a drive's log keeps.
struct TKVNavigationParameters {
  int32_t navFerrowTripUpdateIntervalSeconds = 60;
  int32_t navTrafficUpdateIntervalSeconds = 60;
  int32_t navTrafficValidityPeriodSeconds = 1800;
  int32_t betterTripPromptTimeoutSeconds = 20;
  int32_t navOnRouteConfidenceThreshold = 500'000;  ///< Millionths.

  TKVGaussianMixtureFilterParams gaussianMixtureFilterParams;
  int32_t hmmRoadNetworkBearingErrorStdDeg = 5;
  bool enableRoadSnappingParameterFuzzing = false;
  std::string snappingParameters;  ///< A serialised `prw::SnappingParameters`.

  int32_t loggingCollectionTicks = 2;
  int32_t loggingLowConfidenceCollectionTicks = 6;
  int32_t loggingMaximumGapTicks = 6;
  int32_t loggingUploadIntervalSeconds = 60;
  int32_t loggingMaxDataAgeSeconds = 3600;
  int32_t loggingTimestampQuantizationSeconds = 60;
  int32_t loggingProjectedRouteSamplingIntervalSeconds = 60;
  int32_t loggingProjectedRouteMaximumDurationSeconds = 1800;
  int32_t loggingProjectedRouteMaximumNumberOfRoutes = 3;
  bool loggingLogRawLocations = true;
  bool loggingLogSnappedLocations = true;
  bool loggingPreferSnappedUserTracks = true;
  bool loggingSampleMidSegments = false;
};

/// Snapping and logging while a journey is followed on public transport.
struct TKVTransitTrackingParameters {
  bool enableInaccurateLocationSnapping = false;
  bool snapWalkingLocation = false;
  bool enableSessionLogging = false;
};

/// Whether steps are spoken, and whether and where speech is synthesised over the network.
struct TKVTextToSpeechParameters {
  bool stepGuidanceEnabled = true;
  std::optional<int32_t> synthesisMode;  ///< 0 turns network speech off.
  /// A template with $TEXT, $LOCALE, $LAT_E7 and $LONG_E7. Empty until the host names a speech server.
  std::string networkSynthesisURL;
};

/// Where this library sends its usage reports, when the host names a server for them.
struct TKVNavigationSDKParams {
  bool enableUsageServer = false;
  /// The scheme and host to which usage reports go. Empty until the host names a usage server.
  std::string usageServerBaseURL;
  /// A whole URL, in place of the one on that server.
  std::string usageServerURLOverride;
};

/// What the server asks of the tiles the client fetches; so far only of the road graph's.
struct TKVPaintParameters {
  struct RoadGraphTileParameters {
    std::optional<int32_t> preferredEpoch;  ///< The version of road-graph tiles that the server wants clients to use.
  };
  RoadGraphTileParameters roadGraphTileParameters;
};

/// How interaction and attention events, and counters, are gathered and sent.
struct TKVLoggingParameters {
  bool enableAutomaticInteractionImpressionLinking = true;
  bool enableNormalUiAttentionLogging = false;
  bool iprwSendNormalUiAttentionEventsToServer = false;
  bool iprwQuorvaneLoggerFlushPendingEventsWhenAppIsTerminated = true;
  int32_t pageLoggingContextFlushPeriodSeconds = 60;
  std::vector<int32_t> experimentIds;
  std::string tallyrunLoggingMetadata;  ///< Opaque; returned to the server with every counter.
};

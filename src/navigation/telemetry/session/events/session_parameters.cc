#include "navigation/telemetry/session/events/session_parameters.h"

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/directions/model/location/location.h"
#include "platform/foundation/random.h"

namespace {

constexpr int64_t kMillisPerSecond = 1000;
constexpr int32_t kNanosPerMilli = 1'000'000;

template <typename Message>
Message SecondsAndNanos(int64_t millis) {
  Message message;
  message.set_seconds(millis / kMillisPerSecond);
  message.set_nanos(static_cast<int32_t>(millis % kMillisPerSecond) * kNanosPerMilli);
  return message;
}

}  // namespace

TKVx_LOGPRWNStartRecordingEvent TKVNStartRecordingEventFromParams(const TKVCoreClientParameters& parameters,
                                                                  XEJTravelMode travelMode) {
  const bool isTransit = travelMode == XEJTravelMode::kTransit;
  TKVx_LOGPRWNStartRecordingEvent event;
  event.set_enable_logging(parameters.navEventLoggingV2EnableLogging.isEnabled() &&
                           (!isTransit || parameters.transitTrackingParameters().enableSessionLogging));
  event.set_enable_forwarding(parameters.navEventLoggingV2EnableForwarding.isEnabled() && !isTransit);
  event.set_enable_personal_logging(parameters.navEventLoggingV2EnablePersonal.isEnabled());
  event.set_tick_interval_ms(parameters.navEventLoggingV2TickIntervalMs.flagValue());
  event.set_min_scrubbing_distance_meters(parameters.navEventLoggingV2MinScrubbingDistance.flagValue());
  event.set_max_scrubbing_distance_meters(parameters.navEventLoggingV2MaxScrubbingDistance.flagValue());
  event.set_min_trustworthy_ticks(parameters.navEventLoggingV2MinTrustworthyTicks.flagValue());
  event.set_min_high_confidence_percent(parameters.navEventLoggingV2MinHighConfidencePercent.flagValue());

  const TKVNavigationParameters navigation = parameters.navigationParameters();
  event.set_collection_ticks(navigation.loggingCollectionTicks);
  event.set_upload_interval_seconds(navigation.loggingUploadIntervalSeconds);
  event.set_max_data_age_seconds(navigation.loggingMaxDataAgeSeconds);
  event.set_projected_route_sampling_interval_seconds(navigation.loggingProjectedRouteSamplingIntervalSeconds);
  event.set_projected_route_maximum_duration_seconds(navigation.loggingProjectedRouteMaximumDurationSeconds);
  event.set_projected_route_maximum_number_of_routes(navigation.loggingProjectedRouteMaximumNumberOfRoutes);
  event.set_timestamp_quantization_seconds(navigation.loggingTimestampQuantizationSeconds);
  event.set_maximum_gap_ticks(navigation.loggingMaximumGapTicks);
  event.set_log_raw_locations(navigation.loggingLogRawLocations);
  event.set_log_snapped_locations(navigation.loggingLogSnappedLocations);
  event.set_prefer_snapped_user_tracks(navigation.loggingPreferSnappedUserTracks);
  event.set_low_confidence_collection_ticks(navigation.loggingLowConfidenceCollectionTicks);
  event.set_sample_mid_segments(navigation.loggingSampleMidSegments);
  event.set_trip_update_interval_seconds(navigation.navTrafficUpdateIntervalSeconds);
  return event;
}

double TKVx_ScrubbingDistanceWithRecordingParameters(const TKVx_LOGPRWNStartRecordingEvent& recording) {
  const double minimum = recording.min_scrubbing_distance_meters();
  const int64_t range = int64_t{recording.max_scrubbing_distance_meters()} - recording.min_scrubbing_distance_meters();
  return range > 0 ? minimum + static_cast<double>(foundation::RandomUInt64() % static_cast<uint64_t>(range)) : minimum;
}

TKVx_PRWNavigationSessionReportingParams TKVx_NavSessionReportingParams(
    const TKVx_NavSessionEventLoggerParameters& session, XEJTravelMode travelMode, int64_t startSessionTimestampMs) {
  const auto& recording = session.recordingParameters;
  TKVx_PRWNavigationSessionReportingParams params;
  auto& forwarding = *params.mutable_forwarding();
  forwarding.set_enable(recording.enable_forwarding());
  forwarding.set_prefer_snapped(recording.prefer_snapped_user_tracks());

  auto& logging = *params.mutable_logging();
  logging.set_enable(recording.enable_logging());
  logging.set_disable_scrubbing(session.disableScrubbing);
  logging.set_third_party(session.isThirdParty);
  logging.set_start_session_timestamp_ms(startSessionTimestampMs);
  logging.set_timestamp_quantization_seconds(recording.timestamp_quantization_seconds());
  logging.set_log_raw_locations(recording.log_raw_locations());
  logging.set_log_snapped_locations(recording.log_snapped_locations());
  if (travelMode == XEJTravelMode::kTransit) logging.set_is_transit(true);
  return params;
}

int64_t TKVx_XEJRelativeTimestampFromLocation(const TKVDLocation& location, const TKVTimingClock& clock) {
  return location.hasTrackTimestamp() ? clock.relativeTimeMillis() : location.monotonicTimestamp;
}

google::protobuf::Timestamp TKVx_TimestampMessageFromTimeMs(int64_t millis) {
  return SecondsAndNanos<google::protobuf::Timestamp>(millis);
}

google::protobuf::Duration TKVx_DurationMessageFromTimeMs(int64_t millis) {
  return SecondsAndNanos<google::protobuf::Duration>(millis);
}

int64_t TKVx_TimeMsFromTimestampMessage(const google::protobuf::Timestamp& timestamp) {
  return timestamp.seconds() * kMillisPerSecond + timestamp.nanos() / kNanosPerMilli;
}

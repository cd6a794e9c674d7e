#include "navigation/telemetry/session/events/location_sample_encoder.h"

#include <algorithm>
#include <cmath>

#include "map_framework/services/timing_clock.h"
#include "util/saturating_cast.h"

using Encoder = TKVx_NavSessionEventLoggerLocationSampleEncoder;

namespace {

/// A receiver's bearing is noise below this many metres a second.
constexpr double kMinSpeedForRawBearing = 3;
constexpr int32_t kNotMeasured = -1;

int32_t ShortWayRound(int64_t longitudeE7) {
  constexpr int64_t kHalfTurn = 1'800'000'000;
  if (longitudeE7 >= kHalfTurn) longitudeE7 -= 2 * kHalfTurn;
  if (longitudeE7 < -kHalfTurn) longitudeE7 += 2 * kHalfTurn;
  return static_cast<int32_t>(longitudeE7);
}

}  // namespace

void Encoder::addLocationSample(const TKVDLocation& location, int64_t timestampMs) {
  const TKVDLocation::Ptr& raw = location.rawLocation;
  if (location.roadSnappingStatus != TKVDRoadSnappingStatus::kOnRoad)
    return addSample(raw ? *raw : location, timestampMs, Sample::RAW);
  if (!raw) return addSample(location, timestampMs, Sample::SNAPPED_WITHOUT_RAW);

  const auto& recording = session_->recording();
  const bool preferSnapped = recording.prefer_snapped_user_tracks();
  if (!preferSnapped || recording.log_raw_locations()) addSample(*raw, timestampMs, Sample::RAW_OF_SNAPPED);
  if (preferSnapped || recording.log_snapped_locations()) addSample(location, timestampMs, Sample::SNAPPED);
}

void Encoder::clearPendingLocationSamples() {
  pending_.clear();
  tracks_.clear();
}

double Encoder::timeSpanOfPendingSamples() const {
  return pending_.empty() ? 0 : TKVTimeMsToTimeInterval(newestMs_ - oldestMs_);
}

void Encoder::addSample(const TKVDLocation& location, int64_t timestampMs, Sample::Source source) {
  Track& track = tracks_.try_emplace(source, session_).first->second;
  Values values = quantize(location, timestampMs, source);
  // The time of a track never runs backwards.
  if (track.last) values.timestampMs = std::max(timestampMs, track.last->timestampMs);
  Sample sample = difference(values, track.last, source);
  track.last = values;
  if (auto pointer = track.stepEncoder.encodedStepPointer()) *sample.mutable_step_pointer() = *std::move(pointer);

  oldestMs_ = pending_.empty() ? timestampMs : std::min(oldestMs_, timestampMs);
  newestMs_ = pending_.empty() ? timestampMs : std::max(newestMs_, timestampMs);
  pending_.push_back(std::move(sample));
  ++totalCount_;
}

Encoder::Values Encoder::quantize(const TKVDLocation& location, int64_t timestampMs, Sample::Source source) const {
  Values values{.inScrubbingZone = session_->guiderStateTracker.inScrubbingZone(),
                .forwardingTripVersion = session_->forwardingVersions.tripVersion,
                .timestampMs = timestampMs,
                .travelMode = static_cast<int32_t>(session_->guiderStateTracker.travelMode()),
                .latE7 = util::DegreesToE7(location.latitude),
                .lngE7 = util::DegreesToE7(location.longitude)};
  if (location.hAccuracy > 0) values.radiusDecimeters = util::Rounded(location.hAccuracy * 10);
  if (location.hasBearing() && (isSnapped(source) || location.speed >= kMinSpeedForRawBearing))
    values.bearingDegrees = util::Rounded(location.bearing);
  if (location.hasSpeed()) values.speedDecimetersPerSecond = util::Rounded(location.speed * 10);
  if (location.hasAltitude()) {
    values.altitudeMeters = util::Rounded(std::abs(location.altitude));
    if (values.altitudeMeters != 0) values.altitudeSign = location.altitude > 0 ? Sample::POSITIVE : Sample::NEGATIVE;
  }
  if (location.activeRoadSnappingDataVersion != 0) values.tileVersion = location.activeRoadSnappingDataVersion;
  return values;
}

Encoder::Sample Encoder::difference(const Values& values, const std::optional<Values>& last, Sample::Source source) {
  const auto changed = [&](auto field) { return !last || (*last).*field != values.*field; };
  const auto change = [&](auto field) { return int64_t{values.*field} - (last ? (*last).*field : 0); };
  Sample sample;
  const auto setChange = [&](int32_t Values::* field, void (Sample::*set)(int32_t)) {
    if (changed(field)) (sample.*set)(static_cast<int32_t>(change(field)));
  };

  sample.set_source(source);
  if (changed(&Values::inScrubbingZone)) sample.set_in_scrubbing_zone(values.inScrubbingZone);
  if (changed(&Values::forwardingTripVersion)) sample.set_forwarding_trip_version(values.forwardingTripVersion);
  if (changed(&Values::travelMode)) sample.set_travel_mode(values.travelMode);
  if (changed(&Values::altitudeSign)) sample.set_altitude_sign(values.altitudeSign);

  if (changed(&Values::timestampMs)) sample.set_timestamp_ms(change(&Values::timestampMs));
  if (changed(&Values::lngE7)) sample.set_lng_e7(last ? ShortWayRound(change(&Values::lngE7)) : values.lngE7);
  setChange(&Values::latE7, &Sample::set_lat_e7);
  setChange(&Values::radiusDecimeters, &Sample::set_radius_decimeters);
  setChange(&Values::bearingDegrees, &Sample::set_bearing_degrees);
  setChange(&Values::speedDecimetersPerSecond, &Sample::set_speed_decimeters_per_second);
  setChange(&Values::altitudeMeters, &Sample::set_altitude_meters);
  if (isSnapped(source)) setChange(&Values::tileVersion, &Sample::set_tile_version);

  if (!last) {
    if (isSnapped(source)) sample.set_snapped_tunnel(false);
    sample.set_confidence_percent(kNotMeasured);
    sample.set_altitude_range_meters(kNotMeasured);
  }
  return sample;
}

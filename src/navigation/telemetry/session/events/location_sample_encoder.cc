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
  const auto& tracker = session_->guiderStateTracker;
  addDifferentialLocationSampleWithData(
      locationSampleDataFromLocation(location, tracker.inScrubbingZone(), timestampMs, source, tracker.travelMode()));
}

Encoder::Sample::Sign Encoder::altitudeSign(int32_t altitudeMeters) {
  if (altitudeMeters > 0) return Sample::POSITIVE;
  if (altitudeMeters < 0) return Sample::NEGATIVE;
  return Sample::ZERO;
}

Encoder::LocationSampleData Encoder::locationSampleDataFromLocation(const TKVDLocation& location, bool inScrubbingZone,
                                                                    int64_t timestampMs, Sample::Source source,
                                                                    XEJTravelMode travelMode) {
  tracks_.try_emplace(source, session_);
  LocationSampleData data{.source = source,
                          .inScrubbingZone = inScrubbingZone,
                          .forwardingTripVersion = session_->forwardingVersions.tripVersion,
                          .timestampMs = timestampMs,
                          .travelMode = static_cast<int32_t>(travelMode),
                          .latE7 = util::DegreesToE7(location.latitude),
                          .lngE7 = util::DegreesToE7(location.longitude)};
  if (location.hAccuracy > 0) data.radiusDecimeters = util::Rounded(location.hAccuracy * 10);
  if (location.hasBearing() && (isSnapped(source) || location.speed >= kMinSpeedForRawBearing))
    data.bearingDegrees = util::Rounded(location.bearing);
  if (location.hasSpeed()) data.speedDecimetersPerSecond = util::Rounded(location.speed * 10);
  if (location.hasAltitude()) {
    data.altitudeMeters = util::Rounded(location.altitude);
    data.hasAltitudeMeters = true;
  }
  if (isSnapped(source) && location.activeRoadSnappingDataVersion != 0)
    data.tileVersion = location.activeRoadSnappingDataVersion;
  return data;
}

void Encoder::setDifferentialLocationSampleProperty(int32_t LocationSampleData::* property,
                                                    void (Sample::*setProperty)(int32_t),
                                                    const LocationSampleData& data, Sample& delta,
                                                    LocationSampleData& previous, bool isFirstLocation) {
  const int32_t value = data.*property;
  if (!isFirstLocation && value == previous.*property) return;
  (delta.*setProperty)(isFirstLocation ? value : static_cast<int32_t>(int64_t{value} - previous.*property));
  previous.*property = value;
}

void Encoder::addDifferentialLocationSampleWithData(const LocationSampleData& data) {
  const Sample::Source source = data.source;
  Track& track = tracks_.try_emplace(source, session_).first->second;
  const bool first = !track.last;
  LocationSampleData& previous = first ? track.last.emplace() : *track.last;
  Sample sample;
  const auto setProperty = [&](int32_t LocationSampleData::* property, void (Sample::*set)(int32_t)) {
    setDifferentialLocationSampleProperty(property, set, data, sample, previous, first);
  };

  sample.set_source(source);
  previous.source = source;
  if (first || data.inScrubbingZone != previous.inScrubbingZone) {
    sample.set_in_scrubbing_zone(data.inScrubbingZone);
    previous.inScrubbingZone = data.inScrubbingZone;
  }
  setProperty(&LocationSampleData::forwardingTripVersion, &Sample::set_forwarding_trip_version);
  // The time of a source never runs backwards: a sample no later than the last goes without one.
  if (first || data.timestampMs > previous.timestampMs) {
    sample.set_timestamp_ms(first ? data.timestampMs : data.timestampMs - previous.timestampMs);
    previous.timestampMs = data.timestampMs;
  }
  setProperty(&LocationSampleData::travelMode, &Sample::set_travel_mode);
  setProperty(&LocationSampleData::latE7, &Sample::set_lat_e7);
  if (first || data.lngE7 != previous.lngE7) {
    sample.set_lng_e7(first ? data.lngE7 : ShortWayRound(int64_t{data.lngE7} - previous.lngE7));
    previous.lngE7 = data.lngE7;
  }
  if (first) {
    if (isSnapped(source)) sample.set_snapped_tunnel(false);
    sample.set_confidence_percent(kNotMeasured);
    sample.set_altitude_range_meters(kNotMeasured);
  }
  setProperty(&LocationSampleData::radiusDecimeters, &Sample::set_radius_decimeters);
  setProperty(&LocationSampleData::bearingDegrees, &Sample::set_bearing_degrees);
  setProperty(&LocationSampleData::speedDecimetersPerSecond, &Sample::set_speed_decimeters_per_second);

  const Sample::Sign sign = altitudeSign(data.altitudeMeters);
  if (first || sign != track.lastAltitudeSign) {
    sample.set_altitude_sign(sign);
    track.lastAltitudeSign = sign;
  }
  LocationSampleData magnitude = data;
  magnitude.altitudeMeters = data.hasAltitudeMeters ? std::abs(data.altitudeMeters) : kNotMeasured;
  setDifferentialLocationSampleProperty(&LocationSampleData::altitudeMeters, &Sample::set_altitude_meters, magnitude,
                                        sample, previous, first);
  if (isSnapped(source)) setProperty(&LocationSampleData::tileVersion, &Sample::set_tile_version);

  if (auto pointer = track.stepEncoder.encodedStepPointer()) *sample.mutable_step_pointer() = *std::move(pointer);
  oldestMs_ = pending_.empty() ? data.timestampMs : std::min(oldestMs_, data.timestampMs);
  newestMs_ = pending_.empty() ? data.timestampMs : std::max(newestMs_, data.timestampMs);
  pending_.push_back(std::move(sample));
  ++totalCount_;
}

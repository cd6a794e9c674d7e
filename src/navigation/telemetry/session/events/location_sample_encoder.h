#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "navigation/telemetry/session/events/step_pointer_encoder.h"

/// Turns locations into samples for the next batch. Within a batch the first sample of each source is absolute, and
/// the others hold only what has changed.
class TKVx_NavSessionEventLoggerLocationSampleEncoder {
 public:
  using Sample = TKVx_LOGPRWNDifferentialLocationSample;

  /// One sample as absolute values in the units of the log. -1 stands for "absent".
  struct LocationSampleData {
    Sample::Source source = Sample::RAW;
    bool inScrubbingZone = false;
    int32_t forwardingTripVersion = 0;
    int64_t timestampMs = 0;
    int32_t travelMode = 0;
    int32_t latE7 = 0;
    int32_t lngE7 = 0;
    int32_t radiusDecimeters = -1;
    int32_t bearingDegrees = -1;
    int32_t speedDecimetersPerSecond = -1;
    /// Whole metres, with their sign.
    int32_t altitudeMeters = 0;
    bool hasAltitudeMeters = false;
    int32_t tileVersion = -1;
  };

  explicit TKVx_NavSessionEventLoggerLocationSampleEncoder(std::shared_ptr<const NavSessionState> session)
      : session_(std::move(session)) {}

  /// Adds the raw fix, the snapped one or both, as the session asks. The time is wall time.
  void addLocationSample(const TKVDLocation& location, int64_t timestampMs);

  const std::vector<Sample>& pendingLocationSamples() const { return pending_; }
  size_t pendingLocationSampleCount() const { return pending_.size(); }
  void clearPendingLocationSamples();
  /// In seconds.
  double timeSpanOfPendingSamples() const;
  /// Of the whole session.
  uint64_t totalLocationSampleCount() const { return totalCount_; }
  const TKVx_NavSessionTripAndTrafficVersions& forwardingTripAndTrafficVersions() const {
    return session_->forwardingVersions;
  }
  const TKVx_NavSessionTripAndTrafficVersions& loggingTripAndTrafficVersions() const {
    return session_->loggingVersions;
  }

  /// A location as one source of the log sees it. Readies that source for its samples.
  LocationSampleData locationSampleDataFromLocation(const TKVDLocation& location, bool inScrubbingZone,
                                                    int64_t timestampMs, Sample::Source source,
                                                    XEJTravelMode travelMode);
  /// Appends the sample as the change since the last of its source in this batch, with its step pointer.
  void addDifferentialLocationSampleWithData(const LocationSampleData& data);
  /// Writes one measure of `data` to `delta`, absolute in the first sample of a source and as a change from
  /// `previous` after that, and moves `previous` on. Nothing is written while the measure stays the same.
  static void setDifferentialLocationSampleProperty(int32_t LocationSampleData::* property,
                                                    void (Sample::*setProperty)(int32_t),
                                                    const LocationSampleData& data, Sample& delta,
                                                    LocationSampleData& previous, bool isFirstLocation);

  static bool isSnapped(Sample::Source source) { return source >= Sample::SNAPPED; }
  static Sample::Sign altitudeSign(int32_t altitudeMeters);

 private:
  /// The samples of one source.
  struct Track {
    explicit Track(std::shared_ptr<const NavSessionState> session) : stepEncoder(std::move(session)) {}

    TKVx_NavSessionEventLoggerStepPointerEncoder stepEncoder;
    /// What a reader of the samples so far has arrived at. Its altitude is a magnitude, -1 when absent.
    std::optional<LocationSampleData> last;
    Sample::Sign lastAltitudeSign = Sample::ZERO;
  };

  void addSample(const TKVDLocation& location, int64_t timestampMs, Sample::Source source);

  const std::shared_ptr<const NavSessionState> session_;
  std::vector<Sample> pending_;
  std::map<Sample::Source, Track> tracks_;
  // Meaningful while something is pending.
  int64_t oldestMs_ = 0;
  int64_t newestMs_ = 0;
  uint64_t totalCount_ = 0;
};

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

  explicit TKVx_NavSessionEventLoggerLocationSampleEncoder(std::shared_ptr<const NavSessionState> session)
      : session_(std::move(session)) {}

  /// Adds the raw fix, the snapped one or both, as the session asks. The time is wall time.
  void addLocationSample(const TKVDLocation& location, int64_t timestampMs);

  const std::vector<Sample>& pendingLocationSamples() const { return pending_; }
  void clearPendingLocationSamples();
  /// In seconds.
  double timeSpanOfPendingSamples() const;
  /// Of the whole session.
  uint64_t totalLocationSampleCount() const { return totalCount_; }

 private:
  /// A location in the units of the log. -1 stands for "absent".
  struct Values {
    bool inScrubbingZone = false;
    int32_t forwardingTripVersion = 0;
    int64_t timestampMs = 0;
    int32_t travelMode = 0;
    int32_t latE7 = 0;
    int32_t lngE7 = 0;
    int32_t radiusDecimeters = -1;
    int32_t bearingDegrees = -1;
    int32_t speedDecimetersPerSecond = -1;
    Sample::Sign altitudeSign = Sample::ZERO;
    int32_t altitudeMeters = -1;
    int32_t tileVersion = -1;
  };

  /// The samples of one source.
  struct Track {
    explicit Track(std::shared_ptr<const NavSessionState> session) : stepEncoder(std::move(session)) {}

    TKVx_NavSessionEventLoggerStepPointerEncoder stepEncoder;
    /// What a reader of the samples so far has arrived at.
    std::optional<Values> last;
  };

  static bool isSnapped(Sample::Source source) { return source >= Sample::SNAPPED; }
  static Sample difference(const Values& values, const std::optional<Values>& last, Sample::Source source);
  Values quantize(const TKVDLocation& location, int64_t timestampMs, Sample::Source source) const;
  void addSample(const TKVDLocation& location, int64_t timestampMs, Sample::Source source);

  const std::shared_ptr<const NavSessionState> session_;
  std::vector<Sample> pending_;
  std::map<Sample::Source, Track> tracks_;
  // Meaningful while something is pending.
  int64_t oldestMs_ = 0;
  int64_t newestMs_ = 0;
  uint64_t totalCount_ = 0;
};

#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include <absl/numeric/int128.h>

#include "maps/prw/snapping/integrators/integrator_tracer.h"
#include "maps/prw/snapping/observations/observation_variant.h"
#include "proto/directions/travel_mode.pb.h"
#include "proto/snapping/state_for_replay.pb.h"
#include "proto/traces/snapping_trace.pb.h"

namespace maps_prw_snapping {

/// Keeps a bounded, time-ordered record of what the engine is told and answers, and turns a stretch of it into a
/// self-contained `SnappingTrace`. Stretches worth keeping are picked at random: a logging window opens around a raw
/// location with one probability and around an anomaly or a reroute with another. Takes no locks: calls must be
/// serialised with the engine's.
class SnappingTracer : public IntegratorTracer {
 public:
  using Point = geometry3d::Point2<int>;
  using TravelMode = maps_ferrow::shared::directions::TravelMode;
  using CarProjectionState = logs_prw::SnappingTraceEvent_CarProjectionState;
  using GuidanceExtras = logs_prw::SnappingTraceEvent_GuidanceExtras;
  using GuidanceAlertStarted = logs_prw::SnappingTraceEvent_GuidanceAlertStarted;
  using GuidanceAlertEnded = logs_prw::SnappingTraceEvent_GuidanceAlertEnded;

  /// Bias and deviation in tenths of a metre.
  struct PressureBias {
    int32_t bias_e1 = 0;
    int32_t deviation_e1 = 0;
    bool operator==(const PressureBias&) const = default;
  };

  struct RawLocationEvent {
    std::optional<Point> position;
    float accuracy_meters = 0;
    float speed_mps = 0;
    float bearing_degrees = 0;
    std::string source;
  };
  struct RawLocationTimeoutEvent {};
  struct ObservationEvent {
    ObservationVariant observation;
  };
  struct BleBeaconObservationEvent {
    absl::uint128 id = 0;
    int32_t reference_signal_strength = 0;
    int32_t signal_strength = 0;
  };
  struct ProcessedLocationEvent {
    Point position;
    int64_t road_snapping_data_version = 0;
    float accuracy_meters = 0;
    float speed_mps = 0;
    float bearing_degrees = 0;  ///< NaN when the result has none.
    bool on_road = false;
    bool in_tunnel = false;
    bool jumped_disconnected_segments = false;
    bool jumped_backwards_and_spun = false;
    bool failsafes_generated = false;
  };
  struct SnapperStateEvent {
    StateForReplay state;
  };
  struct PressureBiasEvent {
    PressureBias bias;
  };
  struct RerouteDueToOffrouteEvent {};
  struct RoutesEvent {
    std::shared_ptr<const RouteList> routes;  ///< May be null.
  };
  struct TravelModeChangedEvent {
    TravelMode travel_mode;
  };
  struct IsNavigatingUpdateEvent {
    bool is_navigating;
  };
  struct ForegroundnessUpdateEvent {
    bool is_foreground;
  };
  struct CarProjectionStateEvent {
    CarProjectionState state;
  };
  struct GuidanceQueuedEvent {
    GuidanceExtras extras;
    Point position;
  };
  struct GuidanceStartedEvent {
    GuidanceAlertStarted started;
  };
  struct GuidanceEndedEvent {
    GuidanceAlertEnded ended;
  };

  /// The order of the kinds is fixed.
  using Event = std::variant<RawLocationEvent, RawLocationTimeoutEvent, ObservationEvent, BleBeaconObservationEvent,
                             ProcessedLocationEvent, SnapperStateEvent, PressureBiasEvent, RerouteDueToOffrouteEvent,
                             RoutesEvent, TravelModeChangedEvent, IsNavigatingUpdateEvent, ForegroundnessUpdateEvent,
                             CarProjectionStateEvent, GuidanceQueuedEvent, GuidanceStartedEvent, GuidanceEndedEvent>;

  struct StashedEvent {
    Event event;
    int64_t time_ms = 0;
    // Set where opening the logging window around this event succeeded, by reason.
    bool triggered_by_jumped_disconnected_segments = false;
    bool triggered_by_jumped_backwards_and_spun = false;
    bool triggered_by_failsafes_generated = false;
    bool opened_spontaneously = false;
    bool triggered_by_reroute = false;
    bool triggered_by_acausal_resolution = false;
  };

  /// The lasting state in force at some instant: what the events before it said.
  struct Baseline {
    /// Folds in what an event says about lasting state; other kinds leave it alone.
    void Fold(const StashedEvent& stashed);

    std::optional<StateForReplay> state_for_replay;
    int64_t state_for_replay_time_ms = 0;
    PressureBias pressure_bias;
    std::shared_ptr<const RouteList> routes;
    TravelMode travel_mode = TravelMode{0};
    bool is_navigating = true;
    bool is_foreground = true;
    std::optional<CarProjectionState> car_projection;
  };

  static constexpr int64_t kWindowBeforeMs = 25'000;
  static constexpr int64_t kWindowAfterMs = 15'000;

  /// `capacity` (at least 1) bounds the events kept. `observation_extras_format` writes raw locations, observations
  /// and beacons in the combined record instead of their own messages.
  SnappingTracer(int32_t capacity, float triggered_probability, float spontaneous_probability,
                 bool observation_extras_format, uint64_t seed = std::random_device{}());

  // What the engine is told and answers. Times are in milliseconds.

  void OnRawLocation(std::optional<Point> position, float accuracy_meters, float speed_mps, float bearing_degrees,
                     const std::string& source, int64_t time_ms);
  void OnRawLocationTimeout(int64_t time_ms);
  /// At the observation's own time.
  void OnObservation(const ObservationVariant& observation) override;
  /// Keeps one sighting in ten.
  void OnBleBeaconObservation(absl::uint128 id, int reference_signal_strength, int signal_strength,
                              int64_t time_ms) override;
  /// Ignores an invalid result.
  void OnProcessedLocation(const LocationIntegratorResult& result, int64_t time_ms) override;
  /// In metres; kept only when it changes by a tenth.
  void OnPressureBias(double bias, double deviation, int64_t time_ms);
  void OnRerouteRequested(bool requested, int64_t time_ms);
  void OnRoutesChanged(std::shared_ptr<const RouteList> routes, int64_t time_ms) override;
  void OnTravelModeChanged(TravelMode travel_mode, int64_t time_ms);
  /// Stopping navigation also clears the routes.
  void OnIsNavigatingChanged(bool is_navigating, int64_t time_ms);
  void OnForegroundnessChanged(bool is_foreground, int64_t time_ms);
  void OnPrwCarProjectionState(const CarProjectionState& state, int64_t time_ms);
  void OnGuidanceAlertQueued(const GuidanceExtras& extras, Point position, int64_t time_ms);
  void OnGuidanceAlertStarted(const GuidanceAlertStarted& started, int64_t time_ms);
  void OnGuidanceAlertEnded(GuidanceAlertEnded ended, int64_t time_ms);

  // Traces. Each is empty when the interval is inverted or none of its events has a position.

  /// Of the events from `start_ms` to `end_ms`, both included, after the state in force at `start_ms`.
  std::optional<logs_prw::SnappingTrace> GetSnappingTrace(int64_t start_ms, int64_t end_ms) const;
  std::optional<logs_prw::SnappingTrace> GetWindowAsSnappingTrace() const;
  /// The window's trace; empties the window either way.
  std::optional<logs_prw::SnappingTrace> Flush();
  /// `Flush` once the window lies wholly before `now_ms`; otherwise nothing, and the window stays.
  std::optional<logs_prw::SnappingTrace> MaybeFlush(int64_t now_ms);
  std::optional<logs_prw::SnappingTrace> GetWholeBufferAsSnappingTrace() const;

  // The logging window: 25 s before to 15 s after each instant it was opened around.

  void OpenLoggingWindow(int64_t time_ms);
  /// Each draws once and returns whether it opened the window.
  bool MaybeOpenSpontaneousLoggingWindow(int64_t time_ms);
  bool MaybeOpenTriggeredLoggingWindow(int64_t time_ms);

  int64_t window_start_ms() const { return window_start_ms_; }
  int64_t window_end_ms() const { return window_end_ms_; }
  const std::deque<StashedEvent>& buffer() const { return buffer_; }
  const Baseline& baseline() const { return baseline_; }

 private:
  static constexpr int64_t kEmptyWindowStartMs = std::numeric_limits<int64_t>::max();
  static constexpr int64_t kEmptyWindowEndMs = std::numeric_limits<int64_t>::min();

  bool MaybeOpenLoggingWindow(float probability, int64_t time_ms);
  /// Keeps times non-decreasing and makes room by folding the oldest events into the baseline.
  void EnqueueEvent(StashedEvent stashed);
  void DequeueEvent();
  void MarkAcausalResolution(const LocationIntegratorResult& result);

  std::deque<StashedEvent> buffer_;
  int32_t capacity_;
  float triggered_probability_;
  float spontaneous_probability_;
  std::mt19937_64 random_;
  int32_t beacon_count_ = 0;
  PressureBias last_pressure_bias_;
  Baseline baseline_;
  TravelMode current_travel_mode_ = TravelMode{0};
  bool current_is_navigating_ = true;
  bool current_foreground_ = true;
  int64_t window_start_ms_ = kEmptyWindowStartMs;
  int64_t window_end_ms_ = kEmptyWindowEndMs;
  bool observation_extras_format_;
};

}  // namespace maps_prw_snapping

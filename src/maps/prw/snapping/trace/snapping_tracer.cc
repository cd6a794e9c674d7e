#include "maps/prw/snapping/trace/snapping_tracer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "maps/prw/snapping/trace/trace_writer.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

/// Halves away from zero; NaN gives 0.

/// Probability carried by in-tunnel hypotheses above which a result counts as in a tunnel.
constexpr double kInTunnelProbability = 0.75;
constexpr double kNoBearing = -1;

bool IsInTunnel(const LocationIntegratorResult& result) {
  const auto& hypotheses = result.probability_ball.hypotheses_and_segments;
  if (!result.on_road || hypotheses.empty()) return false;
  double in_tunnel = 0;
  for (const auto& entry : hypotheses) {
    if (entry.hypothesis.in_tunnel()) in_tunnel += entry.hypothesis.probability();
  }
  return in_tunnel > kInTunnelProbability;
}

}  // namespace

void SnappingTracer::Baseline::Fold(const StashedEvent& stashed) {
  std::visit(
      [&](const auto& event) {
        using Kind = std::decay_t<decltype(event)>;
        if constexpr (std::is_same_v<Kind, SnapperStateEvent>) {
          state_for_replay = event.state;
          state_for_replay_time_ms = stashed.time_ms;
        } else if constexpr (std::is_same_v<Kind, PressureBiasEvent>) {
          pressure_bias = event.bias;
        } else if constexpr (std::is_same_v<Kind, RoutesEvent>) {
          routes = event.routes;
        } else if constexpr (std::is_same_v<Kind, TravelModeChangedEvent>) {
          travel_mode = event.travel_mode;
        } else if constexpr (std::is_same_v<Kind, IsNavigatingUpdateEvent>) {
          is_navigating = event.is_navigating;
        } else if constexpr (std::is_same_v<Kind, ForegroundnessUpdateEvent>) {
          is_foreground = event.is_foreground;
        } else if constexpr (std::is_same_v<Kind, CarProjectionStateEvent>) {
          car_projection = event.state;
        }
      },
      stashed.event);
}

SnappingTracer::SnappingTracer(int32_t capacity, float triggered_probability, float spontaneous_probability,
                               bool observation_extras_format, uint64_t seed)
    : capacity_(std::max(capacity, 1)),
      triggered_probability_(triggered_probability),
      spontaneous_probability_(spontaneous_probability),
      random_(seed),
      observation_extras_format_(observation_extras_format) {}

void SnappingTracer::OnRawLocation(std::optional<Point> position, float accuracy_meters, float speed_mps,
                                   float bearing_degrees, const std::string& source, int64_t time_ms) {
  StashedEvent stashed{RawLocationEvent{position, accuracy_meters, speed_mps, bearing_degrees, source}, time_ms};
  stashed.opened_spontaneously = MaybeOpenSpontaneousLoggingWindow(time_ms);
  EnqueueEvent(std::move(stashed));
}

void SnappingTracer::OnRawLocationTimeout(int64_t time_ms) {
  StashedEvent stashed{RawLocationTimeoutEvent{}, time_ms};
  stashed.opened_spontaneously = MaybeOpenSpontaneousLoggingWindow(time_ms);
  EnqueueEvent(std::move(stashed));
}

void SnappingTracer::OnObservation(const ObservationVariant& observation) {
  EnqueueEvent({ObservationEvent{observation}, AsObservation(observation).when_ms});
}

void SnappingTracer::OnBleBeaconObservation(absl::uint128 id, int reference_signal_strength, int signal_strength,
                                            int64_t time_ms) {
  if (beacon_count_++ < 9) return;
  beacon_count_ = 0;
  EnqueueEvent({BleBeaconObservationEvent{id, reference_signal_strength, signal_strength}, time_ms});
}

void SnappingTracer::OnProcessedLocation(const LocationIntegratorResult& result, int64_t time_ms) {
  if (!result.valid) return;
  MarkAcausalResolution(result);
  StashedEvent stashed{ProcessedLocationEvent{
                           .position = result.position,
                           .road_snapping_data_version = result.snaptile_version,
                           .accuracy_meters = static_cast<float>(result.position_standard_deviation),
                           .speed_mps = static_cast<float>(result.speed),
                           .bearing_degrees = result.bearing == kNoBearing ? std::numeric_limits<float>::quiet_NaN()
                                                                           : static_cast<float>(result.bearing),
                           .on_road = result.on_road,
                           .in_tunnel = IsInTunnel(result),
                           .jumped_disconnected_segments = result.transition_without_path,
                           .jumped_backwards_and_spun = result.transition_reversed,
                           .failsafes_generated = result.regenerated_while_on_road,
                       },
                       time_ms};
  if (result.transition_without_path) {
    stashed.triggered_by_jumped_disconnected_segments = MaybeOpenTriggeredLoggingWindow(time_ms);
  }
  if (result.transition_reversed)
    stashed.triggered_by_jumped_backwards_and_spun = MaybeOpenTriggeredLoggingWindow(time_ms);
  if (result.regenerated_while_on_road)
    stashed.triggered_by_failsafes_generated = MaybeOpenTriggeredLoggingWindow(time_ms);
  EnqueueEvent(std::move(stashed));
  if (result.state_for_replay) EnqueueEvent({SnapperStateEvent{*result.state_for_replay}, time_ms});
  if (result.pressure_bias_standard_deviation != 0) {
    OnPressureBias(result.pressure_bias, result.pressure_bias_standard_deviation, time_ms);
  }
}

/// A location found, after the fact, to lie off the driven path is worth a window around the time it was reported.
void SnappingTracer::MarkAcausalResolution(const LocationIntegratorResult& result) {
  if (!result.acausal_sums) return;
  const int64_t off_path_ms = result.acausal_sums->max_off_path_reroute_time_ms;
  if (off_path_ms <= 0) return;
  StashedEvent* last_processed = nullptr;
  for (StashedEvent& stashed : buffer_) {
    if (stashed.time_ms > off_path_ms) break;
    if (std::holds_alternative<ProcessedLocationEvent>(stashed.event)) last_processed = &stashed;
  }
  if (last_processed != nullptr && MaybeOpenTriggeredLoggingWindow(off_path_ms)) {
    last_processed->triggered_by_acausal_resolution = true;
  }
}

void SnappingTracer::OnPressureBias(double bias, double deviation, int64_t time_ms) {
  PressureBias rounded{util::Rounded(bias * 10), util::Rounded(deviation * 10)};
  if (rounded.deviation_e1 == 0 && deviation != 0) rounded.deviation_e1 = 1;
  if (rounded == last_pressure_bias_) return;
  last_pressure_bias_ = rounded;
  EnqueueEvent({PressureBiasEvent{rounded}, time_ms});
}

void SnappingTracer::OnRerouteRequested(bool requested, int64_t time_ms) {
  if (!requested) return;
  StashedEvent stashed{RerouteDueToOffrouteEvent{}, time_ms};
  stashed.triggered_by_reroute = MaybeOpenTriggeredLoggingWindow(time_ms);
  EnqueueEvent(std::move(stashed));
}

void SnappingTracer::OnRoutesChanged(std::shared_ptr<const RouteList> routes, int64_t time_ms) {
  EnqueueEvent({RoutesEvent{std::move(routes)}, time_ms});
}

void SnappingTracer::OnTravelModeChanged(TravelMode travel_mode, int64_t time_ms) {
  if (travel_mode == current_travel_mode_) return;
  current_travel_mode_ = travel_mode;
  EnqueueEvent({TravelModeChangedEvent{travel_mode}, time_ms});
}

void SnappingTracer::OnIsNavigatingChanged(bool is_navigating, int64_t time_ms) {
  if (!is_navigating) EnqueueEvent({RoutesEvent{nullptr}, time_ms});
  if (is_navigating == current_is_navigating_) return;
  current_is_navigating_ = is_navigating;
  EnqueueEvent({IsNavigatingUpdateEvent{is_navigating}, time_ms});
}

void SnappingTracer::OnForegroundnessChanged(bool is_foreground, int64_t time_ms) {
  if (is_foreground == current_foreground_) return;
  current_foreground_ = is_foreground;
  EnqueueEvent({ForegroundnessUpdateEvent{is_foreground}, time_ms});
}

void SnappingTracer::OnPrwCarProjectionState(const CarProjectionState& state, int64_t time_ms) {
  EnqueueEvent({CarProjectionStateEvent{state}, time_ms});
}

void SnappingTracer::OnGuidanceAlertQueued(const GuidanceExtras& extras, Point position, int64_t time_ms) {
  EnqueueEvent({GuidanceQueuedEvent{extras, position}, time_ms});
}

void SnappingTracer::OnGuidanceAlertStarted(const GuidanceAlertStarted& started, int64_t time_ms) {
  EnqueueEvent({GuidanceStartedEvent{started}, time_ms});
}

void SnappingTracer::OnGuidanceAlertEnded(GuidanceAlertEnded ended, int64_t time_ms) {
  EnqueueEvent({GuidanceEndedEvent{ended}, time_ms});
}

std::optional<logs_prw::SnappingTrace> SnappingTracer::GetSnappingTrace(int64_t start_ms, int64_t end_ms) const {
  if (start_ms > end_ms) return std::nullopt;
  Baseline baseline = baseline_;
  std::vector<StashedEvent> window;
  for (const StashedEvent& stashed : buffer_) {
    if (stashed.time_ms < start_ms) {
      baseline.Fold(stashed);
      continue;
    }
    if (stashed.time_ms > end_ms) break;
    window.push_back(stashed);
  }
  return WriteSnappingTrace(baseline, window, observation_extras_format_);
}

std::optional<logs_prw::SnappingTrace> SnappingTracer::GetWindowAsSnappingTrace() const {
  return GetSnappingTrace(window_start_ms_, window_end_ms_);
}

std::optional<logs_prw::SnappingTrace> SnappingTracer::Flush() {
  auto trace = GetWindowAsSnappingTrace();
  window_start_ms_ = kEmptyWindowStartMs;
  window_end_ms_ = kEmptyWindowEndMs;
  return trace;
}

std::optional<logs_prw::SnappingTrace> SnappingTracer::MaybeFlush(int64_t now_ms) {
  if (window_end_ms_ < window_start_ms_ || window_end_ms_ >= now_ms) return std::nullopt;
  return Flush();
}

std::optional<logs_prw::SnappingTrace> SnappingTracer::GetWholeBufferAsSnappingTrace() const {
  return GetSnappingTrace(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

void SnappingTracer::OpenLoggingWindow(int64_t time_ms) {
  window_start_ms_ = std::min(window_start_ms_, time_ms - kWindowBeforeMs);
  window_end_ms_ = std::max(window_end_ms_, time_ms + kWindowAfterMs);
}

bool SnappingTracer::MaybeOpenSpontaneousLoggingWindow(int64_t time_ms) {
  return MaybeOpenLoggingWindow(spontaneous_probability_, time_ms);
}

bool SnappingTracer::MaybeOpenTriggeredLoggingWindow(int64_t time_ms) {
  return MaybeOpenLoggingWindow(triggered_probability_, time_ms);
}

bool SnappingTracer::MaybeOpenLoggingWindow(float probability, int64_t time_ms) {
  // 53 random bits make a double uniform on [0, 1), which never reaches 1.
  const double draw = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  if (!(probability > draw)) return false;
  OpenLoggingWindow(time_ms);
  return true;
}

void SnappingTracer::EnqueueEvent(StashedEvent stashed) {
  if (!buffer_.empty()) stashed.time_ms = std::max(stashed.time_ms, buffer_.back().time_ms);
  while (std::ssize(buffer_) >= capacity_) DequeueEvent();
  buffer_.push_back(std::move(stashed));
}

void SnappingTracer::DequeueEvent() {
  if (buffer_.empty()) return;
  baseline_.Fold(buffer_.front());
  buffer_.pop_front();
}

}  // namespace maps_prw_snapping

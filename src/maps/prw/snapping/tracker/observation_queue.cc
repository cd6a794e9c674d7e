#include "maps/prw/snapping/tracker/observation_queue.h"

#include <algorithm>

namespace maps_prw_snapping {
namespace {

constexpr size_t kMaxFutureObservations = 25;
/// However long the gap, only this many losses of signal are inferred, at its end.
constexpr int kMaxInferredLosses = 100;

/// The latest news of the satellite signal.
struct SignalState {
  void Follow(const Observation& observation) {
    if (observation.GetGpsSignal(&available, &sats, &snr)) time = observation.when_ms;
  }
  void PassThrough(Observation& observation) {
    observation.UpdateWithPriorSignalObservation(available, sats, snr);
    Follow(observation);
  }

  int64_t time = 0;
  bool available = false;
  int sats = 0;
  float snr = 0;
};

}  // namespace

std::optional<Estimate<Observation::Point>> LocationOf(const Observation& observation) {
  Estimate<Observation::Point> location;
  return observation.GetLocation(&location.value, &location.sd) ? std::optional(location) : std::nullopt;
}

std::optional<Estimate<double>> SpeedOf(const Observation& observation) {
  Estimate<double> speed;
  return observation.GetSpeed(&speed.value, &speed.sd) ? std::optional(speed) : std::nullopt;
}

std::optional<Estimate<double>> BearingOf(const Observation& observation) {
  Estimate<double> bearing;
  return observation.GetBearing(&bearing.value, &bearing.sd) ? std::optional(bearing) : std::nullopt;
}

void ObservationQueue::SortObservations() {
  if (!std::ranges::is_sorted(pending_, {}, TimeOf)) std::ranges::stable_sort(pending_, {}, TimeOf);
}

void ObservationQueue::RequeueRememberedAfter(int64_t time_ms) {
  if (TimeOf(last_location_) > time_ms) Add(last_location_);
  if (TimeOf(last_bearing_) > time_ms) Add(last_bearing_);
}

void ObservationQueue::FixQueuedGpsSignalObservations(int64_t time_ms, int64_t timeout_ms, bool starting,
                                                      bool infer_loss) {
  if (starting && !pending_.empty()) {
    const int64_t just_before = TimeOf(pending_.front()) - timeout_ms - 1;
    if (TimeOf(last_gps_signal_) < just_before) last_gps_signal_ = NullObservation(just_before);
  }
  SignalState signal;
  signal.Follow(AsObservation(last_gps_signal_));
  signal.time = std::min(TimeOf(last_gps_signal_), time_ms);

  size_t next = 0;
  const auto next_is_due = [&](int64_t time) { return next < pending_.size() && TimeOf(pending_[next]) <= time; };
  const auto infer_loss_at = [&](int64_t time) {
    pending_.insert(pending_.begin() + next++, GpsSignalAvailabilityObservation(time, 0, signal.available));
    signal = {.time = time};
  };

  const int64_t window_start = std::max(signal.time, time_ms - kMaxInferredLosses * timeout_ms);
  for (; next_is_due(window_start - 1); ++next) {
    if (TimeOf(pending_[next]) >= signal.time) signal.Follow(AsObservation(pending_[next]));
  }
  if (infer_loss && timeout_ms > 0) {
    if (signal.time + timeout_ms < window_start) infer_loss_at(window_start);
    while (signal.time + timeout_ms < time_ms) {
      if (next_is_due(signal.time + timeout_ms)) {
        signal.PassThrough(AsMutableObservation(pending_[next++]));
      } else {
        infer_loss_at(signal.time + timeout_ms);
      }
    }
  }
  while (next_is_due(time_ms)) signal.PassThrough(AsMutableObservation(pending_[next++]));
}

void ObservationQueue::RemoveConsumed(size_t count) {
  if (count == pending_.size()) return pending_.clear();
  const auto kept = pending_.end() - std::min(pending_.size() - count, kMaxFutureObservations);
  std::for_each(pending_.begin(), kept, [this](const ObservationVariant& observation) { Remember(observation); });
  pending_.erase(pending_.begin(), kept);
}

void ObservationQueue::Remember(const ObservationVariant& variant) {
  const Observation& observation = AsObservation(variant);
  if (LocationOf(observation)) last_location_ = variant;
  if (SpeedOf(observation)) last_speed_ = variant;
  if (BearingOf(observation)) last_bearing_ = variant;
  if (observation.GetGpsSignal(nullptr, nullptr, nullptr)) last_gps_signal_ = variant;
}

void ObservationQueue::RememberLocationIfFirst(const ObservationVariant& observation) {
  if (!LocationOf(last_location()) && LocationOf(AsObservation(observation))) last_location_ = observation;
}

void ObservationQueue::ForgetRemembered() {
  last_location_ = last_speed_ = last_bearing_ = last_gps_signal_ = NullObservation();
}

}  // namespace maps_prw_snapping

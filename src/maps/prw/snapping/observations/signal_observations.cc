#include "maps/prw/snapping/observations/signal_observations.h"

#include <algorithm>
#include <cmath>

#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>

#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"
#include "proto/traces/snapping_trace.pb.h"

namespace maps_prw_snapping {
namespace {

constexpr int kMinDecentSatellites = 4;

bool IsDecentSignal(int sats, float snr) {
  constexpr float kMinDecentSnr = 2;
  return sats >= kMinDecentSatellites && (std::isnan(snr) || snr >= kMinDecentSnr);
}

double OutcomeLikelihood(bool has_signal, double signal_likelihood) {
  return has_signal ? signal_likelihood : 1 - signal_likelihood;
}

template <typename T>
std::string ValueOrQuestionMark(const std::optional<T>& value) {
  return value ? absl::StrCat(*value) : "?";
}

}  // namespace

bool GpsSignalAvailabilityObservation::GetGpsSignal(bool* available, int* sats, float* snr) const {
  return Report(available, curr != 0) && Report(sats, -1) && Report(snr, NAN);
}

bool GpsSignalAvailabilityObservation::UpdateWithPriorSignalObservation(bool available, int, float) {
  if (prev) return false;
  prev = available;
  return true;
}

bool GpsSignalAvailabilityObservation::CanApplyToHypothesis(const LocationHypothesis&, const Side&,
                                                            const Options&) const {
  return curr == 0 || !only_when_absent;
}

double GpsSignalAvailabilityObservation::CalculateModifiedScaleForOnSegmentHypothesis(
    const OnSegmentHypothesis& hypothesis, const Side&, const Options&) const {
  return OutcomeLikelihood(curr != 0,
                           hypothesis.GetSegment()->GpsSignalLikelihood(hypothesis.GetDistanceAlongSegment(), prev));
}

double GpsSignalAvailabilityObservation::CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&,
                                                                                       const Side&,
                                                                                       const Options&) const {
  return OutcomeLikelihood(curr != 0, GpsSignalLikelihoodIn(Tunnelness::kUnknown, prev));
}

std::string GpsSignalAvailabilityObservation::ToString() const {
  const char* before = !prev ? "?" : *prev ? "true" : "false";
  return absl::StrFormat("GpsSignalAvailabilityObservation[when_ms=%d, prev=%s, curr=%s]", when_ms, before,
                         curr != 0 ? "true" : "false");
}

std::optional<bool> GpsSignalQualityObservation::PreviouslyHadDecentGpsSignal() const {
  if (!prev_sats || !prev_snr) return std::nullopt;
  return IsDecentSignal(*prev_sats, *prev_snr);
}

double GpsSignalQualityObservation::CalculateObservationLikelihoodWithoutAnalogSignalQuality(
    Tunnelness tunnelness) const {
  return OutcomeLikelihood(IsDecentSignal(curr_sats, curr_snr),
                           GpsSignalLikelihoodIn(tunnelness, PreviouslyHadDecentGpsSignal()));
}

double GpsSignalQualityObservation::CalculateObservationLikelihood(Tunnelness tunnelness) const {
  const auto is_steady = [](int sats, float snr) {
    return sats > kMinDecentSatellites && !std::isnan(snr) && IsDecentSignal(sats, snr);
  };
  if (!prev_sats || !prev_snr || !is_steady(*prev_sats, *prev_snr) || !is_steady(curr_sats, curr_snr)) {
    return CalculateObservationLikelihoodWithoutAnalogSignalQuality(tunnelness);
  }

  // While the signal lasts, its strength is the evidence: a weak one has come through a roof.
  constexpr double kUndecidedSnr = 22.5;
  constexpr double kSnrScale = 6.3;
  const float mean_snr = (curr_snr + *prev_snr) / 2;
  const double openness = Logistic((mean_snr - kUndecidedSnr) / kSnrScale);
  const auto likelihood = [](double agreement) { return 0.59 + 0.41 * agreement; };
  if (tunnelness == Tunnelness::kTunnel) return likelihood(1 - openness);
  if (tunnelness == Tunnelness::kNotTunnel) return likelihood(openness);
  return likelihood(std::max(openness, 1 - openness));
}

bool GpsSignalQualityObservation::GetGpsSignal(bool* available, int* sats, float* snr) const {
  return Report(available, IsDecentSignal(curr_sats, curr_snr)) && Report(sats, curr_sats) && Report(snr, curr_snr);
}

bool GpsSignalQualityObservation::UpdateWithPriorSignalObservation(bool available, int sats, float snr) {
  if (prev_sats && prev_snr) return false;
  prev_sats = sats >= 0 ? sats : available ? kMinDecentSatellites : 0;
  prev_snr = snr;
  return true;
}

double GpsSignalQualityObservation::CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis,
                                                                                 const Side&, const Options&) const {
  return CalculateObservationLikelihood(hypothesis.GetSegment()->GetTunnelness(hypothesis.GetDistanceAlongSegment()));
}

double GpsSignalQualityObservation::CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&,
                                                                                  const Side&, const Options&) const {
  return FiniteOrZero(CalculateObservationLikelihood(Tunnelness::kUnknown));
}

void GpsSignalQualityObservation::FillSnaptraceObservationExtras(TraceExtras& extras) const {
  extras.set_satellite_count(curr_sats);
  if (!std::isnan(curr_snr)) extras.set_signal_to_noise_ratio(curr_snr);
}

void GpsSignalQualityObservation::SetSnaptraceEventDetails(TraceEvent& event) const {
  auto& details = *event.mutable_gnss_signal_quality_observation();
  details.set_satellite_count(curr_sats);
  details.set_signal_to_noise_ratio(curr_snr);
}

std::string GpsSignalQualityObservation::ToString() const {
  return absl::StrFormat(
      "GpsSignalQualityObservation[when_ms=%d, prev_sats=%s, prev_snr=%s, curr_sats=%d, curr_snr=%f]", when_ms,
      ValueOrQuestionMark(prev_sats), ValueOrQuestionMark(prev_snr), curr_sats, curr_snr);
}

}  // namespace maps_prw_snapping

#pragma once

#include <optional>

#include "maps/prw/snapping/observations/observation.h"
#include "maps/prw/snapping/segments/segment_types.h"

// The presence or loss of the satellite signal, which tells a tunnel from the street above it.
namespace maps_prw_snapping {

/// Whether there is a fix.
class GpsSignalAvailabilityObservation final : public ReweightingObservation {
 public:
  GpsSignalAvailabilityObservation(int64_t when_ms, double curr, std::optional<bool> prev = std::nullopt,
                                   bool only_when_absent = false)
      : ReweightingObservation(when_ms), curr(curr), prev(prev), only_when_absent(only_when_absent) {}

  /// Knows no satellites: reports -1 and NaN for them.
  bool GetGpsSignal(bool* available, int* sats, float* snr) const override;
  bool UpdateWithPriorSignalObservation(bool available, int sats, float snr) override;
  bool CanApplyToHypothesis(const LocationHypothesis&, const Side&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&, const Side&,
                                                       const Options&) const override;
  std::string DebugName() const override { return "GSAO"; }
  std::string ToString() const override;

  double curr;  ///< Not 0 when a fix is available.
  std::optional<bool> prev;
  bool only_when_absent;
};

/// How many satellites are received, and how clearly.
class GpsSignalQualityObservation final : public ReweightingObservation {
 public:
  GpsSignalQualityObservation(int64_t when_ms, int32_t curr_sats, float curr_snr,
                              std::optional<int32_t> prev_sats = std::nullopt,
                              std::optional<float> prev_snr = std::nullopt)
      : ReweightingObservation(when_ms),
        curr_sats(curr_sats),
        curr_snr(curr_snr),
        prev_sats(prev_sats),
        prev_snr(prev_snr) {}

  std::optional<bool> PreviouslyHadDecentGpsSignal() const;
  double CalculateObservationLikelihood(Tunnelness tunnelness) const;
  double CalculateObservationLikelihoodWithoutAnalogSignalQuality(Tunnelness tunnelness) const;

  bool GetGpsSignal(bool* available, int* sats, float* snr) const override;
  /// A prior without a satellite count is kept as a barely decent signal, or as none.
  bool UpdateWithPriorSignalObservation(bool available, int sats, float snr) override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  double CalculateModifiedScaleForOffSegmentHypothesis(const OffSegmentHypothesis&, const Side&,
                                                       const Options&) const override;
  void FillSnaptraceObservationExtras(TraceExtras&) const override;
  void SetSnaptraceEventDetails(TraceEvent&) const override;
  std::string DebugName() const override { return "GSQO"; }
  std::string ToString() const override;

  int32_t curr_sats;
  float curr_snr;  ///< NaN when not known.
  std::optional<int32_t> prev_sats;
  std::optional<float> prev_snr;
};

}  // namespace maps_prw_snapping

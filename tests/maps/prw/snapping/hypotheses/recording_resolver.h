#pragma once

#include <vector>

#include "maps/prw/snapping/hypotheses/location_hypothesis.h"
#include "maps/prw/snapping/records/acausal_resolver.h"

namespace maps_prw_snapping {

/// Keeps what the hypotheses and observations tell a resolver, as it stood at the moment of telling.
class RecordingResolver final : public AcausalResolver {
 public:
  struct Clone {
    MapSegmentRef origin;
    MapSegmentRef segment;
    double probability;
  };
  struct PressureBias {
    MapSegmentRef segment;
    float bias;
    float bias_sd;
    float distance_along;
    float map_altitude;
  };

  void DidClone(const MapSegmentRef& origin, const LocationHypothesis& hypothesis) override {
    clones.push_back({origin, hypothesis.GetSegment(), hypothesis.GetHypothesisProbability()});
  }
  void DidObservePressureBias(const MapSegmentRef& segment, float bias, float bias_sd, float distance_along,
                              float map_altitude) override {
    pressure_biases.push_back({segment, bias, bias_sd, distance_along, map_altitude});
  }

  void Start() override {}
  bool IsStarted() const override { return true; }
  void Flush() override { ++flushes; }
  void DidFailsafe() override { ++failsafes; }
  void Stop() override {}
  void DidMerge(const LocationHypothesis&, const LocationHypothesis&) override { ++merges; }
  void HypothesesAtTime(int64_t, std::span<const LocationHypothesis* const>, const MapSegmentRef&) override {}
  std::shared_ptr<const Sums> GetResults() override { return nullptr; }
  std::vector<MapVersusSensorInconsistency> GetAndClearMapVersusSensorInconsistencies() override { return {}; }
  void DidReroute() override {}
  std::pair<double, double> GetPressureBiasAndSd() const override { return pressure_bias_and_sd; }
  void WokeFromSleep(int64_t slept_ms, int64_t now_ms) override { sleeps.emplace_back(slept_ms, now_ms); }

  std::vector<Clone> clones;
  std::vector<PressureBias> pressure_biases;
  int flushes = 0;
  int failsafes = 0;
  int merges = 0;
  std::vector<std::pair<int64_t, int64_t>> sleeps;
  std::pair<double, double> pressure_bias_and_sd = {0, 0};  ///< What it answers.
};

}  // namespace maps_prw_snapping

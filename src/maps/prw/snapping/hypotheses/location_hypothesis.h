#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_snapping {

class AcausalResolver;
class AllocationPool;
class Observation;
class OffSegmentHypothesis;
class OnSegmentHypothesis;
struct MapLocationTrackerOptions;
struct ObservationSideInformation;

/// What a hypothesis assumes of the vehicle while there is no evidence.
enum class DriftState { kNormal = 0, kStationary = 1, kCoasting = 2 };

/// The traffic speed at a place on a road, if known; a hypothesis moving along the road takes it into account.
using TrafficSpeedLookup = absl::FunctionRef<std::optional<TrafficSpeed>(const SegmentPosition&)>;

/// One weighted Gaussian of the tracker's mixture, on a road or off it. A hypothesis never renormalises itself.
class LocationHypothesis {
 public:
  using Point = MapSegment::Point;
  static constexpr int kNoSmallId = -1;

  virtual ~LocationHypothesis() = default;

  void Visit(absl::FunctionRef<void(const OnSegmentHypothesis&)> on_road,
             absl::FunctionRef<void(const OffSegmentHypothesis&)> off_road) const;
  virtual const OnSegmentHypothesis* DowncastOnSegmentHypothesis() const { return nullptr; }
  virtual OnSegmentHypothesis* DowncastOnSegmentHypothesis() { return nullptr; }
  virtual const OffSegmentHypothesis* DowncastOffSegmentHypothesis() const { return nullptr; }
  virtual OffSegmentHypothesis* DowncastOffSegmentHypothesis() { return nullptr; }

  int GetId() const { return id_; }
  /// A short label for debugging, which only on-road hypotheses keep.
  virtual int GetSmallId() const { return kNoSmallId; }
  virtual void SetSmallId(int) {}

  /// Whether the tracker has just made this hypothesis, or the one it was cloned from, as a last resort.
  bool failsafe() const { return failsafe_; }
  void set_failsafe(bool failsafe) { failsafe_ = failsafe; }

  // The most likely state.
  virtual Point GetPosition() const = 0;
  virtual double GetSpeed() const = 0;
  virtual double GetBearing() const = 0;
  virtual Tunnelness GetTunnelness() const = 0;

  /// Null off the road.
  const MapSegmentRef& GetSegment() const { return segment_; }
  MapSegmentRef GetRoadSegment() const { return segment_.IsNull() ? MapSegmentRef() : segment_.GetRoadSegment(); }

  /// Whether the numbers are beyond use, so that the tracker should drop the hypothesis.
  virtual bool IsDegenerate() const = 0;
  /// Whether the mean lies more than `margin` metres beyond an end of the segment.
  virtual bool IsDanglingHypothesis(double margin) const = 0;
  virtual double GetHypothesisProbability() const = 0;
  virtual void ScaleProbabilityDensity(double factor) = 0;

  virtual void ApplyObservation(const Observation& observation, const ObservationSideInformation& side,
                                const MapLocationTrackerOptions& options) = 0;
  virtual void ApplyToAcausalResolver(AcausalResolver*, const ObservationSideInformation&, const Observation&) const {}

  DriftState drift_state() const { return drift_state_; }
  void ResetDriftState() { drift_state_ = DriftState::kNormal; }
  /// A coasting hypothesis loses half its weight each second.
  void ScaleForLackOfEvidence(double seconds);

  virtual std::string ToString() const = 0;
  /// Drawing commands are compiled out; only the blanks between them remain.
  virtual std::string PlotwispString(std::string_view layer, std::string_view label) const = 0;

 protected:
  LocationHypothesis(int id, MapSegmentRef segment, DriftState drift_state)
      : id_(id), segment_(std::move(segment)), drift_state_(drift_state) {}
  LocationHypothesis(const LocationHypothesis&) = default;
  LocationHypothesis& operator=(const LocationHypothesis&) = default;

  int32_t id_;
  MapSegmentRef segment_;
  DriftState drift_state_;
  bool failsafe_ = false;
};

}  // namespace maps_prw_snapping

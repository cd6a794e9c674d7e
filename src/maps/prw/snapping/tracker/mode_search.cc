#include "maps/prw/snapping/tracker/mode_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <absl/container/inlined_vector.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/off_segment_hypothesis.h"
#include "maps/prw/snapping/hypotheses/on_segment_hypothesis_concrete.h"
#include "maps/prw/snapping/tracker/tracker_constants.h"

namespace maps_prw_snapping {
namespace {

namespace geo = maps_prw_geometry;

constexpr int kMaxPasses = 20;
constexpr double kConvergedMeters = 0.1;
constexpr double kDanglingMarginMeters = 5;

// No answer claims to be more precise than this: metres for a position, and the own unit of anything else.
constexpr double kMinPositionSd = 2;
constexpr double kMinSd = 0.5;

/// Climbs the density of a few hypotheses by fixed-point iteration.
template <typename Hypothesis>
class ModeSearch {
 public:
  using State = typename Hypothesis::State;
  static constexpr int N = State::RowsAtCompileTime;
  static constexpr bool kOffRoad = std::is_same_v<Hypothesis, OffSegmentHypothesis>;

  struct Peak {
    State point;
    double density;
  };

  /// `bounds` holds every iterate within its truncation; it need not be a member.
  explicit ModeSearch(const Hypothesis& bounds) : bounds_(bounds) {}

  void Add(const Hypothesis& hypothesis) { members_.push_back(&hypothesis); }

  /// The highest of the peaks that the hypotheses lead to. `alone` means that the span holds no other hypothesis,
  /// not even an ignored one.
  std::optional<Peak> FindHighestPeak(bool alone, bool score_last_step) {
    if (members_.empty()) return std::nullopt;
    if (alone) {
      const State mode = ModeOf(*members_.front());
      return Peak{mode, DensityAt(mode)};
    }
    for (const Hypothesis* member : members_) precisions_.push_back(gaussian::Inverse<N>(CovarianceOf(*member)));
    std::optional<Peak> highest;
    for (const Hypothesis* start : members_) {
      const Peak peak = FindLocalMaximaInSpan(ModeOf(*start), score_last_step);
      if (!highest || peak.density > highest->density) highest = peak;
    }
    return highest;
  }

 private:
  Peak FindLocalMaximaInSpan(State x, bool score_last_step) const {
    Peak best{x, -INFINITY};
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      Matrix<N> precision = Matrix<N>::Zero();
      State pull = State::Zero();
      double density = 0;
      for (size_t i = 0; i < members_.size(); ++i) {
        const double weight = members_[i]->GetDensityAtPoint(x);
        precision += weight * precisions_[i];
        pull += weight * (precisions_[i] * (MeanOf(*members_[i]) - x));
        density += weight;
      }
      if (density >= best.density) best = {x, density};
      if (!IsFiniteAndPositive(density)) return best;

      // Relative to x and to the density, so that neither huge coordinates nor tiny weights cost precision.
      State next = x + gaussian::Inverse<N>(precision / density) * (pull / density);
      if constexpr (!kOffRoad) next = bounds_.state().Clamp(next);
      if (MetersBetween(std::exchange(x, next), next) <= kConvergedMeters) break;
    }
    if (score_last_step && DensityAt(x) > best.density) best.point = x;
    return best;
  }

  double DensityAt(const State& x) const {
    double density = 0;
    for (const Hypothesis* member : members_) density += member->GetDensityAtPoint(x);
    return density;
  }

  static State ModeOf(const Hypothesis& hypothesis) {
    if constexpr (kOffRoad)
      return hypothesis.mean();
    else
      return hypothesis.GetMode();
  }
  static const State& MeanOf(const Hypothesis& hypothesis) {
    if constexpr (kOffRoad)
      return hypothesis.mean();
    else
      return hypothesis.mean_vec();
  }
  static const Matrix<N>& CovarianceOf(const Hypothesis& hypothesis) {
    if constexpr (kOffRoad)
      return hypothesis.covariance();
    else
      return hypothesis.covariance_mat();
  }
  static double MetersBetween(const State& a, const State& b) {
    if constexpr (kOffRoad)
      return geo::DistanceBetweenInMercatorMeters(Hypothesis::GetPosition(a), Hypothesis::GetPosition(b));
    else
      return std::abs(a(kAlong) - b(kAlong));
  }

  const Hypothesis& bounds_;
  absl::InlinedVector<const Hypothesis*, 8> members_;
  absl::InlinedVector<Matrix<N>, 8> precisions_;
};

template <typename Hypothesis>
SpanPeak FindMostLikelyPoint(HypothesisMixture::OnRoad hypotheses, bool include_dangling, MapTrackingResult* result) {
  SpanPeak found;
  if (hypotheses.empty()) {
    result->Clear();
    return found;
  }
  // The span's first hypothesis bounds the search and writes the answer, even when it is left out as dangling.
  const auto& first = static_cast<const Hypothesis&>(*hypotheses.front());
  ModeSearch<Hypothesis> search(first);
  // A dangling hypothesis left out of the search counts for nothing here, even when it is alone on its segment: the
  // tracker then finds it only when it looks again with dangling hypotheses admitted.
  const bool alone = hypotheses.size() == 1;
  for (const auto* hypothesis : hypotheses) {
    if (!include_dangling && hypothesis->IsDanglingHypothesis(kDanglingMarginMeters)) continue;
    found.probability += hypothesis->GetHypothesisProbability();
    search.Add(static_cast<const Hypothesis&>(*hypothesis));
  }
  if (const auto peak = search.FindHighestPeak(alone, include_dangling)) {
    first.SetMapTrackingResult(peak->point, result);
    found.density = peak->density;
  } else {
    result->Clear();
  }
  return found;
}

/// Weighted sums of squared differences from an answer.
struct Spread {
  double SpeedSd() const { return std::max(kMinSd, std::sqrt(speed / total)); }
  double BearingSd() const { return std::max(kMinSd, std::sqrt(bearing / total)); }
  double PositionSd(MapSegment::Point centre, int dimensions) const {
    return std::max(kMinPositionSd, std::sqrt(position / (dimensions * total)) / geo::WorldUnitsPerMeterAtY(centre.y));
  }

  double position = 0;  ///< World units².
  double speed = 0;
  double bearing = 0;
  double total = 0;
};

gaussian::SigmaPoints<2> SamplePair(const OffSegmentHypothesis& hypothesis, std::array<int, 2> components) {
  const gaussian::Marginal marginal = gaussian::GetMarginal<4>(components, hypothesis.mean(), hypothesis.covariance());
  return gaussian::GetSigmaPoints<2>(marginal.mean, marginal.covariance);
}

/// Three equally weighted values with the given mean and deviation, held within the bounds.
std::array<double, 3> Sample(double mean, double sd, double lower, double upper) {
  const double step = std::sqrt(1.5) * std::abs(sd);
  return {std::clamp(mean, lower, upper), std::clamp(mean + step, lower, upper), std::clamp(mean - step, lower, upper)};
}

}  // namespace

SpanPeak FindMostLikelyPointInSpan(HypothesisMixture::OnRoad hypotheses, bool lane_level, bool include_dangling,
                                   MapTrackingResult* result) {
  return lane_level ? FindMostLikelyPoint<OnSegmentHypothesisConcrete<true>>(hypotheses, include_dangling, result)
                    : FindMostLikelyPoint<OnSegmentHypothesisConcrete<false>>(hypotheses, include_dangling, result);
}

NonMapMatchedResult FindOffSegmentMode(HypothesisMixture::OffRoad hypotheses) {
  NonMapMatchedResult mode;
  if (hypotheses.empty()) return mode;
  ModeSearch<OffSegmentHypothesis> search(*hypotheses.front());
  for (const auto* hypothesis : hypotheses) search.Add(*hypothesis);
  if (const auto peak = search.FindHighestPeak(hypotheses.size() == 1, /*score_last_step=*/true)) {
    OffSegmentHypothesis::SetMapTrackingResult(peak->point, &mode);
  }
  return mode;
}

void MaybeUpdateWithOffSegmentMode(HypothesisMixture::OffRoad hypotheses, const NonMapMatchedResult& mode,
                                   int64_t time_ms, NonMapMatchedResult* result) {
  using Off = OffSegmentHypothesis;
  if (!mode.valid) return;
  Spread spread;
  for (const Off* hypothesis : hypotheses) {
    const gaussian::SigmaPoints<2> positions = SamplePair(*hypothesis, {Off::kX, Off::kY});
    const gaussian::SigmaPoints<2> velocities = SamplePair(*hypothesis, {Off::kVelocityX, Off::kVelocityY});
    const double weight = hypothesis->GetHypothesisProbability() / positions.cols();
    for (int i = 0; i < positions.cols(); ++i) {
      const Off::State sample(positions(0, i), positions(1, i), velocities(0, i), velocities(1, i));
      spread.position += weight * geo::WrappedDelta(mode.position, Off::GetPosition(sample)).Norm2();
      spread.speed += weight * Square(Off::GetSpeed(sample) - mode.speed);
      spread.bearing += weight * Square(geo::SignedBearingDifference(Off::GetBearing(sample), mode.bearing));
    }
    spread.total += hypothesis->GetHypothesisProbability();
  }
  if (!IsFiniteAndPositive(spread.total)) return;

  result->valid = true;
  result->time = time_ms;
  result->position = mode.position;
  result->position_standard_deviation = spread.PositionSd(mode.position, 2);
  result->outlier_probability = kEstimateOutlierProbability;
  if (result->speed_standard_deviation > spread.SpeedSd()) {
    result->speed = mode.speed;
    result->speed_standard_deviation = spread.SpeedSd();
  }
  if (result->bearing_standard_deviation > spread.BearingSd()) {
    result->bearing = mode.bearing;
    result->bearing_standard_deviation = spread.BearingSd();
  }
}

void CalculateOverviewAccuracyOnSegment(HypothesisMixture::OnRoad hypotheses, MapTrackingResult* result) {
  constexpr double kNarrowAltitudeRangeMeters = 1;
  result->position_standard_deviation = result->speed_standard_deviation = INFINITY;
  result->bearing_standard_deviation = result->altitude_standard_deviation = INFINITY;
  if (hypotheses.empty()) return;

  Spread spread;
  double altitude_variance =
      std::isnan(result->altitude) ? INFINITY : Square(result->segment.GetAltitudeStandardDeviation());
  double lowest = INFINITY;
  double highest = -INFINITY;
  for (const auto* h : hypotheses) {
    if (h->IsDegenerate()) continue;
    const MapSegmentRef& segment = h->GetSegment();
    const double weight = h->GetHypothesisProbability() / 3;
    const double map_bearing_variance = Square(segment.GetBearingStandardDeviation());
    if (!segment->HasAltitude()) altitude_variance = INFINITY;
    for (const double distance : Sample(h->GetDistanceAlongSegment(), h->GetDistanceStandardDeviation(),
                                        h->GetLowerDistanceTruncation(), h->GetUpperDistanceTruncation())) {
      spread.position += weight * geo::WrappedDelta(result->position, segment->GetPointAtDistance(distance)).Norm2();
      const double turn = geo::AbsoluteBearingDifference(result->bearing, segment->GetBearing(distance));
      spread.bearing += weight * (Square(turn) + map_bearing_variance);
      if (!std::isfinite(altitude_variance)) continue;
      const double altitude = segment->GetAltitude(distance);
      lowest = std::min(lowest, altitude);
      highest = std::max(highest, altitude);
      altitude_variance += weight * Square(altitude - result->altitude);
    }
    for (const double speed : Sample(h->GetMeanSpeed(), h->GetSpeedStandardDeviation(), h->GetLowerSpeedTruncation(),
                                     h->GetUpperSpeedTruncation())) {
      spread.speed += weight * Square(result->speed - speed);
    }
    spread.total += h->GetHypothesisProbability();
  }
  if (spread.total <= 0) return;

  result->position_standard_deviation = spread.PositionSd(result->position, 1);
  result->speed_standard_deviation = spread.SpeedSd();
  result->bearing_standard_deviation = spread.BearingSd();
  result->altitude_standard_deviation = std::max(kMinSd, std::sqrt(altitude_variance));
  result->overview_range_narrow = lowest <= highest && highest - lowest < kNarrowAltitudeRangeMeters;
}

}  // namespace maps_prw_snapping

#include "maps/prw/snapping/hypotheses/lane_measurements.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include <Eigen/SVD>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/gaussian.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/observations/lane_boundary_observation.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/road_marks/local_road_marks.h"

namespace maps_prw_snapping {
namespace {

using Hypothesis = OnSegmentHypothesisConcrete<true>;
using Line = LaneBoundaryObservation::NearbyLineObservation;

/// The likelihood of lane lines that agree with nothing on the map.
constexpr double kUnexplainedLikelihood = 1e-7;

/// An observed line and the marking that it is taken to be.
struct LineMatch {
  const Line* line;
  const LaneMarking* marking;

  bool operator==(const LineMatch&) const = default;
};

/// Where the matched lines put the vehicle, in metres right of the centre line, and how well they agree on it.
struct OffsetFit {
  double offset;
  double likelihood;
};

/// Weighted least squares of observed = scale * expected + shift, over two or more matches. Nearer lines count more.
OffsetFit FitScaleAndShift(std::span<const LineMatch> matches, double sd) {
  constexpr double kHalfWeightDistance = 1.5;
  constexpr double kScaleSd = 0.1;
  const auto weight_of = [sd](const LineMatch& match) {
    return 1 / (sd * (1 + Square(match.line->offset_right_m / kHalfWeightDistance)));
  };
  Matrix<2> normal = Matrix<2>::Zero();
  Vector<2> moment = Vector<2>::Zero();
  for (const LineMatch& match : matches) {
    const double weight = weight_of(match);
    const Vector<2> row(weight * match.marking->right_m, weight);
    normal += row * row.transpose();
    moment += row * (weight * match.line->offset_right_m);
  }
  const Vector<2> solution =
      Eigen::JacobiSVD<Matrix<2>>(normal, Eigen::ComputeFullU | Eigen::ComputeFullV).solve(moment);
  const double scale = solution(0);
  const double shift = solution(1);

  double likelihood = gaussian::ScaledUnivariate(scale, 1, kScaleSd);
  for (const LineMatch& match : matches) {
    const double residual = scale * match.marking->right_m + shift - match.line->offset_right_m;
    likelihood *= gaussian::Univariate(weight_of(match) * residual, 0, 1);
  }
  return {-shift / scale, likelihood};
}

/// Pairs the lines beside the vehicle with the markings that the map expects there, and fits the offset to them.
class LineMatcher {
 public:
  LineMatcher(const Hypothesis& hypothesis, const LaneBoundaryObservation::Shared& seen, const LocalRoadMarks& marks)
      : hypothesis_(hypothesis), lines_(seen.nearby_lines), sd_(seen.sd) {
    const MapSegmentRef& segment = hypothesis.GetSegment();
    const double distance = hypothesis.GetModalDistanceAlongSegment();
    expected_ = marks.GetExpectedMarkings(segment->GetPointAtDistance(distance), segment->GetBearing(distance));
  }

  /// Tries the hypothesis's own offset, then the one that puts the nearest line on the nearest marking.
  WeightedMeasurement<4, 1> LaneBoundaryObservationMatchSearch() const {
    constexpr double kRequiredAdvantage = 10;
    const std::vector<LineMatch> matches = LaneBoundaryObservationMatchSearchAtOffset(hypothesis_.mean_vec()(kAcross));
    const WeightedMeasurement<4, 1> fit = LaneBoundaryObservationFitMatch(matches);
    if (lines_.empty() || expected_.empty()) return fit;

    const std::vector<LineMatch> other_matches =
        LaneBoundaryObservationMatchSearchAtOffset(OffsetAligningNearestLine());
    if (other_matches == matches) return fit;
    const WeightedMeasurement<4, 1> other_fit = LaneBoundaryObservationFitMatch(other_matches);
    const bool is_better = other_fit.update && (!fit.update || fit.weight < other_fit.weight / kRequiredAdvantage);
    return is_better ? other_fit : fit;
  }

 private:
  double OffsetAligningNearestLine() const {
    const double seen = std::ranges::min_element(lines_, {}, [](const Line& line) {
                          return std::abs(line.offset_right_m);
                        })->offset_right_m;
    const auto gap = [seen](const LaneMarking& marking) { return std::abs(marking.right_m - seen); };
    return std::ranges::min_element(expected_, {}, gap)->right_m - seen;
  }

  /// Walks both lists from left to right, so no marking is matched twice.
  std::vector<LineMatch> LaneBoundaryObservationMatchSearchAtOffset(double offset) const {
    const double tolerance = hypothesis_.GetSegment().RoadWidth() / 3;
    std::vector<LineMatch> matches;
    auto marking = expected_.begin();
    for (const Line& line : lines_) {
      for (; marking != expected_.end(); ++marking) {
        const double error = line.offset_right_m - (marking->right_m - offset);
        if (std::abs(error) < tolerance) {
          matches.push_back({&line, &*marking++});
          break;
        }
        if (error < 0) break;
      }
    }
    return matches;
  }

  WeightedMeasurement<4, 1> LaneBoundaryObservationFitMatch(std::span<const LineMatch> matches) const {
    if (matches.empty()) {
      return {std::nullopt, kUnexplainedLikelihood * Consistency(matches, hypothesis_.mean_vec()(kAcross))};
    }
    const OffsetFit fit = matches.size() > 1 ? FitScaleAndShift(matches, sd_)
                                             : OffsetFit{matches[0].marking->right_m - matches[0].line->offset_right_m,
                                                         gaussian::Univariate(0, 0, 1)};
    KalmanUpdateData<4, 1> linear;
    linear.z(0) = fit.offset;
    linear.R(0) = Square(sd_);
    linear.H(kAcross) = 1;
    return {PredictedAt(linear, hypothesis_.mean_vec()), fit.likelihood * Consistency(matches, fit.offset)};
  }

  /// Penalises matches that look different, markings in view that were not seen and lines that are not on the map.
  double Consistency(std::span<const LineMatch> matches, double offset) const {
    constexpr double kWrongLook = 0.5;
    constexpr double kViewDistance = 8;
    constexpr double kMarkingSeen = 0.7;
    constexpr double kMarkingMissed = 0.4;
    constexpr double kLineSeen = 0.9;
    constexpr double kLineUnexplained = 0.1;

    double consistency = 1;
    for (const auto& [line, marking] : matches) {
      if (marking->pattern != line->pattern) consistency *= kWrongLook;
      if (marking->color != line->color) consistency *= kWrongLook;
    }
    for (const LaneMarking& marking : expected_) {
      const bool seen = std::ranges::find(matches, &marking, &LineMatch::marking) != matches.end();
      const double beyond_view = std::abs(offset - marking.right_m) - kViewDistance;
      consistency *= Logistic(beyond_view) + Logistic(-beyond_view) * (seen ? kMarkingSeen : kMarkingMissed);
    }
    return consistency * std::pow(kLineSeen, lines_.size()) *
           std::pow(kLineUnexplained, lines_.size() - matches.size());
  }

  const Hypothesis& hypothesis_;
  std::span<const Line> lines_;
  double sd_;
  std::vector<LaneMarking> expected_;
};

ExtendedKalmanUpdateData<4, 2> LaneAlignmentEkfParameters(const Hypothesis& hypothesis,
                                                          const LaneAlignmentResult& alignment) {
  const Vector<4>& mean = hypothesis.mean_vec();
  const double heading = alignment.heading_degrees;
  ExtendedKalmanUpdateData<4, 2> update;
  update.z = {alignment.offset_meters + mean(kAcross), heading};
  update.R(0, 0) = Square(alignment.offset_sd_meters);
  update.R(1, 1) = Square(hypothesis.GetSegment().GetBearingStandardDeviation()) + Square(alignment.heading_sd_degrees);
  update.H(0, kAcross) = 1;
  if (Hypothesis::GetSpeed(mean) > kMinSpeedForDirection) update.H.row(1) = BearingSlope(mean);
  update.h = {mean(kAcross),
              heading + maps_prw_geometry::SignedBearingDifference(heading, hypothesis.GetBearing(mean))};
  return update;
}

WeightedMeasurement<4, 2> AlignToMarks(const Hypothesis& hypothesis, std::span<const LaneLineObservationSample> samples,
                                       const ObservationSideInformation& side) {
  const Vector<4>& mean = hypothesis.mean_vec();
  const LaneAlignmentResult alignment = side.local_road_marks->AlignHypothesisToLaneMarkings(
      hypothesis.GetPosition(mean), hypothesis.GetBearing(mean), hypothesis.GetSegment()->GetBearing(mean(kAlong)),
      samples, side, hypothesis.GetSmallId());
  if (alignment.match_strength == 0) return {std::nullopt, kUnexplainedLikelihood};
  return {LaneAlignmentEkfParameters(hypothesis, alignment), alignment.match_strength};
}

}  // namespace

LaneMeasurement MeasureLaneBoundaries(const Hypothesis& hypothesis, const LaneBoundaryObservation& observation,
                                      const ObservationSideInformation& side) {
  VORBEL_CHECK(side.local_road_marks != nullptr);
  const LaneBoundaryObservation::Shared& seen = observation.shared();
  if (seen.algorithm == LaneBoundaryObservation::Algorithm::kFit) {
    return LineMatcher(hypothesis, seen, *side.local_road_marks).LaneBoundaryObservationMatchSearch();
  }
  return AlignToMarks(hypothesis, seen.samples, side);
}

}  // namespace maps_prw_snapping

#include "maps/prw/snapping/road_marks/local_road_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <absl/strings/str_format.h>

#include "maps/prw/geometry/bearing.h"
#include "maps/prw/geometry/line_segment.h"
#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/road_marks/debug_canvas.h"
#include "proto/perception/lane_element_types.pb.h"
#include "util/check.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

namespace vms = vorbel::vms::v1;
using maps_prw_geometry::WorldUnitsPerMeterAtY;
using Displacement = geometry3d::Vector2<double>;

constexpr double kRadiusMeters = 60;
constexpr double kValidRadiusMeters = 10;
constexpr int kHistogramBins = 40;
constexpr double kMaxHeadingError = 40 * kRadiansPerDegree;
constexpr double kMaxOffsetMeters = 5;
constexpr int kSmoothingPasses = 2;
/// A mark further than this from parallel is another line, in degrees.
constexpr double kParallelTolerance = 20;

/// The unit vectors of a vehicle with some heading.
struct Axes {
  explicit Axes(double heading)
      : forward{std::sin(heading * kRadiansPerDegree), std::cos(heading * kRadiansPerDegree)},
        right{forward.y, -forward.x} {}

  Displacement forward;
  Displacement right;
};

/// Puts samples into the world as a vehicle at some pose would have seen them.
class SamplePlacer {
 public:
  SamplePlacer(LocalRoadMarks::Point position, double heading, double wupm)
      : position_(position.Cast<double>()), axes_(heading), wupm_(wupm) {}

  geometry3d::Point2<double> Place(const LaneLineObservationSample& sample, double shift_right = 0) const {
    return position_ + wupm_ * ((sample.lateral + shift_right) * axes_.right + double{sample.forward} * axes_.forward);
  }

 private:
  geometry3d::Point2<double> position_;
  Axes axes_;
  double wupm_;
};

/// Where a road-mark vector meets the line that runs sideways through a point.
struct Crossing {
  double fraction;   // Along the vector; not finite when it runs sideways itself.
  double right;      // World units from the point.
  double alignment;  // The cosine of the vector's angle to the forward axis, without its sign.
};

Crossing FindCrossing(const RoadMarkPoint& from, const RoadMarkPoint& to, geometry3d::Point2<double> point,
                      const Axes& axes) {
  const Displacement mark = to.position.ToVector() - from.position.ToVector();
  const Displacement to_mark = from.position.Cast<double>() - point;
  const double advance = mark.DotProd(axes.forward);
  return {to_mark.DotProd(axes.forward) / -advance, to_mark.CrossProd(mark) / advance, std::abs(advance) / mark.Norm()};
}

bool IsDashed(int pattern) {
  return pattern == vms::SINGLE_DASHED || pattern == vms::DOUBLE_DASHED || pattern == vms::SOLID_DASHED ||
         pattern == vms::DASHED_SOLID;
}

/// A synthetic mark is only a guess at what is painted: solid at the road's edge and dashed between lanes.
double SyntheticMatchScore(const LaneLineObservationSample& sample, const RoadMarkPoint& mark) {
  constexpr int kUnknownLineType = 0;
  constexpr int kRoadEdgeLineType = 2;
  const bool mark_dashed = IsDashed(mark.pattern());
  if (sample.line_type == kUnknownLineType) return 0.5;
  if (sample.line_type == kRoadEdgeLineType && mark.pattern() == vms::SINGLE_SOLID) return 1;
  if (sample.color == vms::COLOR_2) return mark_dashed ? 0.25 : 1;
  if (sample.pattern == vms::UNKNOWN_STRIPE_PATTERN) return 1;
  if (IsDashed(sample.pattern)) return mark_dashed ? 1 : 0.25;
  return mark_dashed ? 0.75 : 1;
}

/// How alike a sample and a mark look, up to 1.
double MatchScore(const LaneLineObservationSample& sample, const RoadMarkPoint& mark) {
  if (mark.synthetic) return SyntheticMatchScore(sample, mark);
  const bool pattern_agrees =
      sample.pattern == vms::UNKNOWN_STRIPE_PATTERN || IsDashed(sample.pattern) == IsDashed(mark.pattern());
  return (pattern_agrees ? 1 : 0.5) * (sample.color == mark.color() ? 1 : 0.5);
}

/// An offset is trusted less when it was not found, when the vehicle is slow and when few samples bear it out.
float OffsetDeviation(bool found, double speed, double match_strength) {
  constexpr double kFullTrustSpeed = 6;
  double deviation = found ? 0.5 : 5;
  if (!std::isnan(speed)) deviation /= std::sqrt(std::clamp(speed / kFullTrustSpeed, 1e-6, 1.0));
  if (match_strength < 4) deviation *= 2;
  if (match_strength < 2) deviation *= 2;
  return static_cast<float>(deviation);
}

void OpenDebugCanvas(const ObservationSideInformation& side, int hypothesis_id) {
  if (!side.debug || config_settings == nullptr) return;
  config_settings->Draw(absl::StrFormat("LBO%d/H%02d", side.observation_id, hypothesis_id), {}, {});
}

}  // namespace

LocalRoadMarks::LocalRoadMarks(Point centre)
    : heading_histogram_(kHistogramBins, -kMaxHeadingError, kMaxHeadingError),
      offset_histogram_(kHistogramBins, -kMaxOffsetMeters, kMaxOffsetMeters) {
  ResetAround(centre);
}

bool LocalRoadMarks::ValidForPoint(Point point) const {
  const int reach = util::SaturatingCast<int>(wupm_ * kValidRadiusMeters);
  const Displacement offset = point.ToVector() - centre_.ToVector();
  return std::abs(offset.x) <= reach && std::abs(offset.y) <= reach;
}

void LocalRoadMarks::ResetAround(Point centre) {
  road_mark_vectors_.clear();
  grid_.Clear();
  centre_ = centre;
  wupm_ = WorldUnitsPerMeterAtY(centre.y);
  const int radius = util::SaturatingCast<int>(wupm_ * kRadiusMeters);
  bounds_ = {{centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}};
  cells_ = maps_prw_geometry::M2CellUnionBuilder().ExpandAroundPointMeters(centre, kRadiusMeters).Build();
}

void LocalRoadMarks::StartPolyline(Point point, float altitude, int pattern, int color, int structure, bool synthetic) {
  road_mark_vectors_.emplace_back(point, altitude, pattern, color, structure, synthetic, /*is_terminal=*/true);
}

void LocalRoadMarks::ContinuePolylineTo(Point point) {
  VORBEL_CHECK(!road_mark_vectors_.empty());
  RoadMarkPoint rmp = road_mark_vectors_.back();
  VORBEL_CHECK(rmp.is_terminal);
  road_mark_vectors_.back().is_terminal = false;
  rmp.position = point;
  road_mark_vectors_.push_back(rmp);
}

void LocalRoadMarks::BuildRoadMarkVectorSpatialIndex() {
  grid_.Clear();
  for (int32_t mark = 0; mark + 1 < std::ssize(road_mark_vectors_); ++mark) {
    if (road_mark_vectors_[mark].is_terminal) continue;
    grid_.DrawRoadMarkIntoSpatialIndex(mark, ToGrid(road_mark_vectors_[mark].position),
                                       ToGrid(road_mark_vectors_[mark + 1].position));
  }
}

RoadMarkGrid::GridPoint LocalRoadMarks::ToGrid(Point point) const {
  const Displacement offset = point.ToVector() - bounds_.lo.ToVector();
  const Displacement extent = bounds_.hi.ToVector() - bounds_.lo.ToVector();
  return {offset.x * RoadMarkGrid::kSize / extent.x, offset.y * RoadMarkGrid::kSize / extent.y};
}

std::span<const int32_t> LocalRoadMarks::GetNearbyMarks(Point point) { return grid_.GetNearbyMarks(ToGrid(point)); }

LocalRoadMarks::NearestMark LocalRoadMarks::GetNearestMark(Point point, double bearing, double tolerance) {
  NearestMark nearest = {NAN, nullptr, nullptr};
  double best_squared = Square(wupm_ * kMaxOffsetMeters);
  for (const int32_t mark : GetNearbyMarks(point)) {
    const double turn = maps_prw_geometry::AbsoluteBearingDifference(90 - AngleOf(mark) * kDegreesPerRadian, bearing);
    if (turn > tolerance && 180 - turn > tolerance) continue;
    const RoadMarkPoint& first = road_mark_vectors_[mark];
    const RoadMarkPoint& second = road_mark_vectors_[mark + 1];
    const double squared = maps_prw_geometry::SquaredDistanceToLineSegment(first.position, second.position, point);
    if (squared < best_squared) {
      best_squared = squared;
      nearest = {std::sqrt(squared), &first, &second};
    }
  }
  return nearest;
}

std::vector<LaneMarking> LocalRoadMarks::GetExpectedMarkings(Point point, double heading) const {
  const Axes axes(heading);
  const double min_alignment = std::cos(kParallelTolerance * kRadiansPerDegree);
  const double wupm = WorldUnitsPerMeterAtY(point.y);
  std::vector<LaneMarking> markings;
  for (size_t i = 0; i + 1 < road_mark_vectors_.size(); ++i) {
    const RoadMarkPoint& mark = road_mark_vectors_[i];
    if (mark.is_terminal) continue;
    const Crossing crossing = FindCrossing(mark, road_mark_vectors_[i + 1], point.Cast<double>(), axes);
    if (crossing.alignment >= min_alignment && crossing.fraction >= 0 && crossing.fraction <= 1) {
      markings.push_back(
          {crossing.right / wupm, static_cast<uint8_t>(mark.pattern()), static_cast<uint8_t>(mark.color())});
    }
  }
  std::ranges::stable_sort(markings, {}, &LaneMarking::right_m);
  return markings;
}

LocalRoadMarks::RefinedHeading LocalRoadMarks::RefineHeading(Point position, double heading, Samples samples) {
  constexpr double kUnknownSd = 90;
  constexpr double kShareWithinOneSd = 0.68;
  constexpr size_t kMinVotes = 10;
  const SamplePlacer placer(position, heading, wupm_);
  heading_histogram_.Clear();
  for (const LaneLineObservationSample& sample : samples) {
    const double seen_angle = sample.angle + BearingToAngle(heading);
    for (const int32_t mark : GetNearbyMarks(maps_prw_geometry::RoundToWorldPoint(placer.Place(sample)))) {
      // Half turns do not count: a marking has no direction.
      heading_histogram_.AddSample(std::remainder(AngleOf(mark) - seen_angle, std::numbers::pi), 1);
    }
  }
  heading_histogram_.Smooth(kSmoothingPasses);

  const double peak = heading_histogram_.FindPeakAndNextRatio().x;
  const double radius =
      heading_histogram_.RadiusToCoverWeight(peak, kShareWithinOneSd * std::max(samples.size(), kMinVotes));
  if (std::isinf(radius)) return {heading, kUnknownSd};
  return {heading - peak * kDegreesPerRadian, radius * kDegreesPerRadian};
}

Histogram1D::Peak LocalRoadMarks::RefineOffset(Point position, double heading, double line_bearing, Samples samples) {
  constexpr double kMinAlignment = 0.9659;  // 15 degrees.
  const SamplePlacer placer(position, heading, WorldUnitsPerMeterAtY(position.y));
  const Axes line(line_bearing);
  offset_histogram_.Clear();
  for (const LaneLineObservationSample& sample : samples) {
    const geometry3d::Point2<double> seen = placer.Place(sample);
    for (const int32_t mark : GetNearbyMarks(maps_prw_geometry::RoundToWorldPoint(seen))) {
      const Crossing crossing = FindCrossing(road_mark_vectors_[mark], road_mark_vectors_[mark + 1], seen, line);
      if (crossing.alignment > kMinAlignment && crossing.fraction >= 0 && crossing.fraction < 1) {
        offset_histogram_.AddSample(crossing.right / wupm_,
                                    sample.weight * MatchScore(sample, road_mark_vectors_[mark]));
      }
    }
  }
  offset_histogram_.Smooth(kSmoothingPasses);
  return offset_histogram_.FindPeakNearestX(0);
}

double LocalRoadMarks::MatchStrength(Point position, double heading, double offset, Samples samples) {
  constexpr double kHalfScoreMeters = 1.5;
  const SamplePlacer placer(position, heading, WorldUnitsPerMeterAtY(position.y));
  double strength = 0;
  for (const LaneLineObservationSample& sample : samples) {
    const NearestMark nearest = GetNearestMark(maps_prw_geometry::RoundToWorldPoint(placer.Place(sample, offset)),
                                               heading - sample.angle * kDegreesPerRadian, kParallelTolerance);
    if (nearest.first == nullptr) continue;
    strength += sample.weight * kHalfScoreMeters / (nearest.distance / wupm_ + kHalfScoreMeters) *
                MatchScore(sample, *nearest.first);
  }
  return strength;
}

LaneAlignmentResult LocalRoadMarks::AlignHypothesisToLaneMarkings(Point position, double bearing,
                                                                  double segment_bearing, Samples samples,
                                                                  const ObservationSideInformation& side,
                                                                  int hypothesis_id) {
  LaneAlignmentResult result;
  const RefinedHeading refined = RefineHeading(position, bearing, samples);
  OpenDebugCanvas(side, hypothesis_id);
  result.heading_degrees = static_cast<float>(refined.heading);
  result.heading_sd_degrees = static_cast<float>(refined.sd);

  const double offset = RefineOffset(position, result.heading_degrees, segment_bearing, samples).x;
  OpenDebugCanvas(side, hypothesis_id);
  const bool found = !std::isnan(offset);
  result.offset_meters = found ? static_cast<float>(offset) : 0;
  result.match_strength =
      static_cast<float>(MatchStrength(position, result.heading_degrees, result.offset_meters, samples));
  result.offset_sd_meters = OffsetDeviation(found, side.previous_speed, result.match_strength);
  return result;
}

}  // namespace maps_prw_snapping

// Turns perception messages into the payload of a lane boundary observation.

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include <absl/functional/function_ref.h>

#include "maps/prw/snapping/observations/lane_boundary_observation.h"
#include "proto/perception/mapped_lane_lines.pb.h"
#include "proto/perception/physical_lane_detail.pb.h"

namespace maps_prw_snapping {
namespace {

namespace quelm = vorbel::vehicle::quelm::proto;
namespace vms = vorbel::vms::v1;
using NearbyLine = LaneBoundaryObservation::NearbyLineObservation;
using Sample = LaneLineObservationSample;

constexpr float kSd = 0.25;
constexpr float kOutlierProbability = 1e-6;

// Metres of line needed to align with the road marks.
constexpr double kMinPacketLength = 20;
constexpr double kMinMappedLength = 10;

constexpr int kPaintedStripe = 33;
constexpr int kNonBoundaryTypes[] = {1, 34};

/// Metres from the vehicle.
struct PlanePoint {
  float right;
  float ahead;
};

Sample SampleBetween(PlanePoint from, PlanePoint to, double fraction) {
  const float right = to.right - from.right;
  const float ahead = to.ahead - from.ahead;
  return {.lateral = static_cast<float>(from.right + right * fraction),
          .forward = static_cast<float>(from.ahead + ahead * fraction),
          .angle = std::atan2(-right, ahead),
          .weight = 3 / (std::abs(to.right) + 3) * 10 / (std::abs(to.ahead) + 10)};
}

/// Samples a line at 0, 1, 3, 6, 10... metres and returns the length walked. `emit` is also given each sample's
/// position, counted in points from 1.
double SampleLine(std::span<const PlanePoint> points, absl::FunctionRef<void(Sample, double)> emit) {
  constexpr int kMaxSteps = 100;
  double walked = 0;
  double next_sample = 0;
  double spacing = 1;
  size_t end = 1;
  for (int step = 0; step < kMaxSteps && end < points.size(); ++step) {
    const PlanePoint from = points[end - 1];
    const PlanePoint to = points[end];
    const float length = std::hypot(to.right - from.right, to.ahead - from.ahead);
    if (!std::isfinite(length)) break;
    if (next_sample < walked + length) {
      const double fraction = (next_sample - walked) / length;
      emit(SampleBetween(from, to, fraction), end + fraction);
      next_sample += spacing++;
    }
    if (next_sample >= walked + length) {
      walked += length;
      ++end;
    }
  }
  return walked;
}

// Physical lane detail packets.

std::vector<PlanePoint> PointsOf(const vms::PhysicalLaneDetailElement& element) {
  const vms::BodyFrameCoordinateSequence& body = element.line_of_extrusion().body_frame_coordinate_sequence();
  std::vector<PlanePoint> points;
  for (int i = 0; i < std::min(body.x_meters_size(), body.y_meters_size()); ++i) {
    points.push_back({-body.y_meters(i), body.x_meters(i)});
  }
  return points;
}

const vms::LaneStripeElementDetail& StripeOf(const vms::PhysicalLaneDetailElement& element) {
  return element.physical_element_type() == kPaintedStripe ? element.lane_stripe_element_detail()
                                                           : vms::LaneStripeElementDetail::default_instance();
}

float LateralVariance(const vms::VmsPhysicalLaneDetailPacket& packet, const vms::PhysicalLaneDetailElement& element) {
  constexpr int kLateralPosition = 2;
  for (const vms::PhysicalLaneDetailUncertaintyRelation& relation : packet.uncertainty_relations()) {
    const vms::PoseUncertaintyRelationSequence& line = relation.line_of_extrusion_uncertainties();
    if (line.subject_snapshot_id().object_id().id() != element.lane_element_id().id()) continue;
    for (const auto& entry : line.covariance_sequences()) {
      const bool is_lateral = entry.row_property() == kLateralPosition && entry.column_property() == kLateralPosition;
      if (is_lateral && !entry.values().empty()) return static_cast<float>(entry.values(0));
    }
  }
  return NAN;
}

/// The offset and points of a line that passes the vehicle.
std::optional<NearbyLine> LocateBesideVehicle(std::span<const PlanePoint> points) {
  constexpr float kMeasuredAhead = 0.75;
  NearbyLine line;
  if (!points.empty() && points[0].ahead >= 0 && points[0].ahead < 2 * kMeasuredAhead) {
    line.offset_right_m = points[0].right;
    return line;
  }
  for (size_t i = 1; i < points.size(); ++i) {
    const float t = (kMeasuredAhead - points[i - 1].ahead) / (points[i].ahead - points[i - 1].ahead);
    if (!(t >= 0 && t <= 1)) continue;
    line.offset_right_m = points[i - 1].right + t * (points[i].right - points[i - 1].right);
    for (const PlanePoint& point : points) line.points.emplace_back(point.ahead, point.right);
    return line;
  }
  return std::nullopt;
}

std::vector<NearbyLine> GetNearbyLines(const vms::VmsPhysicalLaneDetailPacket& packet) {
  std::vector<NearbyLine> lines;
  for (const vms::PhysicalLaneDetailGroup& group : packet.lane_detail_groups()) {
    for (const vms::PhysicalLaneDetailElement& element : group.elements()) {
      if (std::ranges::count(kNonBoundaryTypes, element.physical_element_type()) > 0) continue;
      std::optional<NearbyLine> line = LocateBesideVehicle(PointsOf(element));
      if (!line || !std::isfinite(line->offset_right_m)) continue;
      line->variance = LateralVariance(packet, element);
      line->color = static_cast<uint16_t>(StripeOf(element).color());
      line->pattern = static_cast<uint16_t>(StripeOf(element).pattern());
      lines.push_back(*std::move(line));
    }
  }
  std::ranges::stable_sort(lines, {}, &NearbyLine::offset_right_m);
  return lines;
}

// Mapped lane lines.

std::vector<PlanePoint> PointsOf(const quelm::LaneLine& line) {
  std::vector<PlanePoint> points;
  for (int i = 0; i + 1 < line.points_size(); i += 2) points.push_back({line.points(i), line.points(i + 1)});
  return points;
}

/// Where markings overlap, the later one wins.
void ApplyMarkings(const quelm::LaneLine& line, double position, Sample& sample) {
  constexpr int kSolidMarking = 2;
  constexpr int kDashedMarking = 3;
  for (const quelm::LaneLineMarking& marking : line.markings()) {
    if (!(marking.start_position() <= position && position <= marking.end_position())) continue;
    if (marking.color() == vms::COLOR_1 || marking.color() == vms::COLOR_2) sample.color = marking.color();
    if (marking.marking_type() == kSolidMarking) sample.pattern = vms::SINGLE_SOLID;
    if (marking.marking_type() == kDashedMarking) sample.pattern = vms::SINGLE_DASHED;
  }
}

}  // namespace

LaneBoundaryObservation::Shared::Shared(const vms::VmsPhysicalLaneDetailPacket& packet)
    : sd(kSd), outlier_probability(kOutlierProbability) {
  double length = 0;
  for (const vms::PhysicalLaneDetailGroup& group : packet.lane_detail_groups()) {
    for (const vms::PhysicalLaneDetailElement& element : group.elements()) {
      length += SampleLine(PointsOf(element), [&](Sample sample, double) {
        sample.line_type = static_cast<uint8_t>(element.physical_element_type());
        sample.color = static_cast<uint8_t>(StripeOf(element).color());
        sample.pattern = static_cast<uint8_t>(StripeOf(element).pattern());
        samples.push_back(sample);
      });
    }
  }
  if (length >= kMinPacketLength) {
    algorithm = Algorithm::kPeaks;
    return;
  }
  samples.clear();
  nearby_lines = GetNearbyLines(packet);
  if (!nearby_lines.empty()) algorithm = Algorithm::kFit;
}

LaneBoundaryObservation::Shared::Shared(const quelm::MappedLaneLines& lines)
    : sd(kSd), outlier_probability(kOutlierProbability) {
  double length = 0;
  for (const quelm::LaneLine& line : lines.lane_lines()) {
    length += SampleLine(PointsOf(line), [&](Sample sample, double position) {
      sample.line_type = kPaintedStripe;
      ApplyMarkings(line, position, sample);
      samples.push_back(sample);
    });
  }
  if (length >= kMinMappedLength) {
    algorithm = Algorithm::kPeaks;
  } else {
    samples.clear();
  }
}

}  // namespace maps_prw_snapping

#include "maps/prw/snapping/observations/lane_boundary_observation.h"

#include <cmath>

#include <absl/strings/str_format.h>

#include "maps/prw/snapping/hypotheses/on_segment_hypothesis.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/records/tracker_options.h"
#include "proto/perception/mapped_lane_lines.pb.h"
#include "proto/perception/physical_lane_detail.pb.h"

namespace maps_prw_snapping {
namespace {

using Shared = LaneBoundaryObservation::Shared;

template <typename Message>
Shared Parse(std::string_view payload) {
  Message message;
  return message.ParseFromString(std::string(payload)) ? Shared(message) : Shared();
}

Shared Parse(std::string_view payload, std::string_view type_name) {
  if (type_name == LaneBoundaryObservation::kPacketTypeName)
    return Parse<vorbel::vms::v1::VmsPhysicalLaneDetailPacket>(payload);
  if (type_name == LaneBoundaryObservation::kMappedLaneLinesTypeName)
    return Parse<vorbel::vehicle::quelm::proto::MappedLaneLines>(payload);
  return {};
}

}  // namespace

LaneBoundaryObservation::LaneBoundaryObservation(int64_t when_ms, std::string_view payload, std::string_view type_name)
    : Observation(when_ms), shared_(std::make_shared<const Shared>(Parse(payload, type_name))) {}

bool LaneBoundaryObservation::CanApplyToHypothesis(const LocationHypothesis& hypothesis, const Side& side,
                                                   const Options& options) const {
  return hypothesis.DowncastOnSegmentHypothesis() != nullptr && options.lane_level_hypotheses &&
         shared_->algorithm != Algorithm::kNone && side.local_road_marks != nullptr;
}

double LaneBoundaryObservation::CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis& hypothesis,
                                                                             const Side& side, const Options&) const {
  return hypothesis.CalculateLaneBoundaryObservationModifiedScale(*this, side);
}

void LaneBoundaryObservation::ApplyToOnSegmentHypothesis(OnSegmentHypothesis* hypothesis, const Side& side,
                                                         const Options&) const {
  hypothesis->ApplyLaneBoundaryObservation(*this, side);
}

std::string LaneBoundaryObservation::ToString() const {
  constexpr const char* kAlgorithmNames[] = {"none", "peaks", "fit"};
  std::string text = absl::StrFormat("LaneBoundaryObservation alg %s sd %0.3f ",
                                     kAlgorithmNames[static_cast<int>(shared_->algorithm)], shared_->sd);
  for (const NearbyLineObservation& line : shared_->nearby_lines) {
    absl::StrAppendFormat(&text, " [offset_right_m=%0.3f,c%d,p%d,sd%0.3f]", line.offset_right_m, line.color,
                          line.pattern, std::sqrt(line.variance));
  }
  return text;
}

}  // namespace maps_prw_snapping

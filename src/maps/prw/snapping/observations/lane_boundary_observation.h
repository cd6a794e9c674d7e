#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/prw/snapping/observations/observation.h"
#include "maps/prw/snapping/road_marks/lane_line_sample.h"

namespace vorbel::vehicle::quelm::proto {
class MappedLaneLines;
}
namespace vorbel::vms::v1 {
class VmsPhysicalLaneDetailPacket;
}

namespace maps_prw_snapping {

/// The lane lines that a camera sees around the vehicle, which tell neighbouring lanes apart.
class LaneBoundaryObservation final : public Observation {
 public:
  static constexpr std::string_view kPacketTypeName = "vorbel.vms.v1.VmsPhysicalLaneDetailPacket";
  static constexpr std::string_view kMappedLaneLinesTypeName = "vorbel.vehicle.quelm.proto.MappedLaneLines";

  enum class Algorithm : int32_t {
    kNone = 0,   ///< Nothing usable was seen.
    kPeaks = 1,  ///< There is enough line to align `samples` with the road marks.
    kFit = 2,    ///< There are only `nearby_lines`, to fit against the markings beside the vehicle.
  };

  /// A line where it passes the vehicle.
  struct NearbyLineObservation {
    float offset_right_m = 0;
    float variance = 0;  ///< m²; NaN when not given.
    uint16_t color = 0;
    uint16_t pattern = 0;
    std::vector<std::pair<float, float>> points;  ///< (ahead, right); empty when the line starts at the vehicle.
  };

  /// The payload, which all copies of an observation share.
  struct Shared {
    Shared() = default;
    explicit Shared(const vorbel::vms::v1::VmsPhysicalLaneDetailPacket& packet);
    explicit Shared(const vorbel::vehicle::quelm::proto::MappedLaneLines& lines);

    float sd = 0;  ///< Metres.
    float outlier_probability = 0;
    std::vector<NearbyLineObservation> nearby_lines;  ///< From left to right.
    std::vector<LaneLineObservationSample> samples;
    Algorithm algorithm = Algorithm::kNone;
  };

  /// A payload of another type, or one that does not parse, gives an observation that applies to nothing.
  LaneBoundaryObservation(int64_t when_ms, std::string_view payload, std::string_view type_name);

  const Shared& shared() const { return *shared_; }

  bool IsLaneBoundaryObservation() const override { return true; }
  double GetOutlierProbability(const Options&) const override { return shared_->outlier_probability; }
  bool CanApplyToHypothesis(const LocationHypothesis&, const Side&, const Options&) const override;
  double CalculateModifiedScaleForOnSegmentHypothesis(const OnSegmentHypothesis&, const Side&,
                                                      const Options&) const override;
  void ApplyToOnSegmentHypothesis(OnSegmentHypothesis*, const Side&, const Options&) const override;
  std::string DebugName() const override { return "LBO"; }
  std::string ToString() const override;

 private:
  std::shared_ptr<const Shared> shared_;
};

}  // namespace maps_prw_snapping

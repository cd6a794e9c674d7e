// What a segment answers unless its kind knows better.

#include "maps/prw/snapping/segments/map_segment.h"

#include <array>
#include <bit>
#include <limits>

#include <absl/hash/hash.h>
#include <highwayhash/sip_hash.h>

#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_snapping {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDefaultPositionStandardDeviationMeters = 5;

struct SignalLikelihoods {
  double without_prior;
  double after_signal;
  double after_no_signal;
};

SignalLikelihoods SignalLikelihoodsIn(Tunnelness tunnelness) {
  switch (tunnelness) {
    case Tunnelness::kUnknown:
      return {0.5, 0.93, 0.06};
    case Tunnelness::kNotTunnel:
      return {0.9, 0.94, 0.41};
    default:
      return {0.05, 0.7, 0.04};
  }
}

}  // namespace

void MapSegment::MaybeTweakLeadInGeometry(LeadInTweak) {}

int MapSegment::GetNaturalContinuationIndex(const OwnerPtr&) const { return kNaturalContinuationNotComputed; }
MapSegmentRef MapSegment::GetSibling(const OwnerPtr&) const { return {}; }

bool MapSegment::IsLane() const { return false; }
SegmentPosition MapSegment::GetAdjacentLaneLeft(const OwnerPtr&, double distance) const { return {{}, distance}; }
SegmentPosition MapSegment::GetAdjacentLaneRight(const OwnerPtr&, double distance) const { return {{}, distance}; }
MapSegmentRef MapSegment::GetRoadSegment(const OwnerPtr& owner) const { return {owner, this}; }
MapSegmentRef MapSegment::GetLaneSegment(const OwnerPtr& owner, int) const { return {owner, this}; }
int MapSegment::GetLaneNumber() const { return -1; }
bool MapSegment::HasLaneMarkers() const { return false; }
LaneGeometrySource MapSegment::GetLaneGeometrySource() const { return LaneGeometrySource::kNone; }
double MapSegment::DistanceLeftOfCenterlineWu(const OwnerPtr&) const { return 0; }
bool MapSegment::IsEqualOrSiblingLaneOf(const MapSegment* other) const { return other == this; }

int MapSegment::SegmentId() const {
  const Point start = GetStart();
  return static_cast<int>(absl::HashOf(this, start.x, start.y));
}
MapSegment::ExportId MapSegment::GetExportId(const OwnerPtr&, float) const { return {}; }
int MapSegment::MapId(const OwnerPtr&) const { return -1; }

EdgeSegmentId MapSegment::GeometryBasedEdgeSegmentId(const MapSegment& segment, EdgeIdSchemas schema) {
  static_assert(std::endian::native == std::endian::little);
  const Point start = segment.GetStart();
  const Point end = segment.GetEnd();
  const Point control = segment.IsCurved() ? segment.GetControl() : start;
  const std::array<int32_t, 6> words = {start.x, start.y, end.x, end.y, control.x, control.y};
  return {static_cast<uint64_t>(schema), HashForEdgeSegmentId(std::as_bytes(std::span(words)))};
}

int64_t MapSegment::PolylineId(const OwnerPtr&) const { return -1; }
MapSegmentRef MapSegment::GetPolylineHeadSegment(const OwnerPtr&) const { return {}; }
MapSegmentRef MapSegment::GetPolylineNonConnectorHeadSegment(const OwnerPtr& owner) const {
  return GetPolylineHeadSegment(owner);
}
double MapSegment::DistanceAlongPolyline(const OwnerPtr&) const { return kNaN; }
double MapSegment::PolylineLength(const OwnerPtr&) const { return kNaN; }
bool MapSegment::FillForwardPathGeometryForPolyline(
    const OwnerPtr&, prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry&) const {
  return false;
}

double MapSegment::GetPositionStandardDeviation(const OwnerPtr&) const {
  return kDefaultPositionStandardDeviationMeters;
}
Tunnelness MapSegment::GetTunnelness(double) const { return Tunnelness::kUnknown; }
bool MapSegment::IsEnclosedTrafficArea() const { return false; }

double MapSegment::GpsSignalLikelihood(double distance, std::optional<bool> prior_signal) const {
  return GpsSignalLikelihoodIn(GetTunnelness(distance), prior_signal);
}

double GpsSignalLikelihoodIn(Tunnelness tunnelness, std::optional<bool> prior_signal) {
  const SignalLikelihoods likelihoods = SignalLikelihoodsIn(tunnelness);
  if (!prior_signal) return likelihoods.without_prior;
  return *prior_signal ? likelihoods.after_signal : likelihoods.after_no_signal;
}

bool MapSegment::HasAltitude() const { return false; }
double MapSegment::GetAltitude(double) const { return 0; }
double MapSegment::GetAltitudeStandardDeviation(const OwnerPtr&) const { return 0; }
maps_prw_geometry::IndoorLevelReference MapSegment::GetLevel() const { return {}; }
std::string MapSegment::GetName(const OwnerPtr&) const { return {}; }
std::string MapSegment::GetCountryCode(const OwnerPtr&) const { return {}; }
bool MapSegment::DriveOnRight(const OwnerPtr&) const { return true; }
bool MapSegment::IsPatched() const { return false; }
bool MapSegment::IsFullyRetracted() const { return false; }
std::optional<TrafficSpeed> MapSegment::GetEstimatedTrafficSpeed() const { return std::nullopt; }
double MapSegment::GetPriority(const OwnerPtr&) const { return kNaN; }
std::optional<int> MapSegment::GetSnaptileSegmentPriority(const OwnerPtr&) const { return std::nullopt; }
const pathfinder::SegmentExperiment* MapSegment::GetSegmentExperiment(const OwnerPtr&) const { return nullptr; }
const pathfinder::SnaptileSegment* MapSegment::GetSnaptileSegmentProto(const OwnerPtr&) const { return nullptr; }

uint64_t HashForEdgeSegmentId(std::span<const std::byte> bytes) {
  // Not a secret: it only has to be the same everywhere. Changing it changes ids in stored traces.
  static constexpr highwayhash::HH_U64 kKey[2] = {0x766F7262656C2D65, 0x6467652D69642D31};
  return highwayhash::SipHash(kKey, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace maps_prw_snapping

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <absl/functional/function_ref.h>

#include "maps/prw/geometry/indoor_level_reference.h"
#include "maps/prw/snapping/segments/segment_types.h"
#include "util/geometry/point.h"

namespace maps_prw_geometry {
class M2CellUnion;
}
namespace pathfinder {
class SegmentExperiment;
class SnaptileSegment;
}  // namespace pathfinder
namespace prw::location::model {
class VmsForwardSnaptilePaths_GeometryCacheEntry;
}

namespace maps_prw_snapping {

class MapSegmentRef;
class SegmentDebugInfo;
struct SegmentPosition;

/// A directed piece of road or lane: one straight line or one quadratic Bézier in world units.
/// Distances are metres along the curve from its start; bearings are degrees clockwise from north.
///
/// A segment does not know its owner, so whatever needs the owner is passed it; `MapSegmentRef`
/// carries the pair. Geometry may be read on any thread. Operations that take the owner may reach
/// into the map and reorder its tiles, so they belong on the snapping queue.
class MapSegment {
 public:
  using Point = geometry3d::Point2<int>;
  using OwnerPtr = SegmentOwnerPtr;

  /// Given the start and the next defining point; returns true if it moved the start.
  using LeadInTweak = absl::FunctionRef<bool(Point& start, const Point& next)>;

  /// A position on a road of a snaptile, compact enough for traces and logs.
  struct ExportId {
    static constexpr uint32_t kInvalidId = 0xFFFFFFFF;

    uint32_t id = kInvalidId;  ///< Compact tile id in bits 20-31, index within the tile below.
    float distance = 0;        ///< Metres along the road's polyline.
    int32_t lat_e5 = 0;
    int32_t lng_e5 = 0;

    bool IsValid() const { return id != kInvalidId; }
    friend bool operator==(const ExportId&, const ExportId&) = default;
  };

  virtual ~MapSegment() = default;

  // Geometry.

  virtual Point GetStart() const = 0;
  /// The start, for a straight segment.
  virtual Point GetControl() const = 0;
  virtual Point GetEnd() const = 0;
  virtual bool IsCurved() const = 0;
  virtual double GetLengthMeters() const;
  /// Lets a neighbouring tile move this segment's start so that the two meet.
  virtual void MaybeTweakLeadInGeometry(LeadInTweak tweak);

  double GetLengthWu() const;
  /// World units per metre at this segment's latitude.
  double GetWupm() const;
  double GetBearing(double distance) const;
  /// `bearing` if the segment points that way somewhere, else that of the closer end.
  double FindClosestBearing(double bearing) const;
  /// Where the segment points closest to `bearing`. NaN for a straight segment.
  double GetDistanceAtBearing(double bearing, double& bearing_out) const;
  /// Distances beyond either end continue along that end's tangent.
  Point GetPointAtDistance(double distance) const;
  /// Per metre, positive for a left turn; 0 beyond the ends.
  double GetCurvature(double distance) const;
  double GetMaxCurvature() const;
  Point GetPointOfMaxCurvature() const;
  /// Both answer NaN, and project to the origin, for a curve that ends where it starts.
  SegmentProjection ProjectClampedToSegment(Point point, Point& projected) const;
  SegmentProjection ProjectWithLinearExtrapolation(Point point, Point& projected) const;
  bool SameGeometryAs(const MapSegment& other) const;
  bool ApproximatelySameGeometryAs(const MapSegment& other, double tolerance_m) const;
  /// False only if the segment certainly misses `cells`.
  bool MayIntersect(const maps_prw_geometry::M2CellUnion& cells) const;

  // Connections.

  virtual int ConnectionCount(const OwnerPtr& owner) const = 0;
  /// Null when the way on is not known, as when it leads into a tile that is not loaded.
  virtual MapSegmentRef Connection(const OwnerPtr& owner, int index) const = 0;
  /// The connection that carries the road straight on; negative if there is none or it is unknown.
  virtual int GetNaturalContinuationIndex(const OwnerPtr& owner) const;
  /// The same stretch in the opposite direction, or null.
  virtual MapSegmentRef GetSibling(const OwnerPtr& owner) const;

  // Lanes. A road without lanes is its own road and its own only lane.

  virtual bool IsLane() const;
  virtual SegmentPosition GetAdjacentLaneLeft(const OwnerPtr& owner, double distance) const;
  virtual SegmentPosition GetAdjacentLaneRight(const OwnerPtr& owner, double distance) const;
  virtual MapSegmentRef GetRoadSegment(const OwnerPtr& owner) const;
  virtual MapSegmentRef GetLaneSegment(const OwnerPtr& owner, int lane) const;
  virtual int GetLaneNumber() const;
  virtual bool HasLaneMarkers() const;
  virtual LaneGeometrySource GetLaneGeometrySource() const;
  virtual double DistanceLeftOfCenterlineWu(const OwnerPtr& owner) const;
  virtual bool IsEqualOrSiblingLaneOf(const MapSegment* other) const;

  // Identity.

  /// Shared by the segments of one road.
  virtual int RoadId(const OwnerPtr& owner) const = 0;
  /// Tells segments apart within one run; differs between runs, so never order by it.
  virtual int SegmentId() const;
  virtual EdgeSegmentId GetEdgeSegmentId(const OwnerPtr& owner) const = 0;
  virtual ExportId GetExportId(const OwnerPtr& owner, float distance) const;
  /// The dataset version of the segment's tile, or -1.
  virtual int MapId(const OwnerPtr& owner) const;

  /// An id for a segment that has no identity but its shape.
  static EdgeSegmentId GeometryBasedEdgeSegmentId(const MapSegment& segment, EdgeIdSchemas schema);

  // The road polyline that the segment was cut from. Unknown ids are -1, unknown lengths NaN.

  virtual int64_t PolylineId(const OwnerPtr& owner) const;
  virtual MapSegmentRef GetPolylineHeadSegment(const OwnerPtr& owner) const;
  virtual MapSegmentRef GetPolylineNonConnectorHeadSegment(const OwnerPtr& owner) const;
  virtual double DistanceAlongPolyline(const OwnerPtr& owner) const;
  virtual double PolylineLength(const OwnerPtr& owner) const;
  virtual bool FillForwardPathGeometryForPolyline(
      const OwnerPtr& owner, prw::location::model::VmsForwardSnaptilePaths_GeometryCacheEntry& entry) const;

  // Attributes.

  virtual double RoadWidth(const OwnerPtr& owner) const = 0;
  virtual double GetBearingStandardDeviation(const OwnerPtr& owner) const = 0;
  virtual double GetPositionStandardDeviation(const OwnerPtr& owner) const;
  virtual Tunnelness GetTunnelness(double distance) const;
  virtual bool IsEnclosedTrafficArea() const;
  /// The probability of a GPS signal at `distance`, given whether there was one a moment ago.
  virtual double GpsSignalLikelihood(double distance, std::optional<bool> prior_signal) const;
  virtual bool HasAltitude() const;
  virtual double GetAltitude(double distance) const;
  virtual double GetAltitudeStandardDeviation(const OwnerPtr& owner) const;
  virtual maps_prw_geometry::IndoorLevelReference GetLevel() const;
  virtual std::string GetName(const OwnerPtr& owner) const;
  virtual std::string GetCountryCode(const OwnerPtr& owner) const;
  virtual bool DriveOnRight(const OwnerPtr& owner) const;
  /// Whether the segment was made up to bridge a gap between a route and the map.
  virtual bool IsPatched() const;
  virtual bool IsFullyRetracted() const;
  virtual std::optional<TrafficSpeed> GetEstimatedTrafficSpeed() const;
  /// The road's importance, about 0 to 1, or NaN.
  virtual double GetPriority(const OwnerPtr& owner) const;
  virtual std::optional<int> GetSnaptileSegmentPriority(const OwnerPtr& owner) const;
  virtual const pathfinder::SegmentExperiment* GetSegmentExperiment(const OwnerPtr& owner) const;
  virtual const pathfinder::SnaptileSegment* GetSnaptileSegmentProto(const OwnerPtr& owner) const;

  // Debugging. Drawing commands for plotwisp are compiled out and come out as empty text.

  virtual std::string ToStringCore() const;
  virtual std::string IdString(const OwnerPtr& owner) const;
  virtual std::string ToString(const OwnerPtr& owner) const;
  virtual std::string ToStringDetailed(const OwnerPtr& owner) const;
  SegmentDebugInfo GetDebugInfo(const OwnerPtr& owner) const;

  virtual bool GetPlotwispRainbowAltitudes(const OwnerPtr& owner) const;
  virtual std::string PlotwispStringCore(std::string_view label, bool visible, int width, PlotwispSegmentColor color,
                                         PlotwispPersistence persistence) const;
  virtual std::string PlotwispString(const OwnerPtr& owner, std::string_view label, bool visible, int width,
                                     PlotwispSegmentColor color, PlotwispPersistence persistence) const;
  virtual std::string PlotwispColor(PlotwispSegmentColor color) const;
  virtual std::string MergeablePlotwispString(const OwnerPtr& owner) const;

  static std::string LaneGeometrySourceString(LaneGeometrySource source);
  static std::string ColorOfAltitude(double altitude);
  static std::string ColorOfLaneGeometrySource(LaneGeometrySource source);

 protected:
  MapSegment() = default;
  MapSegment(const MapSegment&) = default;
  MapSegment& operator=(const MapSegment&) = default;
};

/// The probability of a GPS signal in such a place, given whether there was one a moment ago.
double GpsSignalLikelihoodIn(Tunnelness tunnelness, std::optional<bool> prior_signal);

/// SipHash-2-4 of `bytes` under the one fixed key that all hashed edge segment ids use.
uint64_t HashForEdgeSegmentId(std::span<const std::byte> bytes);

std::string PlotwispStringForSegment(const MapSegment& segment, std::string_view group, bool visible, int width,
                                     PlotwispSegmentColor color, std::string_view label, int offset,
                                     PlotwispPersistence persistence);

}  // namespace maps_prw_snapping

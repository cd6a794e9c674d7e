#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "maps/prw/geometry/m2_cell_union.h"
#include "maps/prw/snapping/road_marks/histogram_1d.h"
#include "maps/prw/snapping/road_marks/lane_line_sample.h"
#include "maps/prw/snapping/road_marks/road_mark_grid.h"
#include "maps/prw/snapping/road_marks/road_mark_point.h"

namespace maps_prw_snapping {

struct ObservationSideInformation;

/// A marking that passes beside a pose.
struct LaneMarking {
  double right_m;
  uint8_t pattern;
  uint8_t color;
};

/// The pose at which the lines that the vehicle sees best cover the road marks.
struct LaneAlignmentResult {
  float match_strength;  ///< 0 when nothing matches.
  float heading_degrees;
  float heading_sd_degrees;
  float offset_meters;  ///< The correction, positive to the right.
  float offset_sd_meters;
};

/// The lane markings within about 60 m of a centre, against which a camera's lane lines are matched. Headings and
/// bearings are in degrees clockwise from north. Most queries fill caches, so one thread at a time may use it.
class LocalRoadMarks {
 public:
  using Point = geometry3d::Point2<int>;
  using Samples = std::span<const LaneLineObservationSample>;

  /// `distance` is in world units; NaN, with null points, when there is no mark.
  struct NearestMark {
    double distance;
    const RoadMarkPoint* first;
    const RoadMarkPoint* second;
  };
  struct RefinedHeading {
    double heading;
    double sd;
  };

  explicit LocalRoadMarks(Point centre);

  /// Whether `point` is near enough to the centre for these marks to serve.
  bool ValidForPoint(Point point) const;
  /// Forgets all marks and moves the centre.
  void ResetAround(Point centre);

  // Filling. The area to cover is `bounds`, which `cells` contains.

  /// The attributes hold for the whole polyline; see `FlowLineRoadMarkPoint`.
  void StartPolyline(Point point, float altitude, int pattern, int color, int structure, bool synthetic);
  void ContinuePolylineTo(Point point);
  /// Makes the marks added so far visible to the queries that search by place.
  void BuildRoadMarkVectorSpatialIndex();

  Point centre() const { return centre_; }
  double wupm() const { return wupm_; }
  const geometry3d::Rectangle<int>& bounds() const { return bounds_; }
  const maps_prw_geometry::M2CellUnion& cells() const { return cells_; }
  /// All points, polyline after polyline.
  const std::vector<RoadMarkPoint>& road_mark_vectors() const { return road_mark_vectors_; }

  // Queries.

  /// The index of the first point of each vector within about one cell of 5 m. Valid until the next query.
  std::span<const int32_t> GetNearbyMarks(Point point);
  /// The nearest vector within 5 m that runs within `tolerance` degrees of `bearing`, in either direction.
  NearestMark GetNearestMark(Point point, double bearing, double tolerance);
  /// The markings that pass a vehicle at `point` roughly parallel to it, from left to right.
  std::vector<LaneMarking> GetExpectedMarkings(Point point, double heading) const;

  // Alignment of the samples that a vehicle at `position` takes.

  /// The heading that makes most samples parallel to the marks near them.
  RefinedHeading RefineHeading(Point position, double heading, Samples samples);
  /// The smallest shift across `line_bearing`, in metres to the right, that many samples agree on; NaN if none.
  Histogram1D::Peak RefineOffset(Point position, double heading, double line_bearing, Samples samples);
  /// The weight of the samples that fall on a mark like themselves when shifted `offset` metres to the right.
  double MatchStrength(Point position, double heading, double offset, Samples samples);
  LaneAlignmentResult AlignHypothesisToLaneMarkings(Point position, double bearing, double segment_bearing,
                                                    Samples samples, const ObservationSideInformation& side,
                                                    int hypothesis_id);

 private:
  RoadMarkGrid::GridPoint ToGrid(Point point) const;
  double AngleOf(int32_t mark) { return road_mark_vectors_[mark].Angle(road_mark_vectors_[mark + 1]); }

  std::vector<RoadMarkPoint> road_mark_vectors_;
  RoadMarkGrid grid_;
  Point centre_;
  double wupm_ = 0;
  geometry3d::Rectangle<int> bounds_;
  maps_prw_geometry::M2CellUnion cells_;
  Histogram1D heading_histogram_;  ///< Radians.
  Histogram1D offset_histogram_;   ///< Metres.
};

}  // namespace maps_prw_snapping

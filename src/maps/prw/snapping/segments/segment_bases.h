#pragma once

#include <memory>

#include "maps/prw/snapping/segments/map_segment_ref.h"

namespace maps_prw_snapping {

/// Base of objects that hold segments and hand out references to them. It must itself be held by
/// a shared pointer before the first reference is made.
class MapSegmentOwner : public std::enable_shared_from_this<MapSegmentOwner> {
 public:
  MapSegmentOwner() = default;
  MapSegmentOwner(const MapSegmentOwner&) = delete;
  MapSegmentOwner& operator=(const MapSegmentOwner&) = delete;
  virtual ~MapSegmentOwner() = default;

 protected:
  /// Pass `this`: the result points at the type that the segments will cast it back to.
  template <typename Self>
  static SegmentOwnerPtr SharedFromThis(const Self* self) {
    return {self->shared_from_this(), self};
  }
};

/// Fixes the type that a kind of segment knows its owner as.
template <typename Owner>
class MapSegmentWithOwnerType : public MapSegment {
 protected:
  static const Owner& OwnerOf(const SegmentOwnerPtr& owner) { return *static_cast<const Owner*>(owner.get()); }
};

/// `end`, moved one world unit east if it equals `start`, so that a segment always has a bearing.
MapSegment::Point DistinctEnd(MapSegment::Point start, MapSegment::Point end);

/// `control`, or `start` if the three points lie on a line.
MapSegment::Point ControlUnlessColinear(MapSegment::Point start, MapSegment::Point control, MapSegment::Point end);

/// How uncertain, in degrees, the bearing of a line is whose ends are uncertain.
double BearingStandardDeviationOfLine(double position_standard_deviation, double length_meters);

/// The geometry of a straight segment, with its length kept.
template <typename Owner>
class StraightMapSegment : public MapSegmentWithOwnerType<Owner> {
 public:
  StraightMapSegment(MapSegment::Point start, MapSegment::Point end) : start_(start), end_(DistinctEnd(start, end)) {
    length_ = static_cast<float>(this->MapSegment::GetLengthMeters());
  }

  MapSegment::Point GetStart() const final { return start_; }
  MapSegment::Point GetControl() const final { return start_; }
  MapSegment::Point GetEnd() const final { return end_; }
  bool IsCurved() const final { return false; }
  double GetLengthMeters() const override { return length_; }
  double GetBearingStandardDeviation(const SegmentOwnerPtr& owner) const override {
    return BearingStandardDeviationOfLine(this->GetPositionStandardDeviation(owner), length_);
  }

 private:
  MapSegment::Point start_;
  MapSegment::Point end_;
  float length_ = 0;
};

/// The geometry of a segment that may be curved, with its length kept. Points on one line make a
/// straight segment unless `keep_curve` is set.
template <typename Owner>
class MapSegmentWithPoints : public MapSegmentWithOwnerType<Owner> {
 public:
  MapSegmentWithPoints(MapSegment::Point start, MapSegment::Point control, MapSegment::Point end,
                       bool keep_curve = false)
      : start_(start), control_(control), end_(DistinctEnd(start, end)) {
    if (!keep_curve) control_ = ControlUnlessColinear(start_, control_, end_);
    RecomputeLength();
  }

  MapSegment::Point GetStart() const final { return start_; }
  MapSegment::Point GetControl() const final { return control_; }
  MapSegment::Point GetEnd() const final { return end_; }
  bool IsCurved() const final { return control_ != start_; }
  double GetLengthMeters() const override { return length_; }

 protected:
  /// Call after moving any of the points.
  void RecomputeLength() { length_ = static_cast<float>(this->MapSegment::GetLengthMeters()); }

  MapSegment::Point start_;
  MapSegment::Point control_;
  MapSegment::Point end_;

 private:
  float length_ = 0;
};

}  // namespace maps_prw_snapping

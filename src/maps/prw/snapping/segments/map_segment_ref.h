#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "maps/prw/snapping/segments/map_segment.h"
#include "util/check.h"

namespace maps_prw_snapping {

class MapSegmentConnections;
class MapSegmentLaneSegments;

enum class LaneSegmentIteration { kLeftToRight = 0, kInnerToOuter = 1 };

/// How the engine holds a segment: it keeps the segment's owner alive, even after the map has
/// dropped it, and forwards the operations that need the owner. References compare and hash by
/// segment alone. Using a null reference is fatal unless stated otherwise.
class MapSegmentRef {
 public:
  MapSegmentRef() = default;
  MapSegmentRef(SegmentOwnerPtr owner, const MapSegment* segment) : owner_(std::move(owner)), segment_(segment) {}

  MapSegmentRef(const MapSegmentRef&) = default;
  MapSegmentRef& operator=(const MapSegmentRef&) = default;
  /// Moving leaves the source null, so it cannot point into an owner it no longer holds.
  MapSegmentRef(MapSegmentRef&& other) noexcept
      : owner_(std::move(other.owner_)), segment_(std::exchange(other.segment_, nullptr)) {}
  MapSegmentRef& operator=(MapSegmentRef&& other) noexcept {
    segment_ = std::exchange(other.segment_, nullptr);
    owner_ = std::move(other.owner_);
    return *this;
  }

  bool IsNull() const { return segment_ == nullptr; }
  /// Null for a null reference.
  const MapSegment* get() const { return segment_; }
  const SegmentOwnerPtr& owner() const { return owner_; }

  const MapSegment& operator*() const { return segment(); }
  const MapSegment* operator->() const { return &segment(); }

  int ConnectionCount() const { return segment().ConnectionCount(owner_); }
  MapSegmentRef Connection(int index) const { return segment().Connection(owner_, index); }
  int GetNaturalContinuationIndex() const { return segment().GetNaturalContinuationIndex(owner_); }
  MapSegmentRef GetSibling() const { return segment().GetSibling(owner_); }
  MapSegmentConnections Connections() const;
  std::vector<MapSegmentRef> NonNullConnections() const;
  absl::flat_hash_set<MapSegmentRef> NonNullRoadConnections() const;
  /// The one road that all ways on from this road lead to; null if they differ or one is unknown.
  MapSegmentRef GetUniqueRoadConnection() const;
  /// The ids of this segment and of up to nine that follow it on the same road without a branch.
  std::vector<int> GetConnectedNonBranchingSegmentIds() const;

  SegmentPosition GetAdjacentLaneLeft(double distance) const;
  SegmentPosition GetAdjacentLaneRight(double distance) const;
  MapSegmentRef GetRoadSegment() const { return segment().GetRoadSegment(owner_); }
  MapSegmentRef GetLaneSegment(int lane) const { return segment().GetLaneSegment(owner_, lane); }
  MapSegmentLaneSegments LaneSegments(LaneSegmentIteration order) const;
  double DistanceLeftOfCenterlineWu() const { return segment().DistanceLeftOfCenterlineWu(owner_); }
  bool IsEqualOrSiblingLaneOf(const MapSegmentRef& other) const {
    return segment().IsEqualOrSiblingLaneOf(other.segment_);
  }

  /// Modifies the segment in place, for everyone who refers to it.
  void MaybeTweakLeadInGeometry(MapSegment::LeadInTweak tweak);
  /// Accepts null references, which are the same only as each other.
  bool SameGeometryAndWidthAs(const MapSegmentRef& other) const;

  int RoadId() const { return segment().RoadId(owner_); }
  int MapId() const { return segment().MapId(owner_); }
  EdgeSegmentId GetEdgeSegmentId() const { return segment().GetEdgeSegmentId(owner_); }
  MapSegment::ExportId GetExportId(float distance) const { return segment().GetExportId(owner_, distance); }

  int64_t PolylineId() const { return segment().PolylineId(owner_); }
  MapSegmentRef GetPolylineHeadSegment() const { return segment().GetPolylineHeadSegment(owner_); }
  double DistanceAlongPolyline() const { return segment().DistanceAlongPolyline(owner_); }
  double PolylineLength() const { return segment().PolylineLength(owner_); }

  double RoadWidth() const { return segment().RoadWidth(owner_); }
  double GetAltitudeStandardDeviation() const { return segment().GetAltitudeStandardDeviation(owner_); }
  double GetBearingStandardDeviation() const { return segment().GetBearingStandardDeviation(owner_); }
  double GetPositionStandardDeviation() const { return segment().GetPositionStandardDeviation(owner_); }
  double GetPriority() const { return segment().GetPriority(owner_); }
  std::optional<int> GetSnaptileSegmentPriority() const { return segment().GetSnaptileSegmentPriority(owner_); }
  std::string GetName() const { return segment().GetName(owner_); }
  std::string GetCountryCode() const { return segment().GetCountryCode(owner_); }
  bool DriveOnRight() const { return segment().DriveOnRight(owner_); }
  const pathfinder::SegmentExperiment* GetSegmentExperiment() const { return segment().GetSegmentExperiment(owner_); }
  const pathfinder::SnaptileSegment* GetSnaptileSegmentProto() const {
    return segment().GetSnaptileSegmentProto(owner_);
  }

  bool GetPlotwispRainbowAltitudes() const { return segment().GetPlotwispRainbowAltitudes(owner_); }
  SegmentDebugInfo GetDebugInfo() const;
  /// "[null]" for a null reference.
  std::string ToString() const;

  friend bool operator==(const MapSegmentRef& a, const MapSegmentRef& b) { return a.segment_ == b.segment_; }
  template <typename H>
  friend H AbslHashValue(H state, const MapSegmentRef& ref) {
    return H::combine(std::move(state), ref.segment_);
  }

 private:
  const MapSegment& segment() const {
    VORBEL_CHECK(!IsNull());
    return *segment_;
  }

  SegmentOwnerPtr owner_;
  const MapSegment* segment_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const MapSegmentRef& ref);

/// A place on a segment; there is no such place when `segment` is null.
struct SegmentPosition {
  MapSegmentRef segment;
  double distance = 0;  ///< Metres along `segment`.
  double scale = 1;     ///< Metres here per metre on the segment this was derived from.
};

/// The ways on from the end of a segment. A way back onto the segment itself reads as null.
class MapSegmentConnections {
 public:
  class ConnectionIterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = MapSegmentRef;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = MapSegmentRef;

    ConnectionIterator() = default;
    ConnectionIterator(const MapSegmentConnections* range, int index) : range_(range), index_(index) {}

    MapSegmentRef operator*() const { return (*range_)[index_]; }
    ConnectionIterator& operator++() {
      ++index_;
      return *this;
    }
    ConnectionIterator operator++(int) { return {range_, index_++}; }
    bool operator==(const ConnectionIterator& other) const { return index_ == other.index_; }

   private:
    const MapSegmentConnections* range_ = nullptr;
    int index_ = 0;
  };

  MapSegmentConnections(SegmentOwnerPtr owner, const MapSegment* segment);

  int size() const { return count_; }
  MapSegmentRef operator[](int index) const;
  ConnectionIterator begin() const { return {this, 0}; }
  ConnectionIterator end() const { return {this, count_}; }

 private:
  SegmentOwnerPtr owner_;
  const MapSegment* segment_;
  int count_;
};

/// The lanes of a road from one side to the other. A road without lanes yields itself.
class MapSegmentLaneSegments {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = MapSegmentRef;
    using difference_type = std::ptrdiff_t;
    using pointer = const MapSegmentRef*;
    using reference = const MapSegmentRef&;

    Iterator() = default;
    Iterator(MapSegmentRef lane, bool left_to_right) : lane_(std::move(lane)), left_to_right_(left_to_right) {}

    const MapSegmentRef& operator*() const { return lane_; }
    Iterator& operator++() {
      lane_ = Next(lane_, left_to_right_);
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const Iterator& other) const { return lane_ == other.lane_; }

   private:
    MapSegmentRef lane_;
    bool left_to_right_ = true;
  };

  MapSegmentLaneSegments(MapSegmentRef road, LaneSegmentIteration order);

  Iterator begin() const;
  Iterator end() const { return {}; }

  static MapSegmentRef Prev(const MapSegmentRef& lane, bool left_to_right);
  static MapSegmentRef Next(const MapSegmentRef& lane, bool left_to_right);

 private:
  MapSegmentRef road_;
  bool left_to_right_;
};

}  // namespace maps_prw_snapping

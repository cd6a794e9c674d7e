#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "maps/prw/snapping/segments/curved_map_segment.h"
#include "util/lru_cache.h"

namespace maps_prw_snapping {

struct MapLocationTrackerOptions;
struct MapTrackingResult;

/// Rounds the corners of a map on demand. A curved path runs from the middle of one base segment straight to near its
/// end, round the corner, and straight on to the middle of the next. Must be held by a shared pointer; not thread-safe.
class MapSegmentCurver : public std::enable_shared_from_this<MapSegmentCurver> {
 public:
  /// The pieces that lead from the middle of one base segment into its connections.
  struct SubTree {
    /// The pieces that start at the middle.
    std::span<const CurvedMapSegmentRef> Connections() const {
      return straight_connector ? std::span(&straight_connector, 1) : std::span(corners);
    }

    CurvedMapSegmentRef straight_connector;  ///< From the middle to the corners; null if they start there.
    CurvedMapSegment::List corners;          ///< One for each connection of the base, null where that is.
    std::vector<MapSegmentRef> built_for;    ///< Those connections, which change as neighbouring tiles load.
  };

  explicit MapSegmentCurver(const MapLocationTrackerOptions& options);

  /// Never null. The same pieces are handed out for as long as they are cached and the base's connections stand.
  std::shared_ptr<const SubTree> GetSubTree(const MapSegmentRef& base);
  /// The pieces that start at the middle of `base`, which curved pieces without connections of their own lead on to.
  int GetConnectionCount(const MapSegmentRef& base);
  /// Null when `index` is out of range.
  CurvedMapSegmentRef GetConnection(const MapSegmentRef& base, int index);
  /// The pieces that cover `bases`.
  std::vector<MapSegmentRef> GetCurvedVersions(std::span<const MapSegmentRef> bases);
  /// The first half of `base`, for when no corner leads into it. Null if that is a metre or less.
  CurvedMapSegmentRef MakeIntroductoryCurvedSegment(const MapSegmentRef& base);

  /// The place on the curved path through `previous`, `position` and `next`; either neighbour may be null. A place
  /// where two pieces meet goes to the later one if `prefer_later` is set. Null if no piece covers it.
  SegmentPosition GetCurvedSegmentAndPosition(const SegmentPosition& position, bool prefer_later,
                                              const MapSegmentRef& previous, const MapSegmentRef& next);

  /// Restates the result's segment, on-road hypotheses and segment modes on base segments.
  void RewriteResultToBaseSegments(MapTrackingResult* result) const;

 private:
  using Point = MapSegment::Point;

  SubTree BuildSubTree(const MapSegmentRef& base);
  /// The way into `next` from `start`, which lies on `base`; it rejoins `next` `reach` world units past the corner.
  CurvedMapSegmentRef MakeCorner(const MapSegmentRef& base, const MapSegmentRef& next, Point start, double reach);
  /// A slip road is entered on the line of its parallel stretch, which points at `aim`.
  CurvedMapSegmentRef MakeDogleg(const MapSegmentRef& base, const MapSegmentRef& next, Point start, Point aim);

  util::LruCache<MapSegmentRef, std::shared_ptr<const SubTree>> sub_trees_;
};

}  // namespace maps_prw_snapping

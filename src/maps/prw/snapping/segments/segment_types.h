#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <utility>

#include "util/geometry/point.h"

namespace maps_prw_snapping {

/// The tile, holder or curver that a segment lives in. Only the segment knows its real type.
using SegmentOwnerPtr = std::shared_ptr<const void>;

enum class Tunnelness : int32_t { kUnknown = 0, kTunnel = 1, kNotTunnel = 2 };

/// Where the geometry of a lane came from; roads report `kNone`.
enum class LaneGeometrySource { kNone = 0, kDerived = 1, kExplicitOffset = 2 };

/// Which kind of segment an `EdgeSegmentId` names, and so how the rest of it is laid out.
enum class EdgeIdSchemas : uint16_t {
  kFlowLine = 1,
  kFlowLane = 2,
  kLoadedSnaptile = 3,
  kRoute = 4,
  kCurved = 5,
  kFixedLength = 6,
  kPatched = 7,
  kRouteSpan = 12,
  kStartPseudoSegment = 13,
};

/// Names a segment in messages and across processes.
struct EdgeSegmentId {
  uint64_t low = 0;   ///< The schema in bits 0-15; above it, fields of that schema.
  uint64_t high = 0;  ///< The id proper.

  EdgeIdSchemas schema() const { return static_cast<EdgeIdSchemas>(low & 0xFFFF); }

  friend auto operator<=>(const EdgeSegmentId&, const EdgeSegmentId&) = default;
  template <typename H>
  friend H AbslHashValue(H state, const EdgeSegmentId& id) {
    return H::combine(std::move(state), id.low, id.high);
  }
};

/// An estimate of how fast traffic moves, in metres per second.
struct TrafficSpeed {
  double speed = 0;
  double standard_deviation = 0;
};

/// A point relative to a segment, in metres.
struct SegmentProjection {
  double lateral = 0;  ///< Positive to the right of the direction of travel.
  double along = 0;
};

/// Answers of `MapSegment::GetNaturalContinuationIndex` that are not a connection index.
inline constexpr int kNoNaturalContinuation = -1;
inline constexpr int kNaturalContinuationNotComputed = -2;

/// Options of debug drawings.
enum class PlotwispSegmentColor { kPlain = 0, kByAltitude = 1 };
enum class PlotwispPersistence { kTransient = 0, kPersistent = 1 };

namespace map_segment_constants {
inline constexpr char kPlotwispFallbackColor[] = "#888C";
}

/// Whether the polyline is a connector across a junction rather than a stretch of road.
constexpr bool IsConnectorPolylineId(int64_t polyline_id) {
  return ((static_cast<uint64_t>(polyline_id) >> 52) & 0xFF) != 0;
}

}  // namespace maps_prw_snapping

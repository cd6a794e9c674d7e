#pragma once

#include <map>
#include <variant>
#include <vector>

#include "map_framework/map_view/styles/polyline_draw_style.h"
#include "navigation/map/decorations/route_decoration.h"

/// A stretch of a route's line that is to look different.
struct TKVDPolylineModel {
  TKVDRouteDecorationLocation location;

  bool operator==(const TKVDPolylineModel&) const = default;
  uint64_t hash() const { return location.hash(); }
};

/// Leaves the choice of the style to the route's presentation.
struct TKVDUnresolvedPolylineModel : TKVDPolylineModel {
  bool isDotDrawStyle = false;

  bool operator==(const TKVDUnresolvedPolylineModel&) const = default;
  uint64_t hash() const { return (TKVDPolylineModel::hash() + (isDotDrawStyle ? 1 : 0)) * 37; }
};

/// A stretch of route whose style has been chosen. A null style is a fault, reported and drawn in the normal style.
struct TKVDResolvedPolylineModel : TKVDPolylineModel {
  /// May be null.
  TKVPolylineDrawStyle::Ptr drawStyle;

  bool operator==(const TKVDResolvedPolylineModel& other) const {
    return location == other.location &&
           (drawStyle && other.drawStyle ? *drawStyle == *other.drawStyle : drawStyle == other.drawStyle);
  }
  uint64_t hash() const { return TKVDPolylineModel::hash() * 37 + (drawStyle ? drawStyle->hash() : 0); }
};

/// A stretch of route, with or without its style chosen.
using TKVDAnyPolylineModel = std::variant<TKVDUnresolvedPolylineModel, TKVDResolvedPolylineModel>;
/// By trip id.
using TKVDTripPolylineModels = std::map<int64_t, std::vector<TKVDAnyPolylineModel>>;

/// Whether `a` comes first.
inline bool TKVDPolylineModelsSortByStartOffsetMetersComparator(const TKVDPolylineModel& a,
                                                                const TKVDPolylineModel& b) {
  return a.location.startOffsetMeters < b.location.startOffsetMeters;
}

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <absl/types/span.h>

#include "maps/pathfinder/offline/client/routile_polyline.h"

namespace pathfinder {
class Routile;
}

/// Several polylines stored as one run of points. Lists of counts and indices come either as numbers, from a message,
/// or as prefix varints, from a cell.
namespace pathfinder::routile_multipolyline {

using Polyline = std::vector<routile_polyline::LatLng>;

/// Appends one polyline for each of `lengths` and one more of the remaining points; lengths that outrun the points
/// give short or empty polylines. Appends nothing and returns false for truncated bytes or a negative length.
bool AppendPoylines(std::string_view encoded, absl::Span<const int32_t> lengths, std::vector<Polyline>* polylines);
bool AppendPoylines(std::string_view encoded, std::string_view lengths, std::vector<Polyline>* polylines);

/// Appends, for each polyline, an altitude in metres for every point or none at all. `dense` stores every altitude.
/// Without it `sparse` stores those whose bit of `sparse_mask` is clear, and the rest are interpolated by distance.
/// Appends nothing and returns false when the bytes are truncated or do not agree with the mask.
bool AppendAltitudesBase(absl::Span<const int32_t> indices_without_altitudes, std::string_view dense,
                         std::string_view sparse, std::string_view sparse_mask, std::span<const Polyline> polylines,
                         std::vector<std::vector<float>>* altitudes);

/// The same, with each index given as its difference from the one before.
bool AppendAltitudes(absl::Span<const int32_t> index_deltas, std::string_view dense, std::string_view sparse,
                     std::string_view sparse_mask, std::span<const Polyline> polylines,
                     std::vector<std::vector<float>>* altitudes);
bool AppendAltitudes(std::string_view index_deltas, std::string_view dense, std::string_view sparse,
                     std::string_view sparse_mask, std::span<const Polyline> polylines,
                     std::vector<std::vector<float>>* altitudes);

}  // namespace pathfinder::routile_multipolyline

namespace pathfinder::routile_polyline {

/// Appends the encoding of one of a tile's polylines by itself. False when it is missing or does not decode.
bool ExtractSinglePolylineForTest(const Routile& routile, int polyline_index, std::string* out);

}  // namespace pathfinder::routile_polyline

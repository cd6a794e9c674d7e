#include "maps/pathfinder/offline/client/routile_multipolyline.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include <s2/s2latlng.h>

#include "maps/pathfinder/offline/client/prefix_varint.h"
#include "maps/prw/geometry/world_units.h"
#include "proto/tiles/routile.pb.h"

namespace pathfinder::routile_multipolyline {
namespace {

using routile_polyline::LatLng;

/// Metres to each point along all the polylines that have altitudes, the gaps between them included.
std::vector<double> CumulativeMeters(std::span<const Polyline> polylines, const std::vector<bool>& has_altitudes) {
  std::vector<double> meters;
  S2Point previous;
  for (size_t i = 0; i < polylines.size(); ++i) {
    if (!has_altitudes[i]) continue;
    for (const LatLng& vertex : polylines[i]) {
      const S2Point point = S2LatLng::FromE5(vertex.lat, vertex.lng).Normalized().ToPoint();
      meters.push_back(meters.empty() ? 0
                                      : meters.back() + previous.Angle(point) * maps_prw_geometry::kEarthRadiusMeters);
      previous = point;
    }
  }
  return meters;
}

/// The entries whose bit of the mask is clear.
std::vector<size_t> StoredEntries(std::string_view mask, size_t count) {
  std::vector<size_t> entries;
  for (size_t i = 0; i < count; ++i) {
    const bool masked = i / 8 < mask.size() && (static_cast<uint8_t>(mask[i / 8]) >> (i % 8) & 1);
    if (!masked) entries.push_back(i);
  }
  return entries;
}

/// An altitude for every entry of `meters`. Entries before the first stored one or after the last take its value.
std::optional<std::vector<float>> ExpandSparse(std::string_view sparse, std::string_view mask,
                                               const std::vector<double>& meters) {
  const std::vector<size_t> anchors = StoredEntries(mask, meters.size());
  std::vector<float> stored;
  if (!routile_polyline::AppendAltitudesInMeters(sparse, &stored) || stored.size() != anchors.size())
    return std::nullopt;

  std::vector<float> values(anchors.front(), stored.front());
  for (size_t k = 0; k + 1 < anchors.size(); ++k) {
    const double start = meters[anchors[k]];
    const double run = meters[anchors[k + 1]] - start;
    const double rise = static_cast<double>(stored[k + 1]) - stored[k];
    for (size_t i = anchors[k]; i < anchors[k + 1]; ++i) {
      values.push_back(run == 0 ? stored[k] : static_cast<float>(stored[k] + rise * (meters[i] - start) / run));
    }
  }
  values.resize(meters.size(), stored.back());
  return values;
}

}  // namespace

bool AppendPoylines(std::string_view encoded, absl::Span<const int32_t> lengths, std::vector<Polyline>* polylines) {
  if (std::ranges::any_of(lengths, [](int32_t length) { return length < 0; })) return false;
  Polyline points;
  if (!routile_polyline::Append(encoded, &points)) return false;

  auto next = points.begin();
  for (const int32_t length : lengths) {
    const auto end = std::ranges::next(next, length, points.end());
    polylines->emplace_back(next, end);
    next = end;
  }
  polylines->emplace_back(next, points.end());
  return true;
}

bool AppendPoylines(std::string_view encoded, std::string_view lengths, std::vector<Polyline>* polylines) {
  const auto parsed = TKVx_PrefixVarint::ParseList(lengths);
  return parsed && AppendPoylines(encoded, *parsed, polylines);
}

bool AppendAltitudesBase(absl::Span<const int32_t> indices_without_altitudes, std::string_view dense,
                         std::string_view sparse, std::string_view sparse_mask, std::span<const Polyline> polylines,
                         std::vector<std::vector<float>>* altitudes) {
  std::vector<bool> has_altitudes(polylines.size(), true);
  for (const int32_t index : indices_without_altitudes) {
    if (index >= 0 && index < std::ssize(polylines)) has_altitudes[index] = false;
  }

  std::vector<float> values;
  if (!dense.empty()) {
    if (!routile_polyline::AppendAltitudesInMeters(dense, &values)) return false;
  } else if (!sparse.empty()) {
    auto expanded = ExpandSparse(sparse, sparse_mask, CumulativeMeters(polylines, has_altitudes));
    if (!expanded) return false;
    values = std::move(*expanded);
  }

  auto next = values.begin();
  for (size_t i = 0; i < polylines.size(); ++i) {
    const auto count = std::ssize(polylines[i]);
    const auto end = has_altitudes[i] && count <= values.end() - next ? next + count : next;
    altitudes->emplace_back(next, end);
    next = end;
  }
  return true;
}

bool AppendAltitudes(absl::Span<const int32_t> index_deltas, std::string_view dense, std::string_view sparse,
                     std::string_view sparse_mask, std::span<const Polyline> polylines,
                     std::vector<std::vector<float>>* altitudes) {
  std::vector<int32_t> indices;
  uint32_t index = 0;
  for (const int32_t delta : index_deltas)
    indices.push_back(static_cast<int32_t>(index += static_cast<uint32_t>(delta)));
  return AppendAltitudesBase(indices, dense, sparse, sparse_mask, polylines, altitudes);
}

bool AppendAltitudes(std::string_view index_deltas, std::string_view dense, std::string_view sparse,
                     std::string_view sparse_mask, std::span<const Polyline> polylines,
                     std::vector<std::vector<float>>* altitudes) {
  const auto parsed = TKVx_PrefixVarint::ParseList(index_deltas);
  return parsed && AppendAltitudes(*parsed, dense, sparse, sparse_mask, polylines, altitudes);
}

}  // namespace pathfinder::routile_multipolyline

namespace pathfinder::routile_polyline {

bool ExtractSinglePolylineForTest(const Routile& routile, int polyline_index, std::string* out) {
  if (polyline_index < 0) return false;
  for (const RoutileMultiPolyline& group : routile.multipolyline()) {
    if (polyline_index > group.vertex_count_size()) {
      polyline_index -= group.vertex_count_size() + 1;
      continue;
    }
    std::vector<routile_multipolyline::Polyline> polylines;
    if (!routile_multipolyline::AppendPoylines(group.encoded_polyline(), group.vertex_count(), &polylines))
      return false;
    Encode(polylines[polyline_index], out);
    return true;
  }
  return false;
}

}  // namespace pathfinder::routile_polyline

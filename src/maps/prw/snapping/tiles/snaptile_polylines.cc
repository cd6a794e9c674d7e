#include "maps/prw/snapping/tiles/snaptile_polylines.h"

#include <utility>

#include "maps/pathfinder/offline/client/routile_multipolyline.h"
#include "maps/prw/geometry/world_units.h"
#include "proto/tiles/snaptile.pb.h"

namespace maps_prw_snapping {
namespace {

namespace codec = pathfinder::routile_multipolyline;

std::optional<std::vector<codec::Polyline>> DecodeVertices(const pathfinder::SnaptileMultiPolyline& group) {
  std::vector<codec::Polyline> polylines;
  if (!codec::AppendPoylines(group.encoded_polyline(), group.vertex_count(), &polylines)) return std::nullopt;
  for (int i = 0; i < group.vertex_count_size(); ++i) {
    if (std::ssize(polylines[i]) != group.vertex_count(i)) return std::nullopt;  // The counts outran the points.
  }
  return polylines;
}

SnaptilePolyline InWorldUnits(const codec::Polyline& vertices, std::vector<float> altitudes) {
  SnaptilePolyline polyline = {{}, std::move(altitudes)};
  polyline.points.reserve(vertices.size());
  for (const auto [lat, lng] : vertices)
    polyline.points.push_back(maps_prw_geometry::WorldUnitPointFromLatLngE5(lat, lng));

  // A lone point becomes the shortest possible line.
  if (polyline.points.size() == 1) polyline.points.push_back({polyline.points[0].x + 1, polyline.points[0].y});
  if (polyline.altitudes.size() == 1) polyline.altitudes.push_back(polyline.altitudes[0]);
  return polyline;
}

}  // namespace

std::optional<std::vector<SnaptilePolyline>> DecodePolylines(const pathfinder::Snaptile& message,
                                                             AltitudeDecoding altitude_decoding) {
  std::vector<SnaptilePolyline> polylines;
  polylines.reserve(message.shared_segment_size());
  for (const pathfinder::SnaptileMultiPolyline& group : message.multipolyline()) {
    const std::optional<std::vector<codec::Polyline>> vertices = DecodeVertices(group);
    if (!vertices) return std::nullopt;

    std::vector<std::vector<float>> altitudes;
    if (altitude_decoding != AltitudeDecoding::kNone &&
        !codec::AppendAltitudes(group.polyline_without_altitudes(), group.encoded_altitudes(),
                                group.encoded_sparse_altitudes(), group.sparse_altitude_mask(), *vertices,
                                &altitudes) &&
        altitude_decoding == AltitudeDecoding::kRequired) {
      return std::nullopt;
    }
    altitudes.resize(vertices->size());
    for (size_t i = 0; i < vertices->size(); ++i)
      polylines.push_back(InWorldUnits((*vertices)[i], std::move(altitudes[i])));
  }
  return polylines;
}

}  // namespace maps_prw_snapping

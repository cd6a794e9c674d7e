#include "support/tiles/road_network.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "local_service/picture/picture.h"
#include "maps/pathfinder/offline/client/routile_polyline.h"
#include "util/check.h"

namespace support {
namespace {

namespace geo = maps_prw_geometry;
namespace routile_polyline = pathfinder::routile_polyline;
using maps_prw_snapping::TileId;
using Point = RoadNetwork::Point;

constexpr int kTunnelElevation = 3;

routile_polyline::LatLng ToE5(Point point) {
  const auto [lat, lng] = geo::LatLngFromWorldUnits(point);
  return {static_cast<int32_t>(std::lround(lat * 1e5)), static_cast<int32_t>(std::lround(lng * 1e5))};
}

Point Moved(Point from, double meters_east, double meters_north) {
  const double wupm = geo::WorldUnitsPerMeterAtY(from.y);
  return geo::RoundToWorldPoint({from.x + meters_east * wupm, from.y + meters_north * wupm});
}

std::vector<Way> SplitAtJunctions(const std::vector<Way>& ways) {
  std::map<char, int> uses;
  for (const Way& way : ways) {
    for (const char node : way.nodes) ++uses[node];
  }
  std::vector<Way> stretches;
  for (const Way& way : ways) {
    for (size_t first = 0, last = 1; last < way.nodes.size(); ++last) {
      if (last + 1 < way.nodes.size() && uses[way.nodes[last]] == 1) continue;
      Way& stretch = stretches.emplace_back(way);
      stretch.nodes = way.nodes.substr(first, last - first + 1);
      if (!way.altitudes.empty()) stretch.altitudes.assign(&way.altitudes.at(first), &way.altitudes.at(last) + 1);
      first = last;
    }
  }
  return stretches;
}

/// One direction of a stretch, as it was written into its tile.
struct Directed {
  const Way* stretch;
  char from;
  char to;
  TileId tile;
  int index;
};

void SetId(const TileId& tile, pathfinder::SnaptileIdProto* id) {
  id->set_x(tile.x);
  id->set_y(tile.y);
}

void AddSharedSegment(const Way& stretch, const std::vector<Point>& points, pathfinder::Snaptile& tile) {
  pathfinder::SnaptileSharedSegment* shared = tile.add_shared_segment();
  shared->set_forward_lane_count(stretch.forward_lanes);
  shared->set_backward_lane_count(stretch.backward_lanes);
  if (stretch.tunnel) shared->set_elevation(kTunnelElevation);

  std::vector<routile_polyline::LatLng> vertices;
  for (const Point point : points) vertices.push_back(ToE5(point));
  pathfinder::SnaptileMultiPolyline* geometry = tile.add_multipolyline();
  routile_polyline::Encode(vertices, geometry->mutable_encoded_polyline());
  routile_polyline::EncodeAltitudesInMeters(stretch.altitudes, geometry->mutable_encoded_altitudes());
}

/// Adds a direction of the shared segment that was added last.
Directed AddSegment(const Way& stretch, bool reversed, const TileId& id, pathfinder::Snaptile& tile) {
  pathfinder::SnaptileSegment* segment = tile.add_segment();
  segment->set_shared_segment_index(tile.shared_segment_size() - 1);
  segment->set_reversed(reversed);
  if (!stretch.name.empty()) segment->add_formatted_name()->set_text(stretch.name);
  tile.mutable_header()->set_num_local_segments(tile.segment_size());

  Directed directed = {&stretch, stretch.nodes.front(), stretch.nodes.back(), id, tile.segment_size() - 1};
  if (reversed) std::swap(directed.from, directed.to);
  return directed;
}

void AddArc(const Directed& from, const Directed& to, RoadNetwork::Snaptiles& tiles) {
  pathfinder::Snaptile& tile = tiles.at(from.tile);
  int target = to.index;
  if (to.tile != from.tile) {
    target = tile.segment_size() + tile.external_ref_size();
    pathfinder::SnaptileExternalRef* ref = tile.add_external_ref();
    SetId(to.tile, ref->mutable_tile_id());
    ref->set_segment_index(to.index);
    tiles.at(to.tile).mutable_segment(to.index)->set_has_incoming_external_arc(true);
  }
  tile.mutable_segment(from.index)->add_outgoing_arc()->set_target(target);
}

}  // namespace

RoadNetwork::RoadNetwork(std::string_view drawing, std::vector<Way> ways, const Layout& layout)
    : ways_(std::move(ways)), zoom_(layout.tile.zoom) {
  const geometry3d::Rectangle<int> bound = layout.tile.GetBound();
  for (const auto& [name, place] : local_service::FindPictureNodes(drawing)) {
    const auto [lat, lng] =
        ToE5(Moved({bound.lo.x, bound.hi.y}, layout.inset_meters + place.column * layout.meters_per_character,
                   -layout.inset_meters - place.row * layout.meters_per_character));
    nodes_[name] = geo::WorldUnitPointFromLatLngE5(lat, lng);
  }
}

Point RoadNetwork::PointOf(char node) const {
  VORBEL_CHECK(nodes_.contains(node)) << node << " is not in the drawing";
  return nodes_.at(node);
}

Point RoadNetwork::PointNear(char node, double meters_east, double meters_north) const {
  return Moved(PointOf(node), meters_east, meters_north);
}

geo::LatLngDegrees RoadNetwork::LatLngOf(char node) const { return geo::LatLngFromWorldUnits(PointOf(node)); }

std::vector<Point> RoadNetwork::PolylineOf(std::string_view nodes) const {
  std::vector<Point> points;
  for (const char node : nodes) points.push_back(PointOf(node));
  return points;
}

geo::M2CellUnion RoadNetwork::BoundsAround(char node, double radius_meters) const {
  return geo::M2CellUnionBuilder().ExpandAroundPointMeters(PointOf(node), radius_meters).Build();
}

geo::M2CellUnion RoadNetwork::Bounds() const {
  TileId first(INT_MAX, INT_MAX, zoom_);
  TileId last(0, 0, zoom_);
  for (const auto& [name, point] : nodes_) {
    const TileId tile = TileId::GetTileIdClosestToPoint(point.x, point.y, zoom_);
    first = {std::min(first.x, tile.x), std::min(first.y, tile.y), zoom_};
    last = {std::max(last.x, tile.x), std::max(last.y, tile.y), zoom_};
  }
  geo::M2CellUnionBuilder cells;
  for (int x = first.x; x <= last.x; ++x) {
    for (int y = first.y; y <= last.y; ++y) cells.Add(TileId(x, y, zoom_).ToM2CellId());
  }
  return cells.Build();
}

RoadNetwork::Snaptiles RoadNetwork::MakeSnaptiles() const {
  Snaptiles tiles;
  geo::M2CellUnion area = Bounds();
  area.Expand(zoom_);
  area.ForEachCellAtLevel(zoom_, [&](geo::M2CellId cell) {
    pathfinder::SnaptileHeader* header = tiles[TileId(cell)].mutable_header();
    SetId(TileId(cell), header->mutable_tile_id());
    header->set_level(zoom_);
    header->set_cell_zoom_level(zoom_);
    return true;
  });

  const std::vector<Way> stretches = SplitAtJunctions(ways_);
  std::vector<Directed> segments;
  for (const Way& stretch : stretches) {
    const std::vector<Point> points = PolylineOf(stretch.nodes);
    const TileId id = TileId::GetTileIdClosestToPoint(points[0].x, points[0].y, zoom_);
    pathfinder::Snaptile& tile = tiles.at(id);
    AddSharedSegment(stretch, points, tile);
    segments.push_back(AddSegment(stretch, false, id, tile));
    if (stretch.backward_lanes > 0) segments.push_back(AddSegment(stretch, true, id, tile));
  }
  for (const Directed& from : segments) {
    for (const Directed& to : segments) {
      const bool is_u_turn = from.stretch == to.stretch && from.index != to.index;
      if (from.to == to.from && !is_u_turn) AddArc(from, to, tiles);
    }
  }
  return tiles;
}

pathfinder::Snaptile OnePolylineUnderManyRoads(pathfinder::Snaptile tile, Point start, int points, int roads) {
  std::vector<routile_polyline::LatLng> vertices;
  const routile_polyline::LatLng first = ToE5(start);
  for (int i = 0; i < points; ++i) vertices.push_back({first.lat, first.lng + i % 2});  // Back and forth.
  pathfinder::SnaptileSegment road;
  road.set_shared_segment_index(0);
  tile.clear_segment();
  tile.mutable_shared_segment()->DeleteSubrange(1, tile.shared_segment_size() - 1);
  tile.clear_multipolyline();
  routile_polyline::Encode(vertices, tile.add_multipolyline()->mutable_encoded_polyline());
  for (int i = 0; i < roads; ++i) *tile.add_segment() = road;
  return tile;
}

int AddLeadIns(pathfinder::Snaptile& tile, TileId home, int segment, const std::vector<LeadIn>& lead_ins) {
  const int first_external = tile.header().num_local_segments() + tile.external_ref_size();
  pathfinder::SnaptileSegment* road = tile.mutable_segment(segment);
  for (const LeadIn& lead_in : lead_ins) {
    pathfinder::SnaptileExternalRef* ref = tile.add_external_ref();
    ref->mutable_tile_id()->set_x(home.x - lead_in.tiles_west);
    ref->mutable_tile_id()->set_y(home.y);
    if (lead_in.segment_index) ref->set_segment_index(*lead_in.segment_index);
    pathfinder::SnaptileArc* arc = road->add_incoming_external_arc();
    arc->set_target(tile.external_ref_size() - 1 + tile.header().num_local_segments());
    if (!lead_in.followable) arc->set_not_followable(1);
  }
  road->set_has_incoming_external_arc(true);
  return first_external;
}

}  // namespace support

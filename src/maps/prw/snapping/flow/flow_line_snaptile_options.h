#pragma once

namespace maps_prw_snapping {

/// What to decode from a snaptile when its roads are built as curved flow lines, and how far to go with lanes.
struct FlowLineSnaptileOptions {
  bool decode_beacons = false;
  /// Keep each polyline's source geometry for `FillForwardPathGeometryForPolyline`.
  bool serialise_geometry = false;
  /// For debugging: forward-path geometry also carries the curves that the builder made.
  bool keep_flow_tile_builder = false;
  bool decode_altitudes = false;
  bool use_lane_tile = false;
  /// Make lanes from the snaptile's own lane records, provided that any of them has a connection.
  bool decode_snaptile_lanes = false;
  /// Queries by place, and the ways out of connectors, give lanes wherever a road has them.
  bool lanes_in_bounds_queries = false;
  /// Cut connectors where they pass from one road segment to the next.
  bool divide_connectors_to_base_segments = false;
  /// Never merge a connector into the road that it continues.
  bool keep_redundant_connectors = false;
};

}  // namespace maps_prw_snapping

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/pathfinder/offline/client/rcell_multipolyline.h"
#include "proto/tiles/routile_graph.pb.h"

// The elements that a cell stores as prefix varints, a layer at a time. `Encode` appends; `Decode` gives nothing when
// the bytes do not hold `count` elements.
namespace maps_prw_offline::routing {

/// The arcs of one segment and the cost of driving it.
struct RCellNode {
  struct EncodedData {
    int32_t outgoing_count = 0;
    int32_t incoming_count = 0;
    int32_t travel_time = 0;
    int32_t penalty = 0;
  };

  static void Encode(std::span<const EncodedData> nodes, std::string* out);
  /// The nodes point into `arc_words`, the arcs of the same layer.
  static std::optional<std::vector<RCellNode>> Decode(std::string_view bytes, int count,
                                                      std::span<const uint32_t> arc_words);

  std::span<const uint32_t> outgoing_arcs;  ///< Whole arcs, for `RCellArc::Read`; as are the next.
  std::span<const uint32_t> incoming_arcs;
  int32_t travel_time = 0;
  int32_t penalty = 0;
};

/// One direction of a road. Indices count across the cell's layers, and -1 stands for none.
struct RCellSegment {
  static void Encode(std::span<const RCellSegment> segments, std::string* out);
  static std::optional<std::vector<RCellSegment>> Decode(std::string_view bytes, int count);

  bool has_sibling() const { return sibling >= 0; }
  bool has_lane_data() const { return lane_data != -1; }
  bool has_experiment() const { return experiment != -1; }
  bool operator==(const RCellSegment&) const = default;

  bool reversed = false;  ///< Runs against its shared segment's polyline.
  bool flag_8 = false;
  int32_t shared_segment = 0;
  int32_t sibling = -1;  ///< The segment whose maneuver notes this one uses.
  int32_t route_name_note_set = 0;
  int32_t maneuver_note_set = -1;  ///< Only without a sibling.
  int32_t other_note_set = 0;
  int32_t lane_data = -1;
  int32_t experiment = -1;
};

/// A node of the cell that lies (dx, dy) away in the same dataset.
struct RCellExternalRef {
  static void Encode(std::span<const RCellExternalRef> refs, std::string* out);
  static std::optional<std::vector<RCellExternalRef>> Decode(std::string_view bytes, int count);

  bool operator==(const RCellExternalRef&) const = default;

  int32_t node = -1;
  int32_t dx = 0;
  int32_t dy = 0;
};

namespace rcell_multipolyline {

void Encode(const google::protobuf::RepeatedPtrField<pathfinder::RoutileMultiPolyline>& groups, std::string* out);
/// The groups point into `bytes`.
std::optional<std::vector<pathfinder::RCellMultiPolyline>> Decode(std::string_view bytes, int count);

}  // namespace rcell_multipolyline
}  // namespace maps_prw_offline::routing

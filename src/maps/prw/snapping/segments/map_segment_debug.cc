#include <cmath>
#include <vector>

#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>
#include <absl/strings/str_join.h>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/segments/map_segment_ref.h"
#include "proto/snapping/segment_debug_info.pb.h"

namespace maps_prw_snapping {
namespace {

const char* TunnelText(Tunnelness tunnelness) {
  if (tunnelness == Tunnelness::kTunnel) return ", tunnel";
  return tunnelness == Tunnelness::kNotTunnel ? "" : ", ?tunnel";
}

std::string PriorityText(const MapSegmentRef& ref) {
  if (const std::optional<int> raw = ref.GetSnaptileSegmentPriority()) return absl::StrFormat(",pri%d", *raw);
  const double priority = ref.GetPriority();
  return std::isnan(priority) ? "" : absl::StrFormat(",pri%.3f", priority);
}

std::string LaneText(const MapSegmentRef& ref) {
  const bool left = !ref.GetAdjacentLaneLeft(0).segment.IsNull();
  const bool right = !ref.GetAdjacentLaneRight(0).segment.IsNull();
  if (ref->GetLaneNumber() < 0 && !left && !right) return "";
  return absl::StrCat(ref->GetLaneNumber(), left ? "L" : "", right ? "R" : "");
}

}  // namespace

std::string MapSegment::ToStringCore() const {
  const double length = GetLengthMeters();
  std::string text = absl::StrFormat("%c%s %.1fm %.0f°", IsLane() ? '{' : '[',
                                     maps_prw_geometry::ToLatLngString(GetStart()), length, GetBearing(length / 2));
  if (const double curvature = GetMaxCurvature(); curvature != 0) {
    absl::StrAppendFormat(&text, ", r%.1fm", 1 / curvature);
  }
  if (HasAltitude())
    absl::StrAppendFormat(&text, ", a%.1fm%+.1f", GetAltitude(0), GetAltitude(length) - GetAltitude(0));
  if (!GetLevel().empty()) absl::StrAppend(&text, " ", GetLevel().ToString());
  absl::StrAppend(&text, TunnelText(GetTunnelness(0)), IsLane() ? "}" : "]");
  return text;
}

std::string MapSegment::IdString(const OwnerPtr& owner) const {
  const EdgeSegmentId id = GetEdgeSegmentId(owner);
  return absl::StrFormat("0x%X:0x%X", id.high, id.low);
}

std::string MapSegment::ToString(const OwnerPtr& owner) const {
  const MapSegmentRef self(owner, this);
  const std::string name = GetName(owner);
  return absl::StrFormat("%s%s%s%s:%sx%.0fm->%d/%d#%s%s[σ %.2fm %.1f°]", name, name.empty() ? "" : ":", IdString(owner),
                         PriorityText(self), ToStringCore(), RoadWidth(owner), self.NonNullConnections().size(),
                         ConnectionCount(owner), LaneText(self), LaneGeometrySourceString(GetLaneGeometrySource()),
                         GetPositionStandardDeviation(owner), GetBearingStandardDeviation(owner));
}

std::string MapSegment::ToStringDetailed(const OwnerPtr& owner) const { return ToString(owner); }

SegmentDebugInfo MapSegment::GetDebugInfo(const OwnerPtr& owner) const {
  SegmentDebugInfo info;
  info.set_segment_address(reinterpret_cast<intptr_t>(this));
  info.set_map_id(MapId(owner));
  info.set_is_patched(IsPatched());
  info.set_is_curved(IsCurved());
  info.set_start_x(GetStart().x);
  info.set_start_y(GetStart().y);
  info.set_end_x(GetEnd().x);
  info.set_end_y(GetEnd().y);
  info.set_polyline_id(PolylineId(owner));
  info.set_owner_address(reinterpret_cast<intptr_t>(owner.get()));
  info.set_owner_use_count(static_cast<int32_t>(owner.use_count()));
  return info;
}

SegmentDebugInfo MapSegmentRef::GetDebugInfo() const { return segment().GetDebugInfo(owner_); }

bool MapSegment::GetPlotwispRainbowAltitudes(const OwnerPtr&) const { return false; }

std::string MapSegment::PlotwispStringCore(std::string_view label, bool visible, int width, PlotwispSegmentColor color,
                                           PlotwispPersistence persistence) const {
  return PlotwispStringForSegment(*this, label, visible, width, color, ToStringCore(), 0, persistence);
}

std::string MapSegment::PlotwispString(const OwnerPtr& owner, std::string_view label, bool visible, int width,
                                       PlotwispSegmentColor color, PlotwispPersistence persistence) const {
  if (color == PlotwispSegmentColor::kByAltitude && !GetPlotwispRainbowAltitudes(owner)) {
    color = PlotwispSegmentColor::kPlain;
  }
  std::vector<std::string> items = {PlotwispStringForSegment(*this, std::string(label) + "/Segments", visible, width,
                                                             color, ToString(owner), 0, persistence)};
  // A line to each connection that does not touch this segment, and an arrow to each adjacent lane.
  for (const MapSegmentRef& connection : MapSegmentRef(owner, this).NonNullConnections()) {
    if (connection->GetStart() != GetEnd()) items.emplace_back();
  }
  for (const SegmentPosition& lane : {GetAdjacentLaneLeft(owner, 0), GetAdjacentLaneRight(owner, 0)}) {
    if (!lane.segment.IsNull()) items.emplace_back();
  }
  return absl::StrJoin(items, " ");
}

std::string MapSegment::PlotwispColor(PlotwispSegmentColor) const {
  return map_segment_constants::kPlotwispFallbackColor;
}
std::string MapSegment::MergeablePlotwispString(const OwnerPtr&) const { return {}; }
std::string MapSegment::LaneGeometrySourceString(LaneGeometrySource) { return {}; }
std::string MapSegment::ColorOfAltitude(double) { return map_segment_constants::kPlotwispFallbackColor; }
std::string MapSegment::ColorOfLaneGeometrySource(LaneGeometrySource) {
  return map_segment_constants::kPlotwispFallbackColor;
}

std::string PlotwispStringForSegment(const MapSegment&, std::string_view, bool, int, PlotwispSegmentColor,
                                     std::string_view, int, PlotwispPersistence) {
  return {};
}

}  // namespace maps_prw_snapping

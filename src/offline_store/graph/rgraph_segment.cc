#include "offline_store/graph/rgraph_segment.h"

#include <algorithm>

#include <s2/s2earth.h>
#include <s2/s2latlng.h>

#include "offline_store/graph/global_rgraph.h"
#include "offline_store/graph/notes.h"

namespace maps_prw_offline::routing {

RGraphSegment RGraphSegment::main_segment() const {
  const RCellSegment* own = record();
  const RGraphSegment main(cell_, own && own->has_sibling() ? own->sibling : index_);
  return main.record() ? main : RGraphSegment();
}

void RGraphSegment::AppendPolylineWithAltitudes(std::vector<S2LatLng>* points, std::vector<double>* altitudes) const {
  const RCellSegment* own = record();
  pathfinder::routile_multipolyline::Polyline e5_points;
  std::vector<float> meters;
  if (own == nullptr || !cell_->AppendPolyline(own->shared_segment, &e5_points, altitudes ? &meters : nullptr)) return;
  if (own->reversed) {
    std::ranges::reverse(e5_points);
    std::ranges::reverse(meters);
  }
  for (const auto& point : e5_points) points->push_back(S2LatLng::FromE5(point.lat, point.lng));
  if (altitudes != nullptr) {
    altitudes->insert(altitudes->end(), meters.begin(), meters.end());
    altitudes->resize(points->size());
  }
}

float RGraphSegment::length_meters() const {
  if (!length_meters_) {
    std::vector<S2LatLng> points;
    AppendPolyline(&points);
    double meters = 0;
    for (size_t i = 1; i < points.size(); ++i)
      meters += S2Earth::ToMeters(S1Angle(points[i - 1].ToPoint(), points[i].ToPoint()));
    length_meters_ = static_cast<float>(meters);
  }
  return *length_meters_;
}

std::optional<FeatureId> RGraphSegment::GetFeatureId() const {
  const FeatureId* id = cell_ ? cell_->feature_ids().Get(index_) : nullptr;
  return id ? std::optional(*id) : std::nullopt;
}

std::optional<uint64_t> RGraphSegment::GetFeatureFprint() const {
  const std::optional<FeatureId> id = GetFeatureId();
  return id ? std::optional(id->fingerprint) : std::nullopt;
}

int RGraphSegment::country_index() const {
  const RCellSharedSegment* shared = record() ? cell_->shared_segments().Get(record()->shared_segment) : nullptr;
  return shared ? shared->country_index() : 0;
}

std::string RGraphSegment::country_code() const {
  if (record() == nullptr || country_index() >= cell_->small_data().country_size()) return {};
  return cell_->small_data().country(country_index()).country_code();
}

uint64_t RGraphSegment::CountryUniqueId(uint32_t local_id) const {
  return uint64_t{local_id} << 36 | uint64_t{cell_ ? cell_->id().word() : 0} << 4 | country_index();
}

bool RGraphSegment::UsageInCategory(korvad::Category category) const {
  const RGraphNoteIterator usage(*this, pathfinder::RoutileNote::SEGMENT_USAGE);
  return !usage.done() && korvad::InCategory(usage.note().segment_usage(), category);
}

bool RGraphSegment::HasPDataNotes(PDataNoteType type) const {
  // By the type byte that each note starts with, without decoding any.
  const pathfinder::RoutileNote::Type wanted = RoutileNoteTypeFromPData(type);
  const NoteSet set = GetNoteSetOfType(*this, wanted);
  return std::ranges::any_of(set.entries, [&](const RCellNoteSetEntry& entry) {
    return set.segment.cell()->BytesAt(entry.position()).starts_with(static_cast<char>(wanted));
  });
}

std::unique_ptr<RGraphPDataNoteIterator> RGraphSegment::CreateNoteIterator(PDataNoteType type) const {
  return std::make_unique<RGraphPDataNoteIterator>(*this, type);
}

std::optional<pathfinder::RoutileLaneData> RGraphSegment::GetLaneData() const {
  const RCellSegment* own = record();
  if (own == nullptr || !own->has_lane_data()) return std::nullopt;
  const pathfinder::RoutileLaneData* stored = cell_->lane_data().Get(own->lane_data);
  if (stored == nullptr) return std::nullopt;

  pathfinder::RoutileLaneData lanes = *stored;
  std::optional<std::vector<RGraphArc>> arcs;
  for (pathfinder::RoutileLane& lane : *lanes.mutable_lane()) {
    for (pathfinder::RoutileLaneConnection& connection : *lane.mutable_connection()) {
      if (!connection.has_target_segment() && connection.has_arc_number()) {
        if (!arcs) arcs = node().OriginalArcs(Direction::kOutgoing);
        const int number = connection.arc_number();
        if (number < 0 || number >= std::ssize(*arcs)) continue;
        int target = (*arcs)[number].endpoint();
        if (target < cell_->num_internal_nodes()) {
          const RGraphSegment main = RGraphSegment(cell_, target).main_segment();
          if (main.record() != nullptr) target = main.index();
        }
        connection.set_target_segment(target);
      }
      if (!connection.has_target_segment()) continue;
      if (const std::optional<GlobalNodeId> id = ResolveNodeIndex(*cell_, connection.target_segment())) {
        connection.set_target_global_id(uint64_t{id->cell.word()} << 32 | id->node);
      }
    }
  }
  return lanes;
}

std::vector<RGraphSegment> RGraphSegment::GetOutgoingSegments() const {
  const RCellSegment* own = record();
  if (own == nullptr) return {};
  std::vector<RGraphSegment> following;
  for (const RGraphArc& arc : node().OriginalArcs(Direction::kOutgoing)) {
    const std::optional<GlobalNodeId> id = ResolveNodeIndex(*cell_, arc.endpoint());
    if (!id) continue;
    const RGraphSegment next(id->cell == cell_->id() ? cell_ : cell_->graph().GetOrLoadRCell(id->cell),
                             static_cast<int>(id->node));
    const RCellSegment* other = next.record();
    if (other == nullptr || other->has_sibling()) continue;
    const bool turns_back =
        next.cell() == cell_ && other->shared_segment == own->shared_segment && other->reversed != own->reversed;
    if (!turns_back) following.push_back(next);
  }
  return following;
}

}  // namespace maps_prw_offline::routing

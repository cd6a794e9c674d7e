#include "offline_store/conversion/segment_attributes.h"

#include <algorithm>

#include "offline_store/graph/notes.h"

namespace maps_prw_offline::routing {
namespace {

using Note = pathfinder::RoutileNote;
using Road = pathfinder::SnaptileSharedSegment;

std::vector<Note> AllNotes(const RGraphSegment& segment, Note::Type type) {
  std::vector<Note> notes;
  for (RGraphNoteIterator each(segment, type); !each.done(); each.Next()) notes.push_back(each.note());
  return notes;
}

std::optional<Note> FirstNote(const RGraphSegment& segment, Note::Type type) {
  const RGraphNoteIterator first(segment, type);
  return first.done() ? std::nullopt : std::optional(first.note());
}

// One lane is the default, and is left out.
void SetLaneCount(Road& road, bool backward, int count) {
  if (count == 1) {
    backward ? road.clear_backward_lane_count() : road.clear_forward_lane_count();
  } else {
    backward ? road.set_backward_lane_count(count) : road.set_forward_lane_count(count);
  }
}

void CopyRetractions(const RGraphSegment& segment, Road& road) {
  if (FirstNote(segment, Note::FULLY_RETRACTED)) return road.set_fully_retracted(true);
  const bool reversed = segment.record()->reversed;
  if (const auto note = FirstNote(segment, reversed ? Note::END_RETRACTION : Note::START_RETRACTION)) {
    const pathfinder::RoutileRetraction& start = note->retraction();
    start.has_vertices() ? road.set_start_retraction_vertices(start.vertices())
                         : road.set_start_retraction_meters(start.meters());
  }
  if (const auto note = FirstNote(segment, reversed ? Note::START_RETRACTION : Note::END_RETRACTION)) {
    const pathfinder::RoutileRetraction& end = note->retraction();
    end.has_vertices() ? road.set_end_retraction_vertices(end.vertices())
                       : road.set_end_retraction_meters(end.meters());
  }
  if (const auto note = FirstNote(segment, reversed ? Note::END_RETRACTION_TANGENT : Note::START_RETRACTION_TANGENT)) {
    road.set_start_retraction_tangent(note->retraction_tangent());
  }
  if (const auto note = FirstNote(segment, reversed ? Note::START_RETRACTION_TANGENT : Note::END_RETRACTION_TANGENT)) {
    road.set_end_retraction_tangent(note->retraction_tangent());
  }
}

void CopyConnection(const pathfinder::RoutileLaneConnection& connection,
                    pathfinder::SnaptileLane::SnaptileLaneConnection& out) {
  if (connection.has_target_segment() && !connection.has_arc_number())
    out.set_target_segment(connection.target_segment());
  if (connection.arc_number() != 0) out.set_arc_number(connection.arc_number());
  if (connection.target_lane() != 0) out.set_target_lane(connection.target_lane());
}

}  // namespace

void CopySegmentNotes(const RGraphSegment& segment, pathfinder::SnaptileSegment& out) {
  if (const auto note = FirstNote(segment, Note::SNAPTILE_SEGMENT_DATA))
    *out.mutable_segment_data() = note->snaptile_segment_data();
  if (const auto note = FirstNote(segment, Note::SEGMENT_SPEED_LIMIT_KPH))
    out.set_speed_limit_kph(note->speed_limit_kph());
  if (const auto note = FirstNote(segment, Note::SEGMENT_SURFACE)) out.set_surface(note->surface());
  if (const auto note = FirstNote(segment, Note::SEGMENT_SLOPE)) *out.add_slope() = note->slope();
  if (const auto note = FirstNote(segment, Note::SEGMENT_BUILT_UP_AREA))
    *out.mutable_built_up_area() = note->built_up_area();
  for (const Note& note : AllNotes(segment, Note::SEGMENT_SPEED_LIMIT))
    *out.add_speed_limits() = note.segment_speed_limit();
  for (const Note& note : AllNotes(segment, Note::SEGMENT_SAFETY_CAMERA))
    *out.add_safety_cameras() = note.segment_safety_camera();
  for (const Note& note : AllNotes(segment, Note::UPCOMING_OBJECT_BUFFER))
    *out.add_upcoming_object_buffers() = note.upcoming_object_buffer();
  for (const Note& note : AllNotes(segment, Note::POSITIONED_SIGN))
    *out.add_positioned_signs() = note.positioned_sign();
}

void CopyRoadNotes(const RGraphSegment& segment, Road& out) {
  if (const auto note = FirstNote(segment, Note::SEGMENT_ELEVATION)) out.set_elevation(note->elevation());
  if (const auto note = FirstNote(segment, Note::SEGMENT_PRIORITY)) out.set_priority(note->priority());
  if (const auto note = FirstNote(segment, Note::SEGMENT_USAGE)) out.set_usage(note->segment_usage());
  if (FirstNote(segment, Note::IS_SEPARATED_ROADWAY)) out.set_is_separated_roadway(true);

  const Note lanes = FirstNote(segment, Note::DRIVING_LANES).value_or(Note());
  SetLaneCount(out, segment.record()->reversed, lanes.lane_count());
  if (lanes.has_opposite_lane_count()) SetLaneCount(out, !segment.record()->reversed, lanes.opposite_lane_count());
  CopyRetractions(segment, out);
}

void CopyLanes(const pathfinder::RoutileLaneData& lanes, pathfinder::SnaptileSegment& out) {
  for (int index = 0; index < lanes.lane_size(); ++index) {
    const pathfinder::RoutileLane& lane = lanes.lane(index);
    pathfinder::SnaptileLane& added = *out.add_lane();
    if (lane.has_lateral_offset()) added.set_lateral_offset(lane.lateral_offset());
    if (lane.has_value_5() && lane.value_5() != index) added.set_value_5(lane.value_5());
    if (lane.has_flag_1()) added.set_flag_6(lane.flag_1());
    for (const pathfinder::RoutileLaneConnection& connection : lane.connection())
      CopyConnection(connection, *added.add_connection());
  }
}

pathfinder::SnaptileNameSet NameSetOf(const RGraphSegment& segment) {
  constexpr uint32_t kMayBePreferred = 0b11, kCarriedSourceFlag = 1 << 5;
  constexpr uint32_t kCarriedFlag = 1, kNotPreferred = 2;
  const std::vector<Note> notes = AllNotes(segment, Note::ROUTE_NAME);
  const auto is_candidate = [](const Note& note) { return (note.route_name().flags() & kMayBePreferred) != 0; };
  const std::string* preferred = std::ranges::count_if(notes, is_candidate) == 1
                                     ? &std::ranges::find_if(notes, is_candidate)->route_name().text()
                                     : nullptr;

  pathfinder::SnaptileNameSet set;
  for (const Note& note : notes) {
    const pathfinder::PDataName& source = note.route_name();
    if (std::ranges::count(set.name(), source.text(), &pathfinder::SnaptileName::text) > 0) continue;
    pathfinder::SnaptileName& name = *set.add_name();
    name.set_text(source.text());
    name.add_languages(source.language());
    name.set_flags((source.flags() & kCarriedSourceFlag ? kCarriedFlag : 0) |
                   (preferred && *preferred == source.text() ? 0 : kNotPreferred));
  }
  return set;
}

}  // namespace maps_prw_offline::routing

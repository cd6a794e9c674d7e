#include "offline_store/graph/notes.h"

#include <algorithm>
#include <array>

#include "offline_store/cells/message_encoding.h"

namespace maps_prw_offline::routing {
namespace {

using Note = pathfinder::RoutileNote;

// Indexed by `PDataNoteType`.
constexpr std::array kRoutileTypes = {Note::TYPE_INVALID,      Note::ROUTE_NAME,   Note::SIGN,
                                      Note::BORDER_LOCATION,   Note::TOLL,         Note::LICENSE_PLATE_RESTRICTION,
                                      Note::FERRY_BOAT,        Note::FERRY_TRAIN,  Note::PORT_NAME,
                                      Note::INTERSECTION_NAME, Note::PRIVATE_ROAD, Note::MANEUVER_ATTRIBUTES,
                                      Note::TYPE_INVALID,      Note::ROAD_BEACON};

}  // namespace

Note::Type RoutileNoteTypeFromPData(PDataNoteType type) { return kRoutileTypes.at(static_cast<size_t>(type)); }

PDataNoteType PDataNoteTypeFromRoutile(Note::Type type) {
  const auto found = std::ranges::find(kRoutileTypes, type);
  return found == kRoutileTypes.end() ? PDataNoteType::kNone
                                      : static_cast<PDataNoteType>(found - kRoutileTypes.begin());
}

NoteSet GetNoteSetOfType(const RGraphSegment& segment, Note::Type type) {
  NoteSet set{type == Note::MANEUVER_ATTRIBUTES ? segment.main_segment() : segment};
  const RCellSegment* record = set.segment.record();
  // A main segment that is itself a shadow is a broken chain, which has no maneuver notes.
  if (record == nullptr || (type == Note::MANEUVER_ATTRIBUTES && record->has_sibling())) return set;
  const int first = type == Note::ROUTE_NAME            ? record->route_name_note_set
                    : type == Note::MANEUVER_ATTRIBUTES ? record->maneuver_note_set
                                                        : record->other_note_set;
  const auto& note_sets = set.segment.cell()->note_sets();
  const std::span<const RCellNoteSetEntry> rest = note_sets.GetRestOfLayer(note_sets.GetLayeredIndex(first));
  const auto last = std::ranges::find_if_not(rest, &RCellNoteSetEntry::has_next);
  if (last != rest.end() && !rest.front().is_empty_set()) set.entries = {rest.begin(), last + 1};
  return set;
}

RGraphNoteIterator::RGraphNoteIterator(const RGraphSegment& segment, Note::Type type)
    : type_(type), rest_(GetNoteSetOfType(segment, type)) {
  DecodeFirstOfCorrectType();
}

void RGraphNoteIterator::Next() {
  rest_.entries = rest_.entries.subspan(1);
  DecodeFirstOfCorrectType();
}

void RGraphNoteIterator::DecodeFirstOfCorrectType() {
  subpath_.reset();
  for (; !done(); rest_.entries = rest_.entries.subspan(1)) {
    const std::string_view bytes = rest_.segment.cell()->BytesAt(rest_.entries.front().position());
    if (bytes.starts_with(static_cast<char>(type_)) && routile_note_encoding::Decode(bytes, &note_).ok()) return;
  }
}

const Subpath& RGraphNoteIterator::subpath() const {
  if (!subpath_ && note_.backward_arc().empty() && note_.forward_arc().empty())
    subpath_ = std::make_unique<SimpleSubpath>(note_);
  if (!subpath_) subpath_ = std::make_unique<CompactSubpath>(rest_.segment, note_);
  return *subpath_;
}

}  // namespace maps_prw_offline::routing

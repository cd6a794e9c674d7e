#pragma once

#include <memory>
#include <optional>
#include <span>

#include "offline_store/graph/subpath.h"

namespace maps_prw_offline::routing {

pathfinder::RoutileNote::Type RoutileNoteTypeFromPData(PDataNoteType type);
PDataNoteType PDataNoteTypeFromRoutile(pathfinder::RoutileNote::Type type);

/// One of a segment's three note sets.
struct NoteSet {
  RGraphSegment segment;  ///< Whose it is: a shadow has the maneuver notes of its main segment.
  std::span<const RCellNoteSetEntry> entries;
};

/// The set in which notes of that type are kept.
NoteSet GetNoteSetOfType(const RGraphSegment& segment, pathfinder::RoutileNote::Type type);

/// Walks a segment's notes of one type, in stored order. Those that do not decode are passed over.
class RGraphNoteIterator {
 public:
  RGraphNoteIterator(const RGraphSegment& segment, pathfinder::RoutileNote::Type type);

  bool done() const { return rest_.entries.empty(); }
  void Next();
  const pathfinder::RoutileNote& note() const { return note_; }
  /// Good until `Next`.
  const Subpath& subpath() const;

 protected:
  uint64_t EntryUniqueId(int offset) const {
    return rest_.segment.CountryUniqueId(rest_.entries.front().word + offset);
  }

 private:
  void DecodeFirstOfCorrectType();

  pathfinder::RoutileNote::Type type_;
  NoteSet rest_;  // From the current entry on.
  pathfinder::RoutileNote note_;
  mutable std::unique_ptr<Subpath> subpath_;
};

/// The notes as route descriptions read them.
class RGraphPDataNoteIterator final : public RGraphNoteIterator {
 public:
  RGraphPDataNoteIterator(const RGraphSegment& segment, PDataNoteType type)
      : RGraphNoteIterator(segment, RoutileNoteTypeFromPData(type)) {}

  PDataNoteType type() const { return PDataNoteTypeFromRoutile(note().type()); }
  /// A stored note applies to every cost model.
  int cost_model_mask() const { return pathfinder::RoutileNote::default_instance().cost_model_mask(); }
  uint64_t note_country_unique_id() const { return EntryUniqueId(0); }
  uint64_t field_country_unique_id(int i) const { return EntryUniqueId(i + 1); }

  const pathfinder::PDataName& route_name() const { return note().route_name(); }
  const pathfinder::PDataSign& sign() const { return note().sign(); }
  const pathfinder::BorderLocationName& border_location_name() const { return note().border_location_name(); }
  const pathfinder::PDataName& intersection_name() const { return note().intersection_name(); }
  const auto& maneuver_attributes() const { return note().maneuver_attributes(); }
  const pathfinder::PDataToll& toll() const { return note().toll(); }
  const pathfinder::PDataName& port_name() const { return note().port_name(); }
  /// Stored notes have no icons.
  std::string_view serialized_step_icon() const { return {}; }
};

}  // namespace maps_prw_offline::routing

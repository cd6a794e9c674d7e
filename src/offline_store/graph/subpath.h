#pragma once

#include <span>
#include <vector>

#include "offline_store/graph/rgraph_segment.h"
#include "proto/tiles/routile_notes.pb.h"

namespace maps_prw_offline::routing {

/// The stretch of segments that a note applies to, in travel order.
class Subpath {
 public:
  virtual ~Subpath() = default;

  virtual int size() const = 0;
  /// A node index of the note's cell, or -1.
  virtual int Get(int position) const = 0;
  /// `cell` is the note's. `forward` says that the position lies after the one that was aligned.
  virtual bool SegmentMatchesSubpathAtIndex(const RGraphSegment& segment, int position, const RCell& cell,
                                            bool forward) const = 0;

  /// Whether `path` follows this subpath when `path[i]`, a segment of the note's cell, is at `position`; a negative one
  /// counts from the end. With `partial` the subpath may reach beyond the path.
  bool MatchesPath(std::span<const RGraphSegment> path, int i, int position, bool partial) const;
};

/// A list of segments.
class SimpleSubpath final : public Subpath {
 public:
  explicit SimpleSubpath(const pathfinder::RoutileNote& note)
      : segments_(note.subpath_segment().begin(), note.subpath_segment().end()) {}

  int size() const override { return static_cast<int>(segments_.size()); }
  int Get(int position) const override { return position >= 0 && position < size() ? segments_[position] : -1; }
  bool SegmentMatchesSubpathAtIndex(const RGraphSegment& segment, int position, const RCell& cell,
                                    bool forward) const override;

 private:
  std::vector<int> segments_;
};

/// The arcs to take backwards and forwards from the segment that carries the note.
class CompactSubpath final : public Subpath {
 public:
  CompactSubpath(const RGraphSegment& carrier, const pathfinder::RoutileNote& note);

  int size() const override { return static_cast<int>(nodes_.size()); }
  int Get(int position) const override;
  bool SegmentMatchesSubpathAtIndex(const RGraphSegment& segment, int position, const RCell& cell,
                                    bool forward) const override;

 private:
  int GetInternal(int position) const;
  int MainIndexOf(int node) const;

  const RCell* cell_;
  int anchor_;
  std::vector<int> arc_numbers_;    // Of the arc that leads to each position from the anchor's side.
  mutable std::vector<int> nodes_;  // -1 until known.
};

}  // namespace maps_prw_offline::routing

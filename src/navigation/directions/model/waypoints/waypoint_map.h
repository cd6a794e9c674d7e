#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "navigation/directions/model/waypoints/waypoint.h"

/// A few values by waypoint, in the order of insertion. Equal waypoints may hash differently, so no standard container
/// fits; keys match here when both agree.
template <typename Value>
class WaypointMap {
 public:
  using Entry = std::pair<TKVDWaypoint::Ptr, Value>;

  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  std::optional<Value> find(const TKVDWaypoint::Ptr& waypoint) const {
    const auto entry = std::ranges::find_if(entries_, hasKey(waypoint));
    return entry == entries_.end() ? std::nullopt : std::optional<Value>(entry->second);
  }

  /// No value removes the entry. A null waypoint is ignored.
  void set(const TKVDWaypoint::Ptr& waypoint, std::optional<Value> value) {
    std::erase_if(entries_, hasKey(waypoint));
    if (waypoint && value) entries_.emplace_back(waypoint, *std::move(value));
  }

  bool operator==(const WaypointMap& other) const {
    return size() == other.size() &&
           std::ranges::all_of(entries_, [&](const Entry& entry) { return other.find(entry.first) == entry.second; });
  }

  template <typename Archive>
  void fields(Archive& archive) {
    archive("entries", entries_);
    if (std::ranges::any_of(entries_, [](const Entry& entry) { return !entry.first; }))
      archive.fail("an entry has no waypoint");
  }

 private:
  static auto hasKey(const TKVDWaypoint::Ptr& waypoint) {
    return [&waypoint](const Entry& entry) {
      return waypoint && waypoint->hash() == entry.first->hash() && waypoint->isEqual(*entry.first);
    };
  }

  std::vector<Entry> entries_;
};

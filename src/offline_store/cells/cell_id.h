#pragma once

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include <absl/strings/str_format.h>

namespace maps_prw_offline::routing {

/// Names a cell within one road graph: its dataset's slot there, and its place in that dataset's grid.
class RCellId {
 public:
  RCellId() = default;
  RCellId(int slot, int x, int y) : word_(static_cast<uint32_t>(slot) << 30 | (y & kMask) << 15 | (x & kMask)) {}

  int slot() const { return word_ >> 30; }
  int x() const { return word_ & kMask; }
  int y() const { return word_ >> 15 & kMask; }
  uint32_t word() const { return word_; }
  std::string ToString() const { return absl::StrFormat("%u-%u:%u", slot(), x(), y()); }

  auto operator<=>(const RCellId&) const = default;
  friend std::ostream& operator<<(std::ostream& out, RCellId id) { return out << id.ToString(); }
  template <typename H>
  friend H AbslHashValue(H h, RCellId id) {
    return H::combine(std::move(h), id.word_);
  }

 private:
  static constexpr uint32_t kMask = 0x7FFF;

  uint32_t word_ = 0;
};

/// A node of the road graph, which is a directed road segment.
struct GlobalNodeId {
  RCellId cell;
  uint32_t node = 0;

  uint64_t value() const { return uint64_t{node} << 32 | cell.word(); }
  std::string ToString() const { return absl::StrFormat("%s,%u", cell.ToString(), node); }
  bool operator==(const GlobalNodeId&) const = default;
};

}  // namespace maps_prw_offline::routing

#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The elements that a cell stores as little-endian words.
namespace maps_prw_offline::routing {

static_assert(std::endian::native == std::endian::little);

/// `width` bits of a word, from bit `shift` up.
struct BitField {
  int shift;
  int width;

  constexpr uint32_t max() const { return (uint64_t{1} << width) - 1; }
  constexpr uint32_t Get(uint64_t word) const { return word >> shift & max(); }
  constexpr uint64_t Put(uint32_t value) const { return uint64_t{value & max()} << shift; }
};

/// Raises the cost of an arc, always or when the request avoids something.
struct RGraphCostModifier {
  static constexpr int kUnconditional = -1;
  static constexpr BitField kPenalty{0, 1}, kOption{1, 4}, kDelta{5, 27};

  /// Gives nothing when a value does not fit.
  static std::optional<RGraphCostModifier> Pack(int option, bool is_penalty, uint32_t delta);

  bool is_penalty() const { return kPenalty.Get(word); }
  /// A `RoutileCostModifier::BooleanOption`.
  int option() const {
    return kOption.Get(word) == kOption.max() ? kUnconditional : static_cast<int>(kOption.Get(word));
  }
  uint32_t delta() const { return kDelta.Get(word); }  ///< 0 makes the arc impassable.
  /// The word tells modifiers apart whole, so it is its own hash.
  uint32_t Hash() const { return word; }
  bool operator==(const RGraphCostModifier&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, RGraphCostModifier modifier) {
    return H::combine(std::move(h), modifier.Hash());
  }

  uint32_t word = kOption.Put(kOption.max());
};

/// A move onto another segment. It is stored in the smallest of three layouts that holds it.
struct RCellArc {
  /// Reads the arc at the front of `words` and steps over it; nothing when it is cut short.
  static std::optional<RCellArc> Read(std::span<const uint32_t>& words);
  /// False, appending nothing, when no layout holds the arc.
  bool AppendTo(std::vector<uint32_t>& words) const;
  bool operator==(const RCellArc&) const = default;

  uint32_t target = 0;
  uint32_t cost = 0;
  bool flag_a = false;
  bool flag_b = false;
  std::optional<uint32_t> expansion;
  std::optional<uint32_t> shared_modifier;  ///< An index into the cell's cost modifiers; it excludes inline ones.
  std::vector<RGraphCostModifier> inline_modifiers;
};

/// One note of a note set, which is a run of these.
struct RCellNoteSetEntry {
  static constexpr BitField kPosition{0, 31}, kHasNext{31, 1};
  static constexpr uint32_t kEmptySet = 0x7FFFFFFF;

  bool is_empty_set() const { return word == kEmptySet; }
  bool has_next() const { return kHasNext.Get(word); }
  int position() const { return kPosition.Get(word); }  ///< In the cell's byte array.

  uint32_t word = kEmptySet;
};

/// What both directions of a road have in common.
struct RCellSharedSegment {
  static constexpr BitField kCountry{0, 4}, kValue113{4, 9}, kValue114{13, 9}, kHas113{22, 1}, kHas114{23, 1};

  /// Gives nothing when a value does not fit.
  static std::optional<RCellSharedSegment> Pack(int country_index, std::optional<int> value_113,
                                                std::optional<int> value_114);

  int country_index() const { return kCountry.Get(word); }
  std::optional<int> value_113() const {
    return kHas113.Get(word) ? std::optional<int>(kValue113.Get(word)) : std::nullopt;
  }
  std::optional<int> value_114() const {
    return kHas114.Get(word) ? std::optional<int>(kValue114.Get(word)) : std::nullopt;
  }

  uint32_t word = 0;
};

/// The map feature a road segment was made from: the cell it lies in and a fingerprint within it.
struct FeatureId {
  uint64_t cell_id = 0;
  uint64_t fingerprint = 0;

  bool operator==(const FeatureId&) const = default;
};

}  // namespace maps_prw_offline::routing

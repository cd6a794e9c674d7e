#include "offline_store/cells/fixed_records.h"

#include <algorithm>

namespace maps_prw_offline::routing {
namespace {

/// Where the fields of an arc lie in its first one or two words. The highest values of the selector count the inline
/// modifiers that follow; the lower ones index the shared modifiers.
struct ArcLayout {
  BitField tag;
  uint32_t tag_value;
  size_t head_words;
  BitField flag_a, flag_b, selector, cost, target;
  uint32_t max_inline_modifiers;
  BitField expansion;           // All ones for none. No bits where the layout has no such field.
  BitField has_expansion_word;  // That word follows the inline modifiers.

  constexpr uint32_t first_inline_selector() const { return selector.max() - max_inline_modifiers; }
};

constexpr BitField kExpansionWord{0, 21};
constexpr ArcLayout kTinyData{{0, 1}, 1, 1, {1, 1}, {2, 1}, {3, 5}, {8, 8}, {16, 16}, 1, {}, {}};
constexpr ArcLayout kSmallData{{0, 2}, 2, 2, {2, 1}, {3, 1}, {8, 6}, {50, 14}, {14, 18}, 1, {32, 18}, {}};
constexpr ArcLayout kFullData{{0, 2}, 0, 2, {33, 1}, {34, 1}, {2, 10}, {44, 20}, {12, 20}, 7, {}, {32, 1}};
constexpr ArcLayout kLayouts[] = {kTinyData, kSmallData, kFullData};

bool Holds(const ArcLayout& layout, const RCellArc& arc) {
  const uint32_t expansion_limit = (layout.has_expansion_word.width > 0 ? kExpansionWord : layout.expansion).max();
  const bool holds_modifiers =
      arc.shared_modifier ? *arc.shared_modifier < layout.first_inline_selector() && arc.inline_modifiers.empty()
                          : arc.inline_modifiers.size() <= layout.max_inline_modifiers;
  return holds_modifiers && arc.cost <= layout.cost.max() && arc.target <= layout.target.max() &&
         (!arc.expansion || *arc.expansion < expansion_limit);
}

}  // namespace

std::optional<RCellArc> RCellArc::Read(std::span<const uint32_t>& words) {
  if (words.empty()) return std::nullopt;
  const ArcLayout& layout =
      *std::ranges::find_if(kLayouts, [&](const ArcLayout& l) { return l.tag.Get(words[0]) == l.tag_value; });
  if (words.size() < layout.head_words) return std::nullopt;
  const uint64_t head = layout.head_words == 2 ? uint64_t{words[1]} << 32 | words[0] : words[0];

  const uint32_t selector = layout.selector.Get(head);
  const bool is_shared = selector < layout.first_inline_selector();
  const size_t inline_count = is_shared ? 0 : selector - layout.first_inline_selector();
  const size_t size = layout.head_words + inline_count + layout.has_expansion_word.Get(head);
  if (words.size() < size) return std::nullopt;

  RCellArc arc{layout.target.Get(head), layout.cost.Get(head), layout.flag_a.Get(head) != 0,
               layout.flag_b.Get(head) != 0};
  if (is_shared) arc.shared_modifier = selector;
  for (uint32_t word : words.subspan(layout.head_words, inline_count)) arc.inline_modifiers.push_back({word});
  if (layout.has_expansion_word.Get(head)) {
    arc.expansion = kExpansionWord.Get(words[size - 1]);
  } else if (layout.expansion.Get(head) != layout.expansion.max()) {
    arc.expansion = layout.expansion.Get(head);
  }
  words = words.subspan(size);
  return arc;
}

bool RCellArc::AppendTo(std::vector<uint32_t>& words) const {
  const auto* layout = std::ranges::find_if(kLayouts, [&](const ArcLayout& l) { return Holds(l, *this); });
  if (layout == std::end(kLayouts)) return false;
  const uint64_t head =
      layout->tag.Put(layout->tag_value) | layout->flag_a.Put(flag_a) | layout->flag_b.Put(flag_b) |
      layout->selector.Put(shared_modifier.value_or(layout->first_inline_selector() + inline_modifiers.size())) |
      layout->cost.Put(cost) | layout->target.Put(target) | layout->expansion.Put(expansion.value_or(~0u)) |
      layout->has_expansion_word.Put(expansion.has_value());
  words.push_back(static_cast<uint32_t>(head));
  if (layout->head_words == 2) words.push_back(head >> 32);
  for (RGraphCostModifier modifier : inline_modifiers) words.push_back(modifier.word);
  if (layout->has_expansion_word.Get(head)) words.push_back(*expansion);
  return true;
}

std::optional<RGraphCostModifier> RGraphCostModifier::Pack(int option, bool is_penalty, uint32_t delta) {
  const RGraphCostModifier packed{
      static_cast<uint32_t>(kPenalty.Put(is_penalty) | kOption.Put(option) | kDelta.Put(delta))};
  if (packed.option() != option || packed.delta() != delta) return std::nullopt;
  return packed;
}

std::optional<RCellSharedSegment> RCellSharedSegment::Pack(int country_index, std::optional<int> value_113,
                                                           std::optional<int> value_114) {
  const RCellSharedSegment packed{static_cast<uint32_t>(
      kCountry.Put(country_index) | kValue113.Put(value_113.value_or(0)) | kValue114.Put(value_114.value_or(0)) |
      kHas113.Put(value_113.has_value()) | kHas114.Put(value_114.has_value()))};
  if (packed.country_index() != country_index || packed.value_113() != value_113 || packed.value_114() != value_114)
    return std::nullopt;
  return packed;
}

}  // namespace maps_prw_offline::routing

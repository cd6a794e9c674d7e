#include "maps/pathfinder/offline/client/prefix_varint.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kMaxFollowingBytes = 4;

/// How many of the value's lowest bits share the first byte with the length prefix.
int BitsInFirstByte(int following) { return following == kMaxFollowingBytes ? 0 : 7 - following; }

}  // namespace

void TKVx_PrefixVarint::Append32(uint32_t value, std::string* out) {
  const int following = (static_cast<int>(std::bit_width(value | 1)) - 1) / 7;
  const int low_bits = BitsInFirstByte(following);
  out->push_back(static_cast<char>((0xFF00 >> following) | (value & ((1u << low_bits) - 1))));
  value >>= low_bits;
  for (int i = 0; i < following; ++i, value >>= 8) out->push_back(static_cast<char>(value));
}

void TKVx_PrefixVarint::AppendSigned32(int32_t value, std::string* out) {
  Append32((static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31), out);
}

std::optional<uint32_t> TKVx_PrefixVarint::Parse32(std::string_view& bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto first = static_cast<uint8_t>(bytes[0]);
  const int following = std::min(std::countl_one(first), kMaxFollowingBytes);
  if (bytes.size() <= static_cast<size_t>(following)) return std::nullopt;

  uint32_t high = 0;
  for (int i = following; i > 0; --i) high = high << 8 | static_cast<uint8_t>(bytes[i]);
  bytes.remove_prefix(following + 1);
  const int low_bits = BitsInFirstByte(following);
  return high << low_bits | (first & ((1u << low_bits) - 1));
}

std::optional<int32_t> TKVx_PrefixVarint::ParseSigned32(std::string_view& bytes) {
  const std::optional<uint32_t> zigzag = Parse32(bytes);
  if (!zigzag) return std::nullopt;
  return static_cast<int32_t>((*zigzag >> 1) ^ -(*zigzag & 1));
}

std::string TKVx_PrefixVarint::EncodeList(absl::Span<const int32_t> values) {
  std::string bytes;
  for (const int32_t value : values) Append32(static_cast<uint32_t>(value), &bytes);
  return bytes;
}

std::optional<std::vector<int32_t>> TKVx_PrefixVarint::ParseList(std::string_view bytes) {
  std::vector<int32_t> values;
  while (!bytes.empty()) {
    const std::optional<uint32_t> value = Parse32(bytes);
    if (!value) return std::nullopt;
    values.push_back(static_cast<int32_t>(*value));
  }
  return values;
}

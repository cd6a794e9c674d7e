#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <absl/types/span.h>

/// The 32-bit integers of tile and cell data, one to five bytes long. The leading one bits of the first byte count the
/// bytes that follow. Signed values are zigzag coded.
///
/// Readers consume from the front of `bytes`; when the data is cut short they give nothing and leave it unchanged.
class TKVx_PrefixVarint {
 public:
  static void Append32(uint32_t value, std::string* out);
  static void AppendSigned32(int32_t value, std::string* out);
  static std::optional<uint32_t> Parse32(std::string_view& bytes);
  static std::optional<int32_t> ParseSigned32(std::string_view& bytes);

  /// Counts and indices, one after another without zigzag coding.
  static std::string EncodeList(absl::Span<const int32_t> values);
  static std::optional<std::vector<int32_t>> ParseList(std::string_view bytes);
};

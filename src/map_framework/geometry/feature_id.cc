#include "map_framework/geometry/feature_id.h"

#include <charconv>
#include <optional>

#include <absl/strings/str_format.h>

namespace {

std::optional<uint64_t> ParseHex(std::string_view text) {
  if (!text.starts_with("0x")) return std::nullopt;
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::string TKVFeatureIDToString(TKVFeatureID id) {
  return TKVFeatureIDIsValid(id) ? absl::StrFormat("0x%x:0x%x", id.cellID, id.fprint) : std::string();
}

TKVFeatureID TKVFeatureIDMakeFromString(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return kTKVFeatureIDInvalid;
  const std::optional<uint64_t> cellID = ParseHex(text.substr(0, colon));
  const std::optional<uint64_t> fprint = ParseHex(text.substr(colon + 1));
  return cellID && fprint ? TKVFeatureID{*cellID, *fprint} : kTKVFeatureIDInvalid;
}

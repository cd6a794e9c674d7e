#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace maps_prw_offline::common {

/// Decodes one XZ stream. Gives nothing when it is damaged, is followed by other bytes or does not hold exactly
/// `length` bytes.
std::optional<std::string> XzDecompress(std::string_view compressed, uint64_t length);

}  // namespace maps_prw_offline::common

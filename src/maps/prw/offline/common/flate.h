#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace maps_prw_offline::common {

/// One zlib stream at the highest compression level.
std::string FlateCompress(std::string_view bytes);

/// Inflates a zlib or gzip stream. Gives nothing when it is damaged or does not hold exactly `length` bytes.
std::optional<std::string> FlateDecompress(std::string_view compressed, uint64_t length);

uint32_t Crc32(std::string_view bytes);

}  // namespace maps_prw_offline::common

#include "maps/prw/offline/common/flate.h"

#include <algorithm>
#include <limits>

#define ZLIB_CONST
#include <zlib.h>

#include "util/check.h"

namespace maps_prw_offline::common {
namespace {

// No stream expands by more than this, so a length beyond it is refused before anything is allocated.
constexpr uint64_t kMaxFlateRatio = 1032;
constexpr int kDetectZlibOrGzip = MAX_WBITS + 32;

const Bytef* BytesOf(std::string_view bytes) { return reinterpret_cast<const Bytef*>(bytes.data()); }

}  // namespace

std::string FlateCompress(std::string_view bytes) {
  uLongf size = compressBound(bytes.size());
  std::string compressed(size, '\0');
  VORBEL_CHECK(compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, BytesOf(bytes), bytes.size(),
                         Z_BEST_COMPRESSION) == Z_OK);
  compressed.resize(size);
  return compressed;
}

std::optional<std::string> FlateDecompress(std::string_view compressed, uint64_t length) {
  if (length > compressed.size() * kMaxFlateRatio) return std::nullopt;
  if (std::max<uint64_t>(length, compressed.size()) > std::numeric_limits<uInt>::max()) return std::nullopt;
  std::string bytes(length, '\0');
  z_stream stream{.next_in = BytesOf(compressed),
                  .avail_in = static_cast<uInt>(compressed.size()),
                  .next_out = reinterpret_cast<Bytef*>(bytes.data()),
                  .avail_out = static_cast<uInt>(length)};
  if (inflateInit2(&stream, kDetectZlibOrGzip) != Z_OK) return std::nullopt;
  const bool complete = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
  inflateEnd(&stream);
  if (!complete) return std::nullopt;
  return bytes;
}

uint32_t Crc32(std::string_view bytes) { return crc32_z(0, BytesOf(bytes), bytes.size()); }

}  // namespace maps_prw_offline::common

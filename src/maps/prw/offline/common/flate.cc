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
// The output grows as the stream yields it, so a damaged length allocates no more than the stream really holds.
constexpr uint64_t kFirstOutputBytes = 64 * 1024;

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
  if (std::max<uint64_t>(length, compressed.size()) >= std::numeric_limits<uInt>::max()) return std::nullopt;
  std::string bytes;
  z_stream stream{.next_in = BytesOf(compressed), .avail_in = static_cast<uInt>(compressed.size())};
  if (inflateInit2(&stream, kDetectZlibOrGzip) != Z_OK) return std::nullopt;
  int result = Z_OK;
  // One byte of room beyond the length tells a stream that holds more from one that holds exactly that.
  while (result == Z_OK && stream.total_out <= length) {
    const uint64_t produced = stream.total_out;
    if (produced == bytes.size()) bytes.resize(std::min(length + 1, std::max(2 * produced, kFirstOutputBytes)));
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data()) + produced;
    stream.avail_out = static_cast<uInt>(bytes.size() - produced);
    result = inflate(&stream, Z_NO_FLUSH);
  }
  const bool complete = result == Z_STREAM_END && stream.total_out == length;
  inflateEnd(&stream);
  if (!complete) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

uint32_t Crc32(std::string_view bytes) { return crc32_z(0, BytesOf(bytes), bytes.size()); }

}  // namespace maps_prw_offline::common

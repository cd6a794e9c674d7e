#include "maps/prw/offline/common/xz.h"

#include <algorithm>

#include <lzma.h>

namespace maps_prw_offline::common {
namespace {

// The output grows as the stream yields it, so a damaged length allocates no more than the stream really holds.
constexpr uint64_t kFirstOutputBytes = 64 * 1024;

/// The most memory that decoding a stream of the encoder's strongest preset needs; a stream that wants more is refused.
uint64_t MemoryLimit() {
  static const uint64_t limit = lzma_easy_decoder_memusage(9 | LZMA_PRESET_EXTREME);
  return limit;
}

}  // namespace

std::optional<std::string> XzDecompress(std::string_view compressed, uint64_t length) {
  std::string bytes;
  if (length >= bytes.max_size()) return std::nullopt;
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&stream, MemoryLimit(), 0) != LZMA_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  stream.avail_in = compressed.size();
  lzma_ret result = LZMA_OK;
  // One byte of room beyond the length tells a stream that holds more from one that holds exactly that.
  while (result == LZMA_OK && stream.total_out <= length) {
    const uint64_t produced = stream.total_out;
    if (produced == bytes.size()) bytes.resize(std::min(length + 1, std::max(2 * produced, kFirstOutputBytes)));
    stream.next_out = reinterpret_cast<uint8_t*>(bytes.data()) + produced;
    stream.avail_out = bytes.size() - produced;
    result = lzma_code(&stream, LZMA_FINISH);
  }
  const bool complete = result == LZMA_STREAM_END && stream.total_out == length && stream.avail_in == 0;
  lzma_end(&stream);
  if (!complete) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

}  // namespace maps_prw_offline::common

#include "platform/audio/clip_format.h"

#include <array>
#include <cstdint>

namespace audio_format {
namespace {

uint32_t Little16(std::string_view bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t Little32(std::string_view bytes, size_t at) { return Little16(bytes, at) | Little16(bytes, at + 2) << 16; }

void AppendLittle32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

void AppendChunk(std::string& out, std::string_view id, std::string_view body) {
  out += id;
  AppendLittle32(out, static_cast<uint32_t>(body.size()));
  out += body;
  if (body.size() % 2 != 0) out.push_back('\0');
}

// WAV

constexpr uint32_t kPCM = 1;
constexpr uint32_t kFloat = 3;
constexpr uint32_t kExtensible = 0xFFFE;
constexpr size_t kChunkHeader = 8;

/// PCM or floating-point samples, as a speech server writes them, at a rate and width a speaker can play.
bool IsPlayableFormat(std::string_view format) {
  if (format.size() < 16) return false;
  uint32_t tag = Little16(format, 0);
  const uint32_t channels = Little16(format, 2);
  const uint32_t rate = Little32(format, 4);
  const uint32_t blockAlign = Little16(format, 12);
  const uint32_t bits = Little16(format, 14);
  if (tag == kExtensible) {
    if (format.size() < 40) return false;
    tag = Little16(format, 24);  // The first two bytes of the sub-format's GUID.
  }
  const bool widthFits =
      tag == kPCM ? bits == 8 || bits == 16 || bits == 24 || bits == 32 : tag == kFloat && (bits == 32 || bits == 64);
  return widthFits && channels >= 1 && channels <= 8 && rate >= 1 && rate <= 384'000 &&
         blockAlign == channels * bits / 8;
}

/// The title of a "LIST" chunk of kind "INFO", if it holds one whose every sub-chunk lies within it.
std::optional<std::string_view> InfoTitle(std::string_view list) {
  if (list.size() < 4 || list.substr(0, 4) != "INFO") return std::nullopt;
  std::optional<std::string_view> title;
  for (size_t at = 4; at < list.size();) {
    if (list.size() - at < kChunkHeader) return std::nullopt;
    const uint64_t size = Little32(list, at + 4);
    if (size > list.size() - at - kChunkHeader) return std::nullopt;
    if (list.substr(at, 4) == "INAM") {
      const std::string_view text = list.substr(at + kChunkHeader, size);
      title = text.substr(0, text.find('\0'));
    }
    at += kChunkHeader + size + size % 2;
  }
  return title;
}

std::optional<std::string> WellFormedWAV(std::string_view bytes) {
  std::optional<std::string_view> format, title, samples;
  for (size_t at = 12; at < bytes.size();) {
    if (bytes.size() - at < kChunkHeader) return std::nullopt;
    const std::string_view id = bytes.substr(at, 4);
    const uint64_t size = Little32(bytes, at + 4);
    const size_t body = at + kChunkHeader;
    if (id == "data") {
      if (!format) return std::nullopt;
      // A clip streamed before its length was known says more than there is; what there is plays.
      samples = bytes.substr(body, size);
      break;
    }
    if (size > bytes.size() - body) return std::nullopt;
    const std::string_view chunk = bytes.substr(body, size);
    if (id == "fmt " && !format) {
      if (!IsPlayableFormat(chunk)) return std::nullopt;
      format = chunk;
    } else if (id == "LIST" && chunk.starts_with("INFO")) {
      title = InfoTitle(chunk);
      if (!title) return std::nullopt;
    }
    at = body + size + size % 2;
  }
  if (!format || !samples) return std::nullopt;

  std::string info = "INFO";
  if (title && !title->empty()) AppendChunk(info, "INAM", std::string(*title) + '\0');
  std::string wave = "WAVE";
  AppendChunk(wave, "fmt ", *format);
  if (info.size() > 4) AppendChunk(wave, "LIST", info);
  AppendChunk(wave, "data", *samples);
  std::string out = "RIFF";
  AppendLittle32(out, static_cast<uint32_t>(wave.size()));
  return out + wave;
}

// MP3

constexpr size_t kID3Header = 10;
constexpr size_t kID3v1Size = 128;

/// The length of the ID3v2 tag at the start, with its footer; nothing when it claims more than there is.
std::optional<size_t> ID3Length(std::string_view bytes) {
  if (!bytes.starts_with("ID3")) return 0;
  if (bytes.size() < kID3Header) return std::nullopt;
  uint64_t size = 0;
  for (size_t i = 6; i < kID3Header; ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte & 0x80) return std::nullopt;
    size = size << 7 | byte;
  }
  const bool hasFooter = static_cast<uint8_t>(bytes[5]) & 0x10;
  size += kID3Header * (hasFooter ? 2 : 1);
  if (size > bytes.size()) return std::nullopt;
  return static_cast<size_t>(size);
}

/// The length of the MPEG layer III frame whose header starts `bytes`; nothing when it is not one.
std::optional<size_t> FrameLength(std::string_view bytes) {
  static constexpr std::array<uint32_t, 15> kMPEG1Kbps{0,   32,  40,  48,  56,  64,  80, 96,
                                                       112, 128, 160, 192, 224, 256, 320};
  static constexpr std::array<uint32_t, 15> kMPEG2Kbps{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr std::array<uint32_t, 3> kMPEG1Rates{44100, 48000, 32000};
  if (bytes.size() < 4) return std::nullopt;
  const auto b1 = static_cast<uint8_t>(bytes[1]), b2 = static_cast<uint8_t>(bytes[2]);
  const uint32_t version = b1 >> 3 & 3;  // 0 is MPEG 2.5, 2 MPEG 2, 3 MPEG 1.
  const uint32_t layer = b1 >> 1 & 3;
  const uint32_t bitrateIndex = b2 >> 4, rateIndex = b2 >> 2 & 3;
  if (static_cast<uint8_t>(bytes[0]) != 0xFF || (b1 & 0xE0) != 0xE0 || version == 1 || layer != 1 ||
      bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return std::nullopt;
  }
  const bool mpeg1 = version == 3;
  const uint32_t bitrate = (mpeg1 ? kMPEG1Kbps : kMPEG2Kbps)[bitrateIndex] * 1000;
  const uint32_t rate = kMPEG1Rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  return (mpeg1 ? 144 : 72) * bitrate / rate + (b2 >> 1 & 1);
}

std::optional<std::string> WellFormedMP3(std::string_view bytes) {
  const std::optional<size_t> tag = ID3Length(bytes);
  if (!tag) return std::nullopt;
  size_t end = bytes.size();
  if (end - *tag >= kID3v1Size && bytes.substr(end - kID3v1Size, 3) == "TAG") end -= kID3v1Size;
  size_t frames = 0;
  for (size_t at = *tag; at < end;) {
    const std::optional<size_t> length = FrameLength(bytes.substr(at, end - at));
    if (!length) {
      // A download cut short may end within a frame's header; anything else between frames is not audio.
      if (frames > 0 && end - at < 4) break;
      return std::nullopt;
    }
    ++frames;
    at += *length;
  }
  if (frames == 0) return std::nullopt;
  return std::string(bytes);
}

}  // namespace

std::optional<std::string> WellFormedClip(std::string_view bytes) {
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WAVE") return WellFormedWAV(bytes);
  return WellFormedMP3(bytes);
}

}  // namespace audio_format

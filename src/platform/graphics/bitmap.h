#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// A grid of pixels, top row first.
class Bitmap {
 public:
  enum class Format {
    kColor,  ///< A native-endian 32-bit 0xAARRGGBB a pixel, premultiplied.
    kAlpha,  ///< One byte of coverage a pixel.
  };

  /// A transparent bitmap; null for a size that is empty or unreasonably large.
  static std::shared_ptr<Bitmap> create(int width, int height, Format format = Format::kColor);
  /// Reads a PNG, JPEG or GIF file; null when the bytes are none of these, broken or too large.
  static std::shared_ptr<Bitmap> decode(std::string_view bytes);
  std::string encodePNG() const;

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  /// Rows are padded to a multiple of four bytes.
  int bytesPerRow() const { return bytesPerRow_; }
  std::span<uint8_t> bytes() { return bytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  std::span<uint8_t> row(int y) { return bytes().subspan(rowOffset(y), bytesPerRow_); }
  std::span<const uint8_t> row(int y) const { return bytes().subspan(rowOffset(y), bytesPerRow_); }

  /// The pixel as 0xAARRGGBB, not premultiplied; 0 outside the bitmap.
  uint32_t argbAt(int x, int y) const;
  uint8_t alphaAt(int x, int y) const { return argbAt(x, y) >> 24; }

 private:
  Bitmap(int width, int height, Format format);
  size_t rowOffset(int y) const { return static_cast<size_t>(y) * bytesPerRow_; }

  int width_;
  int height_;
  Format format_;
  int bytesPerRow_;
  std::vector<uint8_t> bytes_;
};

/// Finished pixels, shared between images.
using CGImage = std::shared_ptr<const Bitmap>;

#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/graphics/internal/handles.h"

namespace {

using graphics_internal::ObjectHandle;

constexpr int kMaxDimension = 16384;
constexpr int64_t kMaxPixels = int64_t{1} << 26;

bool IsReasonableSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
         int64_t{width} * height <= kMaxPixels;
}

/// Downloaded bytes must not choose among all the decoders that happen to be installed.
const char* DecoderFor(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG")) return "png";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "jpeg";
  if (bytes.starts_with("GIF8")) return "gif";
  return nullptr;
}

/// Decoded files are icons and pictures from the servers, far smaller than this; the decoder spends its time, and a
/// GIF's canvas its memory, on the size a file gives.
constexpr int64_t kMaxDecodedPixels = int64_t{1} << 22;

void RefuseUnreasonableSize(GdkPixbufLoader* loader, int width, int height, void*) {
  if (!IsReasonableSize(width, height) || int64_t{width} * height > kMaxDecodedPixels) {
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

/// Skips the sub-blocks that start at `at`; the end of the file when they run past it.
size_t SkipSubBlocks(std::string_view gif, size_t at) {
  while (at < gif.size() && gif[at] != 0) at += 1 + static_cast<uint8_t>(gif[at]);
  return std::min(at + 1, gif.size());
}

/// A GIF cut after its first image, and closed: only that image is shown, and the decoder would otherwise paint each
/// of a file's frames over its whole canvas. As it stands when it is not made of whole blocks.
std::string FirstImageOfGIF(std::string_view gif) {
  constexpr size_t kScreenDescriptor = 13, kImageDescriptor = 10;
  const auto colourTable = [&](size_t flagsAt) {
    const auto flags = static_cast<uint8_t>(gif[flagsAt]);
    return flags & 0x80 ? size_t{3} << ((flags & 7) + 1) : 0;
  };
  if (gif.size() < kScreenDescriptor) return std::string(gif);
  size_t at = kScreenDescriptor + colourTable(10);
  while (at < gif.size()) {
    if (gif[at] == '\x21' && at + 1 < gif.size()) {  // An extension: its label, then sub-blocks.
      at = SkipSubBlocks(gif, at + 2);
    } else if (gif[at] == '\x2C' && at + kImageDescriptor < gif.size()) {  // The image: then its minimum code size.
      const size_t end = SkipSubBlocks(gif, at + kImageDescriptor + colourTable(at + 9) + 1);
      return std::string(gif.substr(0, end)) + '\x3B';
    } else {
      break;
    }
  }
  return std::string(gif);
}

ObjectHandle<GdkPixbuf> DecodeUpright(std::string_view file) {
  const char* decoder = DecoderFor(file);
  const std::string firstImage = decoder && decoder == std::string_view("gif") ? FirstImageOfGIF(file) : std::string();
  const std::string_view bytes = firstImage.empty() ? file : firstImage;
  const ObjectHandle<GdkPixbufLoader> loader(decoder ? gdk_pixbuf_loader_new_with_type(decoder, nullptr) : nullptr);
  if (!loader) return nullptr;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(RefuseUnreasonableSize), nullptr);
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  return ObjectHandle<GdkPixbuf>(pixbuf ? gdk_pixbuf_apply_embedded_orientation(pixbuf) : nullptr);
}

uint32_t Premultiplied(const uint8_t* rgb, uint32_t alpha) {
  const auto scaled = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
  return alpha << 24 | scaled(rgb[0]) << 16 | scaled(rgb[1]) << 8 | scaled(rgb[2]);
}

}  // namespace

Bitmap::Bitmap(int width, int height, Format format)
    : width_(width),
      height_(height),
      format_(format),
      bytesPerRow_(format == Format::kAlpha ? (width + 3) / 4 * 4 : width * 4),
      bytes_(rowOffset(height)) {}

std::shared_ptr<Bitmap> Bitmap::create(int width, int height, Format format) {
  if (!IsReasonableSize(width, height)) return nullptr;
  return std::shared_ptr<Bitmap>(new Bitmap(width, height, format));
}

std::shared_ptr<Bitmap> Bitmap::decode(std::string_view bytes) {
  const ObjectHandle<GdkPixbuf> pixbuf = DecodeUpright(bytes);
  if (!pixbuf) return nullptr;
  std::shared_ptr<Bitmap> bitmap = create(gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get()));
  if (!bitmap) return nullptr;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  const size_t stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  for (int y = 0; y < bitmap->height(); ++y) {
    const uint8_t* in = gdk_pixbuf_read_pixels(pixbuf.get()) + y * stride;
    uint8_t* out = bitmap->row(y).data();
    for (int x = 0; x < bitmap->width(); ++x, in += channels, out += sizeof(uint32_t)) {
      const uint32_t pixel = Premultiplied(in, channels == 4 ? in[3] : 255);
      std::memcpy(out, &pixel, sizeof pixel);
    }
  }
  return bitmap;
}

std::string Bitmap::encodePNG() const {
  std::string png;
  const auto append = [](void* out, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_write_to_png_stream(graphics_internal::SurfaceOver(*this).get(), append, &png);
  return png;
}

uint32_t Bitmap::argbAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  if (format_ == Format::kAlpha) return uint32_t{row(y)[x]} << 24;
  uint32_t pixel;
  std::memcpy(&pixel, &row(y)[x * sizeof pixel], sizeof pixel);
  const uint32_t alpha = pixel >> 24;
  if (alpha == 0) return 0;
  const auto channel = [&](int shift) {
    return std::min(255u, (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha) << shift;
  };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

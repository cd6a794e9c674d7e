#pragma once

#include <memory>

#include <cairo.h>
#include <glib-object.h>

#include "platform/graphics/bitmap.h"

namespace graphics_internal {

template <auto kRelease>
struct Releaser {
  template <typename T>
  void operator()(T* object) const {
    kRelease(object);
  }
};

/// Owns a C object that `kRelease` gives back.
template <typename T, auto kRelease>
using Handle = std::unique_ptr<T, Releaser<kRelease>>;

template <typename T>
using ObjectHandle = Handle<T, g_object_unref>;
using CairoHandle = Handle<cairo_t, cairo_destroy>;
using PatternHandle = Handle<cairo_pattern_t, cairo_pattern_destroy>;
using SurfaceHandle = Handle<cairo_surface_t, cairo_surface_destroy>;

/// A surface over the bitmap's own pixels, which have to outlive it.
inline SurfaceHandle SurfaceOver(const Bitmap& bitmap) {
  const cairo_format_t format = bitmap.format() == Bitmap::Format::kAlpha ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
  return SurfaceHandle(cairo_image_surface_create_for_data(const_cast<uint8_t*>(bitmap.bytes().data()), format,
                                                           bitmap.width(), bitmap.height(), bitmap.bytesPerRow()));
}

}  // namespace graphics_internal

#pragma once

#include "platform/foundation/archive.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

// Include this wherever `fields` lists a colour or an image.
namespace foundation {

/// Keeps the light and the dark appearance. A pattern is kept as no colour.
template <>
struct ArchiveCodec<UIColor> {
  static Value encode(Archive& archive, const UIColor& color);
  static void decode(Archive& archive, const Value& stored, UIColor& color);
};

/// Keeps the bitmap, scale and orientation; of a light/dark pair, those of the light variant.
template <>
struct ArchiveCodec<UIImage> {
  static Value encode(Archive& archive, const UIImage& image);
  static void decode(Archive& archive, const Value& stored, UIImage& image);
};

}  // namespace foundation

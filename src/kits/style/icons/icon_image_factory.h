#pragma once

#include <string_view>

#include "platform/graphics/image.h"

struct TKVServerResource;

/// Turns downloaded files into icon images. Anything but a readable bitmap or SVG gives no image.
class TKVx_IconImageFactory {
 public:
  UIImage imageWithServerResource(const TKVServerResource& resource, std::string_view iconType) const;
  /// A bitmap is not redrawn: its scale is chosen to give the width, and it keeps its aspect ratio.
  UIImage imageWithServerResource(const TKVServerResource& resource, CGSize size) const;

  /// In points; zero for a file that cannot be read.
  CGSize originalSizeOfServerResource(const TKVServerResource& resource) const;
};

#pragma once

#include "platform/graphics/attributed_string.h"

/// The text with its fonts, images and baseline offsets `scale` times as large.
inline NSAttributedString TKVAttributedStringWithScale(NSAttributedString text, CGFloat scale) {
  if (scale == 1) return text;
  text.editAttributes(text.fullRange(), [scale](TextAttributes& attributes) {
    attributes.font = attributes.font.withSize(attributes.font.pointSize() * scale);
    if (attributes.baselineOffset) *attributes.baselineOffset *= scale;
    if (auto& image = attributes.attachment) {
      image->bounds = CGAffineTransform::scale(scale, scale).apply(CGRect(image->bounds.origin, image->size()));
    }
  });
  return text;
}

#pragma once

#include <pango/pangocairo.h>

#include "platform/graphics/font.h"
#include "platform/graphics/internal/handles.h"

namespace graphics_internal {

using FontDescriptionHandle = Handle<PangoFontDescription, pango_font_description_free>;

/// This thread's context. It neither hints nor rounds, so text measures the same at every scale.
PangoContext* ShapingContext();

/// Whether a family is installed, ignoring the case and spaces of its name.
bool HasFamily(const std::string& family);

/// The installed face that serves for a descriptor, with fallbacks for the scripts it lacks.
FontDescriptionHandle DescribeFont(const UIFontDescriptor& descriptor, CGFloat size);

/// The proportions of a face at a size of one point.
struct FaceMetrics {
  CGFloat ascender = 0;
  CGFloat descender = 0;
  CGFloat capHeight = 0;
  CGFloat xHeight = 0;
  CGFloat leading = 0;
};

const FaceMetrics& MetricsOf(const UIFontDescriptor& descriptor);

/// Converts to Pango's fixed point, staying well inside its range.
int ToPangoUnits(CGFloat points);

}  // namespace graphics_internal

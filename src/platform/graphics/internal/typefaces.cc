#include "platform/graphics/internal/typefaces.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <absl/strings/ascii.h>
#include <absl/strings/str_replace.h>

#include "util/saturating_cast.h"

#ifdef __SANITIZE_ADDRESS__
// Fontconfig holds its configuration through offsets, which the leak checker cannot follow. A host that is sanitized
// over libraries that are not reads the same from leak_suppressions.txt, which is installed with the package.
extern "C" [[gnu::weak]] const char* __lsan_default_suppressions() { return "leak:libfontconfig"; }
#endif

#ifdef __SANITIZE_THREAD__
// Pango has fontconfig load and match fonts on threads of its own, and the text libraries hand memory and results
// between threads through glib's futex locks, atomics and slice allocator, none of which the race detector sees.
extern "C" [[gnu::weak]] const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\n"
         "race:libglib-2.0.so\n"
         "race:libpangoft2-1.0.so\n"
         "race:libpango-1.0.so\n"
         "race:libharfbuzz.so\n"
         "race:libcairo.so\n"
         "race:libgdk_pixbuf-2.0.so\n";
}
#endif

namespace graphics_internal {
namespace {

constexpr char kSystemFamilies[] = "Roboto,DejaVu Sans,sans-serif";
constexpr char kCondensedFamily[] = "Roboto Condensed,";
constexpr CGFloat kMeasuringSize = 2048;
constexpr CGFloat kMaxLength = 1 << 19;

ObjectHandle<PangoContext> MakeShapingContext() {
  const ObjectHandle<PangoFontMap> fonts(pango_cairo_font_map_new());
  ObjectHandle<PangoContext> context(pango_font_map_create_context(fonts.get()));
  const Handle<cairo_font_options_t, cairo_font_options_destroy> options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context.get(), options.get());
  pango_context_set_round_glyph_positions(context.get(), false);
  pango_context_set_language(context.get(), pango_language_from_string("en"));
  return context;
}

FaceMetrics Measure(const UIFontDescriptor& descriptor) {
  const ObjectHandle<PangoFont> font(
      pango_context_load_font(ShapingContext(), DescribeFont(descriptor, kMeasuringSize).get()));
  cairo_scaled_font_t* face = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font.get())) : nullptr;
  if (!face) return {};
  const auto heightOf = [face](const char* letter) {
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(face, letter, &extents);
    return -extents.y_bearing / kMeasuringSize;
  };
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(face, &extents);
  return {.ascender = extents.ascent / kMeasuringSize,
          .descender = -extents.descent / kMeasuringSize,
          .capHeight = heightOf("H"),
          .xHeight = heightOf("x"),
          .leading = std::max(0.0, extents.height - extents.ascent - extents.descent) / kMeasuringSize};
}

}  // namespace

PangoContext* ShapingContext() {
  thread_local const ObjectHandle<PangoContext> context = MakeShapingContext();
  return context.get();
}

bool HasFamily(const std::string& family) {
  const auto normalized = [](const char* name) {
    return absl::AsciiStrToLower(absl::StrReplaceAll(name, {{" ", ""}}));
  };
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_context_list_families(ShapingContext(), &families, &count);
  const std::string wanted = normalized(family.c_str());
  const bool found = std::any_of(families, families + count, [&](PangoFontFamily* each) {
    return normalized(pango_font_family_get_name(each)) == wanted;
  });
  g_free(families);
  return found;
}

FontDescriptionHandle DescribeFont(const UIFontDescriptor& descriptor, CGFloat size) {
  std::string families = descriptor.family.empty() ? "" : descriptor.family + ",";
  if (descriptor.condensed) families += kCondensedFamily;
  families += kSystemFamilies;

  FontDescriptionHandle description(pango_font_description_new());
  pango_font_description_set_family(description.get(), families.c_str());
  pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(descriptor.weight));
  pango_font_description_set_style(description.get(), descriptor.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_stretch(description.get(),
                                     descriptor.condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_NORMAL);
  pango_font_description_set_absolute_size(description.get(),
                                           std::max(1, ToPangoUnits(std::min(size, kMeasuringSize))));
  return description;
}

const FaceMetrics& MetricsOf(const UIFontDescriptor& descriptor) {
  thread_local std::map<UIFontDescriptor, FaceMetrics> measured;
  const auto [entry, isNew] = measured.try_emplace(descriptor);
  if (isNew) entry->second = Measure(descriptor);
  return entry->second;
}

int ToPangoUnits(CGFloat points) {
  return util::SaturatingCast<int>(std::round(std::clamp(points, -kMaxLength, kMaxLength) * PANGO_SCALE));
}

}  // namespace graphics_internal

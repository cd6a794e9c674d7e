#include "platform/graphics/internal/shaper.h"

#include "platform/graphics/internal/typefaces.h"

namespace graphics_internal {
namespace {

using AttributeListHandle = Handle<PangoAttrList, pango_attr_list_unref>;
constexpr std::string_view kAttachment = NSAttributedString::kAttachmentCharacter;

/// Replaces bytes that are not UTF-8 one for one, so that indices keep their meaning.
std::string Sanitized(std::string text) {
  const char* bad = text.data();
  while (!g_utf8_validate_len(bad, text.data() + text.size() - bad, &bad)) text[bad - text.data()] = '?';
  return text;
}

size_t NextCharacterStart(std::string_view text, size_t index) {
  while (index < text.size() && (text[index] & 0xC0) == 0x80) ++index;
  return index;
}

void Insert(PangoAttrList* list, PangoAttribute* attribute, size_t begin, size_t end) {
  attribute->start_index = begin;
  attribute->end_index = end;
  pango_attr_list_insert(list, attribute);
}

void InsertRun(PangoAttrList* list, std::string_view text, const NSAttributedString::Run& run, size_t ordinal) {
  const size_t begin = NextCharacterStart(text, run.range.location);
  const size_t end = NextCharacterStart(text, run.range.end());
  const auto insert = [&](PangoAttribute* attribute) { Insert(list, attribute, begin, end); };
  const TextAttributes& attributes = run.attributes;
  const UIFont font = EffectiveFont(attributes);

  insert(pango_attr_font_desc_new(DescribeFont(font.fontDescriptor(), font.pointSize()).get()));
  // Never drawn: a colour of its own keeps this run's glyphs apart without disturbing the shaping.
  insert(pango_attr_foreground_new(ordinal & 0xFFFF, 0, 0));
  if (font.fontDescriptor().upperCaseSmallCaps) insert(pango_attr_font_features_new("c2sc"));
  if (font.fontDescriptor().monospacedDigits) insert(pango_attr_font_features_new("tnum"));
  if (attributes.kern) insert(pango_attr_letter_spacing_new(ToPangoUnits(*attributes.kern)));
  if (!attributes.attachment) return;
  const PangoRectangle box{0, 0, ToPangoUnits(attributes.attachment->size().width), 0};
  for (size_t at = text.find(kAttachment, begin); at < end; at = text.find(kAttachment, at + 1)) {
    Insert(list, pango_attr_shape_new(&box, &box), at, at + kAttachment.size());
  }
}

AttributeListHandle AttributesFor(const NSAttributedString& text, std::string_view characters,
                                  const NSParagraphStyle& style) {
  AttributeListHandle list(pango_attr_list_new());
  Insert(list.get(), pango_attr_insert_hyphens_new(style.hyphenationFactor > 0), 0, characters.size());
  for (size_t i = 0; i < text.runs().size(); ++i) InsertRun(list.get(), characters, text.runs()[i], i);
  return list;
}

PangoEllipsizeMode EllipsizeModeFor(NSLineBreakMode mode) {
  switch (mode) {
    case NSLineBreakMode::kTruncatingHead:
      return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::kTruncatingMiddle:
      return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::kTruncatingTail:
      return PANGO_ELLIPSIZE_END;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

ObjectHandle<PangoLayout> MakeLayout(const NSParagraphStyle& style, CGFloat width) {
  PangoContext* context = ShapingContext();
  pango_context_set_base_dir(context, style.baseWritingDirection == NSWritingDirection::kRightToLeft
                                          ? PANGO_DIRECTION_RTL
                                          : PANGO_DIRECTION_LTR);
  ObjectHandle<PangoLayout> layout(pango_layout_new(context));
  pango_layout_set_auto_dir(layout.get(), style.baseWritingDirection == NSWritingDirection::kNatural);
  if (width > 0 && style.lineBreakMode != NSLineBreakMode::kClipping) {
    pango_layout_set_width(layout.get(), ToPangoUnits(width));
    pango_layout_set_wrap(
        layout.get(), style.lineBreakMode == NSLineBreakMode::kCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout.get(), EllipsizeModeFor(style.lineBreakMode));
    pango_layout_set_justify(layout.get(), style.alignment == NSTextAlignment::kJustified);
  }
  return layout;
}

std::shared_ptr<cairo_scaled_font_t> FaceOf(PangoFont* font) {
  cairo_scaled_font_t* face = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
  if (!face) return nullptr;
  return {cairo_scaled_font_reference(face), cairo_scaled_font_destroy};
}

int OwnAdvance(PangoFont* font, PangoGlyph glyph) {
  PangoRectangle extents;
  pango_font_get_glyph_extents(font, glyph, nullptr, &extents);
  return extents.width;
}

void AppendRun(ShapedLine& line, const PangoGlyphItem& shaped, const NSAttributedString& text, size_t firstIndex) {
  const PangoItem& item = *shaped.item;
  const bool isEllipsis = item.analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS;
  GlyphRun& run = line.runs.emplace_back();
  run.attributes = text.attributesAt(item.offset);
  run.attributes.font = EffectiveFont(run.attributes);
  if (isEllipsis || text.string().compare(item.offset, kAttachment.size(), kAttachment) != 0)
    run.attributes.attachment.reset();
  run.face = FaceOf(item.analysis.font);
  run.x = line.width;

  for (int i = 0; i < shaped.glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& info = shaped.glyphs->glyphs[i];
    // Pango pads an ellipsis to fill the line, which would leave a gap beside it.
    const CGFloat advance =
        pango_units_to_double(isEllipsis ? OwnAdvance(item.analysis.font, info.glyph) : info.geometry.width);
    if (run.attributes.attachment || info.glyph != PANGO_GLYPH_EMPTY) {
      // Glyph 0 is every face's sign for a missing character.
      run.glyphs.push_back({info.glyph & PANGO_GLYPH_UNKNOWN_FLAG ? 0 : info.glyph,
                            line.width + pango_units_to_double(info.geometry.x_offset),
                            pango_units_to_double(info.geometry.y_offset)});
    }
    line.characters.push_back(
        {firstIndex + item.offset + shaped.glyphs->log_clusters[i], line.width, line.width + advance});
    line.width += advance;
  }
  run.width = line.width - run.x;
}

}  // namespace

UIFont EffectiveFont(const TextAttributes& attributes) {
  return attributes.font ? attributes.font : UIFont::systemFontOfSize(UIFont::kDefaultSize);
}

std::vector<ShapedLine> ShapeParagraph(const NSAttributedString& text, size_t firstIndex, const NSParagraphStyle& style,
                                       CGFloat width) {
  const std::string characters = Sanitized(text.string());
  const ObjectHandle<PangoLayout> layout = MakeLayout(style, width);
  pango_layout_set_text(layout.get(), characters.data(), static_cast<int>(characters.size()));
  pango_layout_set_attributes(layout.get(), AttributesFor(text, characters, style).get());

  std::vector<ShapedLine> lines;
  for (const GSList* node = pango_layout_get_lines_readonly(layout.get()); node; node = node->next) {
    const auto& shaped = *static_cast<const PangoLayoutLine*>(node->data);
    ShapedLine& line = lines.emplace_back();
    line.range = {firstIndex + shaped.start_index, static_cast<size_t>(shaped.length)};
    line.rightToLeft = shaped.resolved_dir == PANGO_DIRECTION_RTL;
    for (const GSList* run = shaped.runs; run; run = run->next)
      AppendRun(line, *static_cast<const PangoGlyphItem*>(run->data), text, firstIndex);
  }
  return lines;
}

CGPath GlyphRun::outline() const {
  CGPath path;
  if (!face || attributes.attachment) return path;
  // Unbounded, because Cairo drops the glyphs that fall outside a surface.
  const SurfaceHandle unbounded(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
  const CairoHandle cairo(cairo_create(unbounded.get()));
  cairo_set_scaled_font(cairo.get(), face.get());
  cairo_glyph_path(cairo.get(), glyphs.data(), static_cast<int>(glyphs.size()));
  const Handle<cairo_path_t, cairo_path_destroy> traced(cairo_copy_path(cairo.get()));
  for (int i = 0; i < traced->num_data; i += traced->data[i].header.length) {
    const auto point = [&](int n) { return CGPoint{traced->data[i + n].point.x, traced->data[i + n].point.y}; };
    switch (traced->data[i].header.type) {
      case CAIRO_PATH_MOVE_TO:
        path.moveTo(point(1));
        break;
      case CAIRO_PATH_LINE_TO:
        path.addLineTo(point(1));
        break;
      case CAIRO_PATH_CURVE_TO:
        path.addCurveTo(point(1), point(2), point(3));
        break;
      case CAIRO_PATH_CLOSE_PATH:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

}  // namespace graphics_internal

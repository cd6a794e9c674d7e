#include "kits/style/text/attributed_text.h"

#include <algorithm>
#include <cmath>

#include <re2/re2.h>

#include "kits/style/rtl/layout_direction.h"
#include "map_framework/appearance/images.h"
#include "map_framework/appearance/text.h"
#include "map_framework/services/error_reporter.h"
#include "platform/foundation/format.h"

namespace {

constexpr CGFloat kHyphenationFactor = 0.1;

void ApplyAttributesToSubstring(NSAttributedString& text, const NSAttributedString& substring) {
  const size_t start = text.string().find(substring.string());
  if (start == std::string::npos) return;
  for (const auto& [range, attributes] : substring.runs()) {
    text.addAttributes(attributes, {start + range.location, range.length});
  }
}

template <typename... Arguments>
NSAttributedString FormatAttributed(std::string_view format, const UIFont& font, const UIColor& color,
                                    const Arguments&... arguments) {
  NSAttributedString text = TKVCreateAttributedString(foundation::Format(format, arguments.string()...), color, font);
  (ApplyAttributesToSubstring(text, arguments), ...);
  return text;
}

}  // namespace

std::optional<NSAttributedString> TKVx_XEJNSAttributedStringWithBoldDigitsFromString(std::string_view text,
                                                                                     const UIFont& font,
                                                                                     const UIFont& boldFont) {
  if (text.empty()) return std::nullopt;
  static const LazyRE2 kDigits = {R"((\p{Nd}+))"};
  NSAttributedString result(std::string(text), {.font = font});
  re2::StringPiece rest(text);
  for (re2::StringPiece digits; RE2::FindAndConsume(&rest, *kDigits, &digits);) {
    result.addAttributes({.font = boldFont}, {static_cast<size_t>(digits.data() - text.data()), digits.size()});
  }
  return result;
}

std::optional<NSAttributedString> TKVx_XEJBoldFormattedString(std::string_view format, std::string_view argument,
                                                              const UIFont& font, const UIFont& boldFont,
                                                              const UIColor& color) {
  const size_t placeholder = format.find("%@");
  if (placeholder == std::string_view::npos) {
    TKVReportErrorInternal("The formatted string is not valid.");
    return std::nullopt;
  }
  NSAttributedString text = TKVCreateAttributedString(foundation::Format(format, argument), color, font);
  // What precedes the placeholder may shrink when formatted, as "%%" does.
  const size_t start = foundation::Format(format.substr(0, placeholder)).size();
  text.addAttributes({.font = boldFont}, {start, argument.size()});
  return text;
}

NSAttributedString TKVx_XEJCAttributedStringWithFormatString(std::string_view format,
                                                             const NSAttributedString& argument, const UIFont& font,
                                                             const UIColor& color) {
  return FormatAttributed(format, font, color, argument);
}

NSAttributedString TKVx_XEJCAttributedStringWithFormatString2(std::string_view format, const NSAttributedString& first,
                                                              const NSAttributedString& second, const UIFont& font,
                                                              const UIColor& color) {
  return FormatAttributed(format, font, color, first, second);
}

NSAttributedString TKVx_XEJCAttributedStringWithFormatString3(std::string_view format, const NSAttributedString& first,
                                                              const NSAttributedString& second,
                                                              const NSAttributedString& third, const UIFont& font,
                                                              const UIColor& color) {
  return FormatAttributed(format, font, color, first, second, third);
}

std::optional<NSAttributedString> TKVx_XEJJoinAttributedStrings(const std::optional<NSAttributedString>& first,
                                                                const std::optional<NSAttributedString>& second,
                                                                const NSAttributedString& separator) {
  if (!first || !second) return first ? first : second;
  NSAttributedString joined = *first;
  joined.append(separator);
  joined.append(*second);
  return joined;
}

NSAttributedString TKVx_XEJAttributedStringComponentsJoinedByString(std::span<const NSAttributedString> components,
                                                                    const NSAttributedString& separator) {
  NSAttributedString joined;
  for (const NSAttributedString& component : components) {
    if (&component != components.data()) joined.append(separator);
    joined.append(component);
  }
  return joined;
}

NSAttributedString TKVx_XEJAttributedStringWithProperties(std::string text, const UIFont& font, const UIColor& color,
                                                          NSLineBreakMode lineBreakMode, CGFloat lineHeight) {
  const NSParagraphStyle style{.alignment = TKVx_XEJNaturalTextAlignment(),
                               .lineBreakMode = lineBreakMode,
                               .minimumLineHeight = lineHeight,
                               .maximumLineHeight = lineHeight};
  return NSAttributedString(std::move(text), {.font = font, .foregroundColor = color, .paragraphStyle = style});
}

const NSParagraphStyle& TKVx_XEJParagraphStyleForAttributedString() {
  static constexpr NSParagraphStyle kStyle{.lineBreakMode = NSLineBreakMode::kWordWrapping};
  return kStyle;
}

NSAttributedString TKVx_XEJHyphenationFormattedStringWithAlignment(std::string text, NSTextAlignment alignment) {
  const NSParagraphStyle style{.alignment = alignment,
                               .lineBreakMode = NSLineBreakMode::kTruncatingTail,
                               .hyphenationFactor = kHyphenationFactor};
  return NSAttributedString(std::move(text), {.paragraphStyle = style});
}

NSAttributedString TKVx_XEJHyphenationFormattedString(std::string text) {
  return TKVx_XEJHyphenationFormattedStringWithAlignment(std::move(text), NSTextAlignment::kLeft);
}

NSAttributedString TKVx_XEJCStrikethroughAttributedString(std::string text, const UIColor& color) {
  return NSAttributedString(std::move(text), {.foregroundColor = color, .strikethrough = true});
}

bool TKVx_XEJCIsAttributedStringContainsLink(const NSAttributedString& text) {
  return std::ranges::any_of(text.runs(), [](const auto& run) { return run.attributes.link.has_value(); });
}

NSAttributedString TKVx_XEJCAttributedStringWithIcon(const UIImage& image, const UIFont& font) {
  if (!image) return {};
  const CGPoint origin{0, std::round((font.capHeight() - image.size().height) / 2)};
  return NSAttributedString::withAttachment({.image = image, .bounds = {origin, image.size()}});
}

NSAttributedString TKVx_XEJCPrefixAttributedStringWithIcon(const UIImage& image, const NSAttributedString& text,
                                                           const TextAttributes& attributes) {
  if (!image) return text;
  NSAttributedString result = TKVx_XEJCAttributedStringWithIcon(image, attributes.font);
  if (!text.empty()) {
    result.append(" ", attributes);
    result.append(text);
  }
  return result;
}

NSAttributedString TKVx_XEJStringFromImage(const UIImage& image, const UIColor& tint, CGFloat height) {
  if (!image) return {};
  const CGSize size{std::floor(image.size().width * height / image.size().height), std::floor(height)};
  return NSAttributedString::withAttachment({.image = TKVTintedImageWithSize(image, tint, size)});
}

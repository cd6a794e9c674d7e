#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/attributed_string.h"

/// The text with every run of decimal digits in the bold font; nothing for an empty text.
std::optional<NSAttributedString> TKVx_XEJNSAttributedStringWithBoldDigitsFromString(std::string_view text,
                                                                                     const UIFont& font,
                                                                                     const UIFont& boldFont);

/// The format filled with the argument, which is bold. A format without "%@" is reported and gives nothing.
std::optional<NSAttributedString> TKVx_XEJBoldFormattedString(std::string_view format, std::string_view argument,
                                                              const UIFont& font, const UIFont& boldFont,
                                                              const UIColor& color);

/// The format filled with the arguments. Each keeps its own attributes where its text first occurs.
NSAttributedString TKVx_XEJCAttributedStringWithFormatString(std::string_view format,
                                                             const NSAttributedString& argument, const UIFont& font,
                                                             const UIColor& color);
NSAttributedString TKVx_XEJCAttributedStringWithFormatString2(std::string_view format, const NSAttributedString& first,
                                                              const NSAttributedString& second, const UIFont& font,
                                                              const UIColor& color);
NSAttributedString TKVx_XEJCAttributedStringWithFormatString3(std::string_view format, const NSAttributedString& first,
                                                              const NSAttributedString& second,
                                                              const NSAttributedString& third, const UIFont& font,
                                                              const UIColor& color);

/// The separator is used only when there are two texts.
std::optional<NSAttributedString> TKVx_XEJJoinAttributedStrings(const std::optional<NSAttributedString>& first,
                                                                const std::optional<NSAttributedString>& second,
                                                                const NSAttributedString& separator);
NSAttributedString TKVx_XEJAttributedStringComponentsJoinedByString(std::span<const NSAttributedString> components,
                                                                    const NSAttributedString& separator);

/// Lines of a fixed height, aligned to the interface's leading side.
NSAttributedString TKVx_XEJAttributedStringWithProperties(std::string text, const UIFont& font, const UIColor& color,
                                                          NSLineBreakMode lineBreakMode, CGFloat lineHeight);
/// Wraps at words.
const NSParagraphStyle& TKVx_XEJParagraphStyleForAttributedString();
/// Hyphenates sparingly and truncates at the tail.
NSAttributedString TKVx_XEJHyphenationFormattedStringWithAlignment(std::string text, NSTextAlignment alignment);
NSAttributedString TKVx_XEJHyphenationFormattedString(std::string text);

NSAttributedString TKVx_XEJCStrikethroughAttributedString(std::string text, const UIColor& color = {});
bool TKVx_XEJCIsAttributedStringContainsLink(const NSAttributedString& text);

/// The image as text, centred on the font's capitals; empty without an image.
NSAttributedString TKVx_XEJCAttributedStringWithIcon(const UIImage& image, const UIFont& font);
/// That icon, a space with `attributes`, and the text.
NSAttributedString TKVx_XEJCPrefixAttributedStringWithIcon(const UIImage& image, const NSAttributedString& text,
                                                           const TextAttributes& attributes);
/// The image as text, tinted and scaled to the height.
NSAttributedString TKVx_XEJStringFromImage(const UIImage& image, const UIColor& tint, CGFloat height);

// The names under which the application layer knows some of the above.
inline constexpr auto& TKVx_XEJAttributedStringWithFormatString = TKVx_XEJCAttributedStringWithFormatString;
inline constexpr auto& TKVx_XEJAttributedStringWithFormatString2 = TKVx_XEJCAttributedStringWithFormatString2;
inline constexpr auto& TKVx_XEJAttributedStringWithFormatString3 = TKVx_XEJCAttributedStringWithFormatString3;
inline constexpr auto& TKVx_XEJStrikethroughAttributedString = TKVx_XEJCStrikethroughAttributedString;
inline constexpr auto& TKVx_XEJAttributedStringWithIcon = TKVx_XEJCAttributedStringWithIcon;
inline constexpr auto& TKVx_XEJPrefixAttributedStringWithIcon = TKVx_XEJCPrefixAttributedStringWithIcon;

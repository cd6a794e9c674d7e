#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string TKVx_XEJNSStringByStrippingNonDigitsFromString(std::string_view text);
/// Drops the words that begin with "ref:" and puts single spaces between the rest.
std::string TKVx_XEJNSStringByStrippingSearchOperatorsFromQueryString(std::string_view query);
std::string TKVx_XEJStringByReplacingSpacesWithNBSpaces(std::string_view text);
size_t TKVx_XEJWordCountForString(std::string_view text);

/// Replaces each character that is unsafe in a file name by the prefix and its hexadecimal code. A
/// prefix that is itself unsafe may be replaced in turn.
std::string TKVx_XEJNSStringByExpandingFilenameUnsafeChars(std::string_view text, std::string_view prefix = {});
/// The local time, such as "20240612_093000".
std::string XEJCurrentDateStringForFilename();

/// Escaped to stand between single quotes in a script.
std::string TKVx_XEJJavaScriptStringFromString(std::string_view text);
/// Gives a URL without a scheme the scheme "https"; nothing for a text that is no URL.
std::optional<std::string> TKVx_XEJAddHttpsSchemeForPartialURLIfNecessary(std::string_view url);

/// The SHA-256 digest of the salt followed by the text, in hexadecimal; nothing when either is empty.
std::optional<std::string> TKVx_SHA2HashForStringWithSalt(std::string_view text, std::string_view salt);

// Numbers as the current locale writes them. The first two answer on the main thread only.

std::optional<std::string> TKVx_XEJNSStringByFormattingFloatWithFractionDigitsRange(int minimumDigits,
                                                                                    int maximumDigits, double value);
std::optional<std::string> TKVx_XEJNSStringByFormattingFloat(int digits, double value);
/// 0.25 gives "25%".
std::string TKVx_XEJNSStringPercentByFormattingFloat(double value);

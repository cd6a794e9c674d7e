#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Puts "https" in front of a URL without a scheme ("//host/path" or "host/path"). Empty for a text that is no URL.
std::optional<std::string> TKVAddHTTPSIfUnqualifiedURLString(std::string_view url);

/// Sets query items, replacing those of the same names. A text that is no URL is returned as it is.
std::string TKVURLStringByUpdatingQueryItems(std::string_view url, const std::map<std::string, std::string>& items);

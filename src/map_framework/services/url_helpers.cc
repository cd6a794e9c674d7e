#include "map_framework/services/url_helpers.h"

#include <vector>

#include <absl/strings/str_join.h>
#include <absl/strings/str_split.h>

#include "platform/foundation/url.h"

std::optional<std::string> TKVAddHTTPSIfUnqualifiedURLString(std::string_view url) {
  const auto components = foundation::URLComponents::parse(url);
  if (url.empty() || !components) return std::nullopt;
  if (components->scheme) return std::string(url);
  return (components->authority ? "https:" : "https://") + std::string(url);
}

std::string TKVURLStringByUpdatingQueryItems(std::string_view url, const std::map<std::string, std::string>& items) {
  auto components = foundation::URLComponents::parse(url);
  if (!components || items.empty()) return std::string(url);
  std::vector<std::string> query = absl::StrSplit(components->query.value_or(""), '&', absl::SkipEmpty());
  std::erase_if(query, [&](const std::string& item) {
    return items.contains(foundation::PercentDecode(item.substr(0, item.find('='))));
  });
  for (const auto& [name, value] : items) {
    query.push_back(foundation::PercentEncode(name) + "=" + foundation::PercentEncode(value));
  }
  components->query = absl::StrJoin(query, "&");
  return components->string();
}

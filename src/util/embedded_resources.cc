#include "util/embedded_resources.h"

#include <algorithm>

namespace util {

std::span<const Resource> ResourcesWithPrefix(std::string_view prefix) {
  const auto head = [&](const Resource& resource) { return resource.path.substr(0, prefix.size()); };
  const auto matches = std::ranges::equal_range(AllResources(), prefix, {}, head);
  return {matches.begin(), matches.end()};
}

std::optional<std::string_view> FindResource(std::string_view path) {
  const auto matches = ResourcesWithPrefix(path);
  if (matches.empty() || matches.front().path != path) return std::nullopt;
  return matches.front().bytes;
}

}  // namespace util

#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace util {

/// A file of the project's resources/ folder, compiled into the library.
struct Resource {
  std::string_view path;  ///< Relative to that folder.
  std::string_view bytes;
};

/// Every resource, sorted by path.
std::span<const Resource> AllResources();

/// The resources whose path begins with `prefix`, sorted by path.
std::span<const Resource> ResourcesWithPrefix(std::string_view prefix);

/// The contents of the resource at `path`.
std::optional<std::string_view> FindResource(std::string_view path);

}  // namespace util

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

/// Those compiled in from the project's resources/ folder, sorted by path.
std::span<const Resource> BuiltInResources();

/// Lays `resources` over those there for the rest of the process, as a host's own texts and pictures: a path that is
/// there already then reads the new bytes. The bytes must live as long as the process. Safe beside readers on other
/// threads, but a string table already read keeps the texts it was read with.
void AddResources(std::span<const Resource> resources);

/// The resources whose path begins with `prefix`, sorted by path.
std::span<const Resource> ResourcesWithPrefix(std::string_view prefix);

/// The contents of the resource at `path`.
std::optional<std::string_view> FindResource(std::string_view path);

}  // namespace util

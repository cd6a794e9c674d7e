#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zip {

/// One file of an archive: its path inside it, with "/" between folders, and its contents.
struct Entry {
  std::string name;
  std::string bytes = {};
};

/// The bytes of an archive, the same for the same entries.
std::optional<std::string> Compress(const std::vector<Entry>& entries);

/// How many folders deep an archive's files may lie.
inline constexpr size_t kMaxFolderDepth = 8;

/// Writes an archive's files below `folder`. Stops, and fails, at a damaged entry or one whose name leads elsewhere,
/// and refuses an archive of more entries or folders than it could hold or than a voice bundle can need, or whose files
/// lie deeper than the bound.
bool Extract(const std::filesystem::path& archive, const std::filesystem::path& folder);

/// `folder` + `name`, for a name from outside. Nothing when it is absolute or does not stay below the folder.
std::optional<std::filesystem::path> PathWithin(const std::filesystem::path& folder, std::string_view name);

}  // namespace zip

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drive {

/// Why a file that is there cannot be written as one, or nothing when it can: a folder, pipe or device would have
/// the program wait for a reader or write where no file is.
std::optional<std::string> WhyNotAFile(const std::filesystem::path& path);

/// Replaces or makes the regular file without waiting on a pipe put in its place. Throws `Failure` when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace drive

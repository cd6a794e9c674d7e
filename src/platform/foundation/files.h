#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// The folders in which an application keeps its files.
enum class Directory { kDocuments = 9, kCaches = 13, kApplicationSupport = 14, kPreferences, kTemporary };

/// The path of a standard folder, which is created when it is missing.
std::filesystem::path DirectoryPath(Directory directory);

/// Puts all standard folders under `root`. An empty path restores the default, a folder named after the application
/// in the user's state directory. Call it before the library is used.
void SetStorageRoot(const std::filesystem::path& root);

/// What `ReadFile` takes at most unless told otherwise.
inline constexpr uint64_t kLargestFileRead = uint64_t{64} << 20;

/// The whole file; nothing when it cannot be read or holds more than `maxBytes`. Each kind of file is given a limit
/// fit for it, so that a damaged or hostile one of any size is refused before memory is taken for it.
std::optional<std::string> ReadFile(const std::filesystem::path& path, uint64_t maxBytes = kLargestFileRead);

/// Replaces the file in one step: a reader, or a restart after a crash, finds the old or the new contents, and once it
/// has returned true the new contents survive a power cut. Also removes what a writer of the same file that died
/// before its end left behind.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// Waits until the file, or the names in the folder, are on the disk, so that what is written after it cannot outlast
/// it in a power cut.
bool SyncToDisk(const std::filesystem::path& path);

}  // namespace foundation

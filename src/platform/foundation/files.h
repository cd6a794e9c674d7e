#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/files/beneath.h"

namespace foundation {

/// The folders in which an application keeps its files.
enum class Directory { kDocuments = 9, kCaches = 13, kApplicationSupport = 14, kPreferences, kTemporary };

/// The path of a standard folder, which is created when it is missing.
std::filesystem::path DirectoryPath(Directory directory);

/// Puts all standard folders under `root`. An empty path restores the default, a folder named after the application
/// in the user's state directory. Call it before the library is used.
void SetStorageRoot(const std::filesystem::path& root);

/// The folder that holds the standard folders.
std::filesystem::path StorageRoot();

// Beneath the storage root every function here walks from the root one folder at a time and never through a link,
// opens only folders and regular files, and logs once what it refuses there (see util/files/beneath.h), so that a
// link, pipe or device in the state is treated as absent or damaged and nothing outside it is read, written or removed.
// Elsewhere, the folder of the path given is trusted.

/// The folder from which a path in `folder` is walked: the storage root when it holds `folder`, or else `folder`.
std::filesystem::path TrustedFolderFor(const std::filesystem::path& folder);

/// Opens the folder; with `create`, it and the folders on its way are made where missing.
util::FileDescriptor OpenFolder(const std::filesystem::path& folder, bool create);
inline bool CreateFolder(const std::filesystem::path& folder) { return OpenFolder(folder, /*create=*/true).valid(); }
/// Opens the regular file with the flags of `open(2)`; one made with O_CREAT is for the user alone.
util::FileDescriptor OpenFile(const std::filesystem::path& path, int flags);
/// Opens the regular file or the folder, whichever is there, to read.
util::FileDescriptor OpenFileOrFolder(const std::filesystem::path& path);

/// Removes the file, link or folder with all it holds, by its name. True when nothing of that name is left.
bool RemovePath(const std::filesystem::path& path);
/// Gives the file or folder `from` the name `to`, replacing a file there.
bool MovePath(const std::filesystem::path& from, const std::filesystem::path& to);
/// Whether a regular file is there, reached through no link.
bool IsFile(const std::filesystem::path& path);
/// Whether anything at all is there by that name, a link included.
bool Exists(const std::filesystem::path& path);

/// What `ReadFile` takes at most unless told otherwise.
inline constexpr uint64_t kLargestFileRead = uint64_t{64} << 20;

/// The whole regular file; nothing when it cannot be read or holds more than `maxBytes`. Each kind of file is given a
/// limit fit for it, so that a damaged or hostile one of any size is refused before memory is taken for it.
std::optional<std::string> ReadFile(const std::filesystem::path& path, uint64_t maxBytes = kLargestFileRead);

/// Replaces the file in one step: a reader, or a restart after a crash, finds the old or the new contents, and once it
/// has returned true the new contents survive a power cut. Also removes what a writer of the same file that died
/// before its end left behind.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// Waits until the file, or the names in the folder, are on the disk, so that what is written after it cannot outlast
/// it in a power cut.
bool SyncToDisk(const std::filesystem::path& path);

}  // namespace foundation

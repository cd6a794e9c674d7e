#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/dispatch/queue.h"
#include "platform/foundation/files.h"
#include "platform/foundation/user_defaults.h"

inline std::filesystem::path TKVDirectoryURL(foundation::Directory directory) {
  return foundation::DirectoryPath(directory);
}

/// The absolute path of the folder `name` inside a standard folder, created if need be. Empty when it cannot be, or
/// when it would lie outside the storage root, as through a link.
std::optional<std::filesystem::path> TKVCreateDirectoryInDirectory(std::string_view name,
                                                                   foundation::Directory directory);

/// Asks backup tools to skip the file or folder. False where the file system cannot record that.
bool TKVSetSkipBackupAttribute(const std::filesystem::path& path);
/// Leaves the file or folder to its owner alone.
bool TKVSetProtectFileUntilFirstUserAuthentication(const std::filesystem::path& path);

// A process here is not suspended in the background, so the two are the same.
inline void TKVScheduleFileIOBlock(dispatch::Task block) { dispatch::FileQueue().async(std::move(block)); }
inline void TKVScheduleFileIOBlockWithoutBackgroundTask(dispatch::Task block) {
  TKVScheduleFileIOBlock(std::move(block));
}

/// The store installed in the registry, or else the application's standard one.
std::shared_ptr<foundation::UserDefaults> TKVx_InjectStandardUserDefaults();
/// The store shared with the application's extensions, which here is the same one.
inline std::shared_ptr<foundation::UserDefaults> TKVx_InjectSharedUserDefaults() {
  return TKVx_InjectStandardUserDefaults();
}

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace util {

/// An open descriptor, closed when it goes; negative when there is none.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  ~FileDescriptor();

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }
  /// Hands the descriptor to the caller, who closes it.
  int release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_ = -1;
};

// Everything below reaches a path beneath a trusted folder, the root, one folder at a time and never through a link,
// and opens only folders and regular files: a link, a pipe or a device on the way is refused, and each such path is
// logged once, as an error, so that whoever reads the log learns what could not be used. A failure sets `errno`: ELOOP
// for a link, ENOTDIR where a folder should be, EINVAL for a pipe, device, socket or folder where a file should be,
// EXDEV for a path that is not beneath the root or a mount left in place, or else what the system said.

/// Opens `folder`, the root itself or a folder beneath it, and makes the missing folders on the way when `create`.
FileDescriptor OpenFolderBeneath(const std::filesystem::path& root, const std::filesystem::path& folder, bool create);

/// Opens the regular file `name` in the open folder `in`, which `shown` names in the log. `flags` are those of
/// `open(2)`; with O_CREAT a missing file is made with mode 0600. It never waits for the other end of a pipe.
FileDescriptor OpenFileIn(const FileDescriptor& in, const std::string& name, int flags,
                          const std::filesystem::path& shown);

/// Opens the file `path` beneath `root`; with `createFolders` the folders on the way are made.
FileDescriptor OpenFileBeneath(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                               bool createFolders = false);

/// Opens the regular file `path` wherever it is, following links as the system does, without waiting on a pipe. What
/// it refuses is the caller's to report: it is not in the state.
FileDescriptor OpenRegularFile(const std::filesystem::path& path, int flags);

/// What stands at `path` beneath `root`, not followed if it is a link. Nothing, with `errno`, when nothing is there or
/// it cannot be reached.
std::optional<struct stat> StatBeneath(const std::filesystem::path& root, const std::filesystem::path& path);

/// Removes `name` from the open folder `in`: a file, link, pipe or device by its name, a folder with all it holds,
/// which it enters without following a link. A folder or file that is another mount, a bind mount of the same
/// filesystem included, is neither entered nor removed: it stays, with the folders that hold it, and is named in the
/// log, where `shown` is the path of `name`. True when nothing of that name is left.
bool RemoveIn(const FileDescriptor& in, const std::string& name, const std::filesystem::path& shown);

/// Removes `path` beneath `root` as `RemoveIn` does. True when it is gone or was never there.
bool RemoveBeneath(const std::filesystem::path& root, const std::filesystem::path& path);

/// Renames `from` to `to`, both beneath `root`, replacing whatever `to` names (a link itself, never what it leads to).
bool RenameBeneath(const std::filesystem::path& root, const std::filesystem::path& from,
                   const std::filesystem::path& to);

/// The names in the open folder, without "." and "..". Nothing, with `errno`, when it cannot be read.
std::optional<std::vector<std::string>> ListFolder(const FileDescriptor& folder);

/// Whether `path` lies beneath `root` or is the root, comparing their absolute, normalised spelling.
bool IsBeneath(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace util

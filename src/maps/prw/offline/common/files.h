#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "maps/prw/offline/common/status.h"

namespace maps_prw_offline::common {

/// The system calls behind every file of offline data. Each answers like its namesake: -1 with `errno` on failure.
///
/// Paths are reached from a trusted folder, the root, one folder at a time and never through a link, and only regular
/// files are opened, never waiting on a pipe (see util/files/beneath.h): a link, pipe or device fails with ELOOP or
/// EINVAL, as a damaged file. Without a root, the folder of each path is trusted.
class PosixIO {
 public:
  static PosixIO& instance();
  explicit PosixIO(std::string root = "") : root_(std::move(root)) {}
  virtual ~PosixIO() = default;

  virtual int open(const std::string& path, int flags);
  /// Creates a file and replaces the "XXXXXX" at the end of `path` by its name.
  virtual int mkstemp(std::string& path);
  virtual off_t size(int file);
  virtual ssize_t pread(int file, char* buffer, size_t count, off_t offset);
  virtual ssize_t write(int file, std::string_view bytes);
  virtual int fsync(int file);
  virtual int close(int file);
  /// Within one folder.
  virtual int rename(const std::string& from, const std::string& to);
  /// Removes what has that name: a file, a link itself, or a folder with all it holds.
  virtual int unlink(const std::string& path);
  /// Makes the changes to a directory's entries durable.
  virtual int dirsync(const std::string& directory);
  /// The names in a directory.
  virtual int list(const std::string& directory, std::vector<std::string>& names);

 private:
  std::string TrustedFolderOf(const std::string& path) const;

  const std::string root_;
};

/// Reads from `offset` to the end of the file, or `length` bytes where that is given. More than `max_bytes`, a limit
/// fit for what the file holds, fails as a damaged file does, before memory is taken for it.
StatusOr<std::string> GetFileContents(PosixIO& io, const std::string& path, off_t max_bytes, off_t offset = 0,
                                      std::optional<off_t> length = {});

/// Writes the bytes to a new file and flushes them to the disk, then gives it the name, which replaces by name whatever
/// had it: a link, or a file that has other names too, is never written through. A failure leaves the name as it was.
/// The new name is on the disk once its folder is synced.
Status SetFileContents(PosixIO& io, const std::string& path, std::string_view bytes);

/// The logged code of the one failure of `SetFileContentsAtomically` after which the file holds the new bytes.
inline constexpr int kReplacedButNotDurable = 66;

/// Replaces the file durably: whatever happens, it holds either the old bytes or the new.
Status SetFileContentsAtomically(PosixIO& io, const std::string& path, std::string_view bytes);

}  // namespace maps_prw_offline::common

#include "util/files/beneath.h"

#include <cerrno>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "util/logging.h"

namespace util {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

/// The steps from `root` down to `path`; nothing when `path` is not beneath it.
std::optional<std::vector<std::string>> StepsBelow(const fs::path& root, const fs::path& path) {
  std::error_code error;
  const fs::path from = fs::absolute(root, error).lexically_normal();
  const fs::path to = fs::absolute(path, error).lexically_normal();
  if (error) return std::nullopt;
  auto step = to.begin();
  for (const fs::path& part : from) {
    if (part.empty()) continue;  // The end of a spelling with a final "/".
    if (step == to.end() || *step != part) return std::nullopt;
    ++step;
  }
  std::vector<std::string> steps;
  for (; step != to.end(); ++step) {
    if (!step->empty() && *step != ".") steps.push_back(step->string());
  }
  return steps;
}

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a file";
}

enum class Wanted { kFolder, kFile };

/// Logs, once for each path and kind of thing there, that what stands there is not used, and sets `errno` to say why.
void Refuse(const fs::path& path, mode_t mode, Wanted wanted) {
  const int refusal = S_ISLNK(mode) ? ELOOP : wanted == Wanted::kFolder ? ENOTDIR : EINVAL;
  errno = refusal;
  static std::mutex mutex;
  static auto* const told = new std::set<std::string>;
  {
    const std::lock_guard lock(mutex);
    if (!told->insert(path.string() + '\0' + KindOf(mode)).second) return;
  }
  VORBEL_LOG(kError) << "Not used: " << path.string() << " is " << KindOf(mode) << ", not "
                     << (wanted == Wanted::kFolder ? "a folder" : "a regular file");
  errno = refusal;
}

/// After a failed open of `name` in `in`: what stands there, when it is what made the open fail.
void ExplainFailedOpen(int in, const std::string& name, const fs::path& shown, Wanted wanted) {
  const int failure = errno;
  struct stat status;
  if (fstatat(in, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      (wanted == Wanted::kFolder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))) {
    Refuse(shown, status.st_mode, wanted);
    return;
  }
  errno = failure;
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

FileDescriptor OpenRoot(const fs::path& root, bool create) {
  FileDescriptor at(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.valid() && errno == ENOENT && create) {
    std::error_code error;  // The root itself is trusted, wherever it leads.
    fs::create_directories(root, error);
    at = FileDescriptor(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  return at;
}

/// The mount that an open folder is on: its mount id, which tells a bind mount of the same filesystem apart, or the
/// device where the system gives no mount id.
std::optional<std::pair<bool, uint64_t>> MountOf(int folder) {
  struct statx status;
  if (statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &status) != 0) return std::nullopt;
  if ((status.stx_mask & STATX_MNT_ID) != 0) return std::pair(true, uint64_t{status.stx_mnt_id});
  return std::pair(false, uint64_t{makedev(status.stx_dev_major, status.stx_dev_minor)});
}

void LeaveMount(const fs::path& path) {
  VORBEL_LOG(kError) << "Not removed: " << path.string() << " is another mount, which is left as it is";
}

/// A folder of the tree being removed, from the one named at the top down to the one being emptied.
struct Level {
  std::string name;  ///< In the folder above.
  std::pair<dev_t, ino_t> identity;
  std::vector<std::string> toEnter;  ///< Subfolders found by the last listing and not yet entered.
  std::set<std::string> left;        ///< Mounts, and folders that hold one, which stay.
};

fs::path PathOf(const fs::path& shown, const std::vector<Level>& levels, const std::string& name) {
  fs::path path = shown;
  for (size_t i = 1; i < levels.size(); ++i) path /= levels[i].name;
  return path / name;
}

/// Lists the folder once: removes what is not a folder, and keeps the subfolders to be entered.
bool ListAndRemoveFiles(const FileDescriptor& current, Level& level, const fs::path& shown,
                        const std::vector<Level>& levels) {
  const std::optional<std::vector<std::string>> entries = ListFolder(current);
  if (!entries) return false;
  const int folder = current.get();
  for (const std::string& entry : *entries) {
    if (level.left.contains(entry)) continue;
    struct stat status;
    if (fstatat(folder, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      return false;
    }
    if (S_ISDIR(status.st_mode)) {
      level.toEnter.push_back(entry);
    } else if (unlinkat(folder, entry.c_str(), 0) != 0 && errno != ENOENT) {
      if (errno != EBUSY) return false;
      LeaveMount(PathOf(shown, levels, entry));  // A file mounted over this one.
      level.left.insert(entry);
    }
  }
  return true;
}

/// Removes the folder `name` in `in` with all it holds, going down one folder at a time without following a link and
/// back up by "..", checked to be the folder it came from. It holds two descriptors at most, however deep the tree, and
/// lists each folder once, and once more when emptied, however wide. A folder on another mount is not entered: it is
/// left, named in the log, with the folders that hold it.
bool RemoveTreeIn(int in, const std::string& name, const fs::path& shown) {
  FileDescriptor current(openat(in, name.c_str(), kFolderFlags));
  if (!current.valid()) return errno == ENOENT;
  const auto mount = MountOf(current.get());
  struct stat status;
  if (!mount || fstat(current.get(), &status) != 0) return false;
  if (MountOf(in) != mount) {
    LeaveMount(shown);
    errno = EXDEV;
    return false;
  }
  std::vector<Level> levels;
  levels.push_back({name, {status.st_dev, status.st_ino}, {}, {}});
  while (true) {
    Level& level = levels.back();
    if (level.toEnter.empty() && !ListAndRemoveFiles(current, level, shown, levels)) return false;
    if (!level.toEnter.empty()) {
      const std::string subfolder = std::move(level.toEnter.back());
      level.toEnter.pop_back();
      FileDescriptor below(openat(current.get(), subfolder.c_str(), kFolderFlags));
      if (!below.valid() && errno == ENOENT) continue;
      if (!below.valid() || fstat(below.get(), &status) != 0) return false;
      if (MountOf(below.get()) != mount) {
        LeaveMount(PathOf(shown, levels, subfolder));
        level.left.insert(subfolder);
        continue;
      }
      levels.push_back({subfolder, {status.st_dev, status.st_ino}, {}, {}});
      current = std::move(below);
      continue;
    }
    if (levels.size() == 1) break;
    FileDescriptor up(openat(current.get(), "..", kFolderFlags));
    const Level& above = levels[levels.size() - 2];
    if (!up.valid() || fstat(up.get(), &status) != 0 || std::pair(status.st_dev, status.st_ino) != above.identity) {
      errno = EXDEV;  // Moved while it was being removed.
      return false;
    }
    const bool holdsMount = !level.left.empty();
    if (holdsMount) {
      levels[levels.size() - 2].left.insert(level.name);
    } else if (unlinkat(up.get(), level.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      return false;
    }
    levels.pop_back();
    current = std::move(up);
  }
  if (!levels.front().left.empty()) {
    errno = EXDEV;
    return false;
  }
  return unlinkat(in, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool IsBeneath(const fs::path& root, const fs::path& path) { return StepsBelow(root, path).has_value(); }

FileDescriptor OpenFolderBeneath(const fs::path& root, const fs::path& folder, bool create) {
  const std::optional<std::vector<std::string>> steps = StepsBelow(root, folder);
  if (!steps) {
    errno = EXDEV;
    return {};
  }
  FileDescriptor at = OpenRoot(root, create);
  fs::path walked = root;
  for (const std::string& step : *steps) {
    walked /= step;
    if (!at.valid()) break;
    FileDescriptor next(openat(at.get(), step.c_str(), kFolderFlags));
    if (!next.valid() && errno == ENOENT && create) {
      if (mkdirat(at.get(), step.c_str(), 0755) != 0 && errno != EEXIST) return {};
      next = FileDescriptor(openat(at.get(), step.c_str(), kFolderFlags));
    }
    if (!next.valid()) ExplainFailedOpen(at.get(), step, walked, Wanted::kFolder);
    at = std::move(next);
  }
  return at;
}

FileDescriptor OpenFileIn(const FileDescriptor& in, const std::string& name, int flags, const fs::path& shown) {
  if (!in.valid()) return {};
  if (!IsPlainName(name)) {
    errno = EINVAL;
    return {};
  }
  struct stat status;
  if (fstatat(in.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode)) {
    Refuse(shown, status.st_mode, Wanted::kFile);
    return {};
  }
  FileDescriptor file(openat(in.get(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!file.valid()) {
    ExplainFailedOpen(in.get(), name, shown, Wanted::kFile);
    return {};
  }
  if (fstat(file.get(), &status) != 0) return {};
  if (!S_ISREG(status.st_mode)) {  // Put there since it was looked at.
    Refuse(shown, status.st_mode, Wanted::kFile);
    return {};
  }
  const int status_flags = fcntl(file.get(), F_GETFL);
  if (status_flags < 0 || fcntl(file.get(), F_SETFL, status_flags & ~O_NONBLOCK) != 0) return {};
  return file;
}

FileDescriptor OpenFileBeneath(const fs::path& root, const fs::path& path, int flags, bool createFolders) {
  const FileDescriptor folder = OpenFolderBeneath(root, path.parent_path(), createFolders);
  return OpenFileIn(folder, path.filename().string(), flags, path);
}

FileDescriptor OpenRegularFile(const fs::path& path, int flags) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return {};
  }
  FileDescriptor file(open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!file.valid() || fstat(file.get(), &status) != 0) return {};
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;
    return {};
  }
  const int status_flags = fcntl(file.get(), F_GETFL);
  if (status_flags < 0 || fcntl(file.get(), F_SETFL, status_flags & ~O_NONBLOCK) != 0) return {};
  return file;
}

std::optional<struct stat> StatBeneath(const fs::path& root, const fs::path& path) {
  const std::optional<std::vector<std::string>> steps = StepsBelow(root, path);
  if (!steps) {
    errno = EXDEV;
    return std::nullopt;
  }
  struct stat status;
  if (steps->empty()) return stat(root.c_str(), &status) == 0 ? std::optional(status) : std::nullopt;
  const FileDescriptor folder = OpenFolderBeneath(root, path.parent_path(), /*create=*/false);
  if (!folder.valid() || fstatat(folder.get(), steps->back().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  return status;
}

bool RemoveIn(const FileDescriptor& in, const std::string& name, const fs::path& shown) {
  if (!in.valid() || !IsPlainName(name)) return false;
  struct stat status;
  if (fstatat(in.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (S_ISDIR(status.st_mode)) return RemoveTreeIn(in.get(), name, shown);
  if (unlinkat(in.get(), name.c_str(), 0) == 0 || errno == ENOENT) return true;
  if (errno == EBUSY) LeaveMount(shown);
  return false;
}

bool RemoveBeneath(const fs::path& root, const fs::path& path) {
  const std::optional<std::vector<std::string>> steps = StepsBelow(root, path);
  if (!steps || steps->empty()) {
    errno = EXDEV;  // Never the root itself.
    return false;
  }
  const FileDescriptor folder = OpenFolderBeneath(root, path.parent_path(), /*create=*/false);
  if (!folder.valid()) return errno == ENOENT;
  return RemoveIn(folder, steps->back(), path);
}

bool RenameBeneath(const fs::path& root, const fs::path& from, const fs::path& to) {
  const FileDescriptor fromFolder = OpenFolderBeneath(root, from.parent_path(), /*create=*/false);
  const FileDescriptor toFolder = OpenFolderBeneath(root, to.parent_path(), /*create=*/false);
  const std::string fromName = from.filename().string();
  const std::string toName = to.filename().string();
  if (!fromFolder.valid() || !toFolder.valid()) return false;
  if (!IsPlainName(fromName) || !IsPlainName(toName)) {
    errno = EINVAL;
    return false;
  }
  return renameat(fromFolder.get(), fromName.c_str(), toFolder.get(), toName.c_str()) == 0;
}

std::optional<std::vector<std::string>> ListFolder(const FileDescriptor& folder) {
  if (!folder.valid()) return std::nullopt;
  const int copy = fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
  DIR* const listing = copy < 0 ? nullptr : fdopendir(copy);
  if (!listing) {
    if (copy >= 0) close(copy);
    return std::nullopt;
  }
  rewinddir(listing);  // The copy shares its place with the original.
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int failure = errno;
  closedir(listing);
  if (failure != 0) {
    errno = failure;
    return std::nullopt;
  }
  return names;
}

}  // namespace util

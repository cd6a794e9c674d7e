#include "platform/foundation/files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/application.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

struct ChosenRoot {
  std::mutex mutex;
  fs::path path;
};

ChosenRoot& Root() {
  static auto* const root = new ChosenRoot;
  return *root;
}

fs::path DefaultRoot() {
  const std::string name = Application::shared().info().identifier;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return fs::path(state) / name;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/state" / name;
  return name;
}

const char* FolderName(Directory directory) {
  switch (directory) {
    case Directory::kDocuments:
      return "Documents";
    case Directory::kCaches:
      return "Caches";
    case Directory::kApplicationSupport:
      return "Support";
    case Directory::kPreferences:
      return "Preferences";
    case Directory::kTemporary:
      break;
  }
  return "Temporary";
}

bool WriteAndClose(int descriptor, std::string_view bytes) {
  std::FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    close(descriptor);
    return false;
  }
  const bool written = (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1) &&
                       std::fflush(file) == 0 && fdatasync(descriptor) == 0;
  return std::fclose(file) == 0 && written;
}

/// The names of the temporaries that writers of this process are filling, however their folders are spelt. Any other
/// beside a file was left by a writer that died.
struct LiveTemporaries {
  std::mutex mutex;
  std::multiset<std::string> names;  // Folders apart, two may be named alike.
};

LiveTemporaries& Live() {
  static auto* const live = new LiveTemporaries;
  return *live;
}

/// A temporary is the target's name, a dot, six letters or digits from mkstemps and this ending, so that no file of
/// another kind, such as a user's "Route.xml.backup" beside "Route.xml", passes for one.
constexpr std::string_view kTemporaryEnding = ".partial";
constexpr size_t kRandomLetters = 6;

fs::path FolderOf(const fs::path& path) { return path.parent_path().empty() ? "." : path.parent_path(); }

bool IsTemporaryOf(std::string_view name, std::string_view target) {
  if (name.size() != target.size() + 1 + kRandomLetters + kTemporaryEnding.size() || !name.starts_with(target) ||
      !name.ends_with(kTemporaryEnding) || name[target.size()] != '.') {
    return false;
  }
  const std::string_view letters = name.substr(target.size() + 1, kRandomLetters);
  return std::ranges::all_of(letters, [](unsigned char c) { return std::isalnum(c) != 0; });
}

void RemoveLeftOverTemporaries(const util::FileDescriptor& folder, const std::string& target) {
  const std::lock_guard lock(Live().mutex);
  for (const std::string& name : util::ListFolder(folder).value_or(std::vector<std::string>())) {
    if (IsTemporaryOf(name, target) && !Live().names.contains(name)) {
      unlinkat(folder.get(), name.c_str(), 0);  // Tried again at the next write.
    }
  }
}

/// Makes a new file in `folder` named for `target`, and gives its name.
util::FileDescriptor CreateTemporary(const util::FileDescriptor& folder, const std::string& target, std::string& name) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 random{std::random_device()()};  // Under the lock of the live names.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + ".";
    for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[random() % kLetters.size()];
    name += kTemporaryEnding;
    util::FileDescriptor file(
        openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.valid() || errno != EEXIST) return file;
  }
  return {};
}

/// The folder in which `path` is reached: the storage root when it lies beneath it, or else the path's own folder.
fs::path TrustedFolderOf(const fs::path& path) {
  const fs::path root = StorageRoot();
  return util::IsBeneath(root, path) ? root : FolderOf(path);
}

}  // namespace

fs::path StorageRoot() {
  std::lock_guard lock(Root().mutex);
  return Root().path.empty() ? DefaultRoot() : Root().path;
}

fs::path DirectoryPath(Directory directory) {
  const fs::path path = StorageRoot() / FolderName(directory);
  OpenFolder(path, /*create=*/true);  // Whoever uses the folder finds out.
  return path;
}

void SetStorageRoot(const fs::path& root) {
  std::lock_guard lock(Root().mutex);
  Root().path = root;
}

fs::path TrustedFolderFor(const fs::path& folder) {
  const fs::path root = StorageRoot();
  return util::IsBeneath(root, folder) ? root : folder;
}

util::FileDescriptor OpenFolder(const fs::path& folder, bool create) {
  return util::OpenFolderBeneath(TrustedFolderFor(folder), folder, create);
}

util::FileDescriptor OpenFile(const fs::path& path, int flags) {
  const fs::path root = StorageRoot();
  return util::IsBeneath(root, path) ? util::OpenFileBeneath(root, path, flags) : util::OpenRegularFile(path, flags);
}

util::FileDescriptor OpenFileOrFolder(const fs::path& path) {
  const fs::path trusted = TrustedFolderOf(path);
  const auto status = util::StatBeneath(trusted, path);
  if (!status || !(S_ISDIR(status->st_mode) || S_ISREG(status->st_mode))) return {};
  return S_ISDIR(status->st_mode) ? util::OpenFolderBeneath(trusted, path, false)
                                  : util::OpenFileBeneath(trusted, path, O_RDONLY);
}

bool RemovePath(const fs::path& path) { return util::RemoveBeneath(TrustedFolderOf(path), path); }

bool MovePath(const fs::path& from, const fs::path& to) {
  const fs::path root = StorageRoot();
  if (util::IsBeneath(root, from) && util::IsBeneath(root, to)) return util::RenameBeneath(root, from, to);
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool IsFile(const fs::path& path) {
  const auto status = util::StatBeneath(TrustedFolderOf(path), path);
  return status && S_ISREG(status->st_mode);
}

bool Exists(const fs::path& path) { return util::StatBeneath(TrustedFolderOf(path), path).has_value(); }

std::optional<std::string> ReadFile(const fs::path& path, uint64_t maxBytes) {
  const util::FileDescriptor file = OpenFile(path, O_RDONLY);
  struct stat status;
  if (!file.valid() || fstat(file.get(), &status) != 0 || static_cast<uint64_t>(status.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(status.st_size), '\0');
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t count = pread(file.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::nullopt;  // Shortened while it was read.
    done += static_cast<size_t>(count);
  }
  return bytes;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  const util::FileDescriptor folder = OpenFolder(FolderOf(path), /*create=*/false);
  const std::string target = path.filename().string();
  if (!folder.valid() || target.empty() || target == "." || target == "..") return false;
  RemoveLeftOverTemporaries(folder, target);
  std::string name;
  util::FileDescriptor file;
  {
    const std::lock_guard lock(Live().mutex);
    file = CreateTemporary(folder, target, name);
    if (!file.valid()) return false;
    Live().names.insert(name);
  }
  const bool replaced =
      WriteAndClose(file.release(), bytes) && renameat(folder.get(), name.c_str(), folder.get(), target.c_str()) == 0;
  if (!replaced) unlinkat(folder.get(), name.c_str(), 0);
  {
    const std::lock_guard lock(Live().mutex);
    Live().names.erase(Live().names.find(name));
  }
  return replaced && fsync(folder.get()) == 0;
}

bool SyncToDisk(const fs::path& path) {
  const util::FileDescriptor opened = OpenFileOrFolder(path);
  return opened.valid() && fsync(opened.get()) == 0;
}

}  // namespace foundation

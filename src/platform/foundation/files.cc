#include "platform/foundation/files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/application.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

struct StorageRoot {
  std::mutex mutex;
  fs::path path;
};

StorageRoot& Root() {
  static auto* const root = new StorageRoot;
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

void RemoveLeftOverTemporaries(const fs::path& folder, const std::string& target) {
  std::error_code error;
  const std::lock_guard lock(Live().mutex);
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (IsTemporaryOf(name, target) && !Live().names.contains(name)) {
      std::error_code ignored;  // Tried again at the next write.
      fs::remove(entry->path(), ignored);
    }
  }
}

}  // namespace

fs::path DirectoryPath(Directory directory) {
  std::lock_guard lock(Root().mutex);
  const fs::path path = (Root().path.empty() ? DefaultRoot() : Root().path) / FolderName(directory);
  std::error_code ignored;  // Whoever uses the folder finds out.
  fs::create_directories(path, ignored);
  return path;
}

void SetStorageRoot(const fs::path& root) {
  std::lock_guard lock(Root().mutex);
  Root().path = root;
}

std::optional<std::string> ReadFile(const fs::path& path, uint64_t maxBytes) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error || size > maxBytes) return std::nullopt;
  std::string bytes(size, '\0');
  std::ifstream file(path, std::ios::binary);
  if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  const fs::path folder = FolderOf(path);
  const std::string target = path.filename().string();
  RemoveLeftOverTemporaries(folder, target);
  std::string temporary = (folder / (target + ".XXXXXX")).string() + std::string(kTemporaryEnding);
  std::string name;
  int descriptor;
  {
    const std::lock_guard lock(Live().mutex);
    descriptor = mkstemps(temporary.data(), static_cast<int>(kTemporaryEnding.size()));
    if (descriptor < 0) return false;
    name = fs::path(temporary).filename().string();
    Live().names.insert(name);
  }
  const bool replaced = WriteAndClose(descriptor, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!replaced) std::remove(temporary.c_str());
  {
    const std::lock_guard lock(Live().mutex);
    Live().names.erase(Live().names.find(name));
  }
  return replaced && SyncToDisk(folder);
}

bool SyncToDisk(const fs::path& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = fsync(descriptor) == 0;
  close(descriptor);
  return synced;
}

}  // namespace foundation

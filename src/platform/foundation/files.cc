#include "platform/foundation/files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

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

std::optional<std::string> ReadFile(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return std::nullopt;
  std::string bytes(size, '\0');
  std::ifstream file(path, std::ios::binary);
  if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  std::string temporary = path.string() + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return false;
  if (WriteAndClose(descriptor, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace foundation

#include "map_framework/services/storage.h"

#include <algorithm>

#include <sys/xattr.h>

#include "map_framework/services/registry.h"

namespace fs = std::filesystem;

std::optional<fs::path> TKVCreateDirectoryInDirectory(std::string_view name, foundation::Directory directory) {
  const fs::path standard = TKVDirectoryURL(directory);
  const fs::path path = standard / name;
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return std::nullopt;
  // Real paths, so that a link on the way to another place does not pass: the root holds the standard folders.
  std::error_code rootError;
  const fs::path root = fs::canonical(standard.parent_path(), rootError);
  const fs::path real = fs::canonical(path, error);
  if (rootError || error) return std::nullopt;
  const auto [inRoot, inReal] = std::ranges::mismatch(root, real);
  if (inRoot != root.end() || inReal == real.end()) return std::nullopt;
  return path;
}

bool TKVSetSkipBackupAttribute(const fs::path& path) {
  constexpr std::string_view kValue = "false";
  return setxattr(path.c_str(), "user.xdg.robots.backup", kValue.data(), kValue.size(), 0) == 0;
}

bool TKVSetProtectFileUntilFirstUserAuthentication(const fs::path& path) {
  std::error_code error;
  fs::permissions(path, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, error);
  return !error;
}

std::shared_ptr<foundation::UserDefaults> TKVx_InjectStandardUserDefaults() {
  const auto installed = TKVx_QNVRegistry::shared().service<foundation::UserDefaults>();
  return installed ? installed : foundation::UserDefaults::standard();
}

#include "map_framework/services/storage.h"

#include <sys/xattr.h>

#include "map_framework/services/registry.h"

namespace fs = std::filesystem;

std::optional<fs::path> TKVCreateDirectoryInDirectory(std::string_view name, foundation::Directory directory) {
  const fs::path path = TKVDirectoryURL(directory) / name;
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return std::nullopt;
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

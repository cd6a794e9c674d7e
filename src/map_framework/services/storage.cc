#include "map_framework/services/storage.h"

#include <algorithm>

#include <sys/xattr.h>

#include "map_framework/services/registry.h"

namespace fs = std::filesystem;

std::optional<fs::path> TKVCreateDirectoryInDirectory(std::string_view name, foundation::Directory directory) {
  // Real paths, so that a link on the way to another place does not pass, and nothing is made through one: the root
  // holds the standard folders. The answer is the real path too, which stays put when the working folder changes.
  const fs::path standard = TKVDirectoryURL(directory);
  std::error_code error;
  const fs::path root = fs::canonical(standard.parent_path(), error);
  if (error) return std::nullopt;
  const auto isWithinRoot = [&](const fs::path& real) {
    const auto [inRoot, inReal] = std::ranges::mismatch(root, real);
    return inRoot == root.end() && inReal != real.end();
  };
  const fs::path realStandard = fs::canonical(standard, error);
  if (error || !isWithinRoot(realStandard)) return std::nullopt;
  fs::create_directories(realStandard / name, error);
  if (error) return std::nullopt;
  const fs::path real = fs::canonical(realStandard / name, error);
  if (error || !isWithinRoot(real)) return std::nullopt;
  return real;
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

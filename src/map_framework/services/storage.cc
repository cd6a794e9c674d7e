#include "map_framework/services/storage.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include "map_framework/services/registry.h"

namespace fs = std::filesystem;

std::optional<fs::path> TKVCreateDirectoryInDirectory(std::string_view name, foundation::Directory directory) {
  // Absolute, so that the answer stays put when the working folder changes. The folders are made from the storage root
  // down without following a link, so nothing is made through one.
  std::error_code error;
  const fs::path standard = fs::absolute(TKVDirectoryURL(directory), error).lexically_normal();
  const fs::path folder = (standard / name).lexically_normal();
  if (error || folder == standard || !util::IsBeneath(standard, folder)) return std::nullopt;
  if (!foundation::CreateFolder(folder)) return std::nullopt;
  return folder;
}

bool TKVSetSkipBackupAttribute(const fs::path& path) {
  constexpr std::string_view kValue = "false";
  const util::FileDescriptor opened = foundation::OpenFileOrFolder(path);
  return opened.valid() && fsetxattr(opened.get(), "user.xdg.robots.backup", kValue.data(), kValue.size(), 0) == 0;
}

bool TKVSetProtectFileUntilFirstUserAuthentication(const fs::path& path) {
  const util::FileDescriptor opened = foundation::OpenFileOrFolder(path);
  struct stat status;
  return opened.valid() && fstat(opened.get(), &status) == 0 &&
         fchmod(opened.get(), status.st_mode & ~(S_IRWXG | S_IRWXO)) == 0;
}

std::shared_ptr<foundation::UserDefaults> TKVx_InjectStandardUserDefaults() {
  const auto installed = TKVx_QNVRegistry::shared().service<foundation::UserDefaults>();
  return installed ? installed : foundation::UserDefaults::standard();
}

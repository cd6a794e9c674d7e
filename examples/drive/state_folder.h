#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "failure.h"

namespace drive {

/// Where the library keeps its files: the folder that was asked for, or else a temporary one that goes with this
/// object.
class StateFolder {
 public:
  explicit StateFolder(const std::filesystem::path& requested) : isTemporary_(requested.empty()), path_(requested) {
    std::error_code error;
    if (isTemporary_) {
      std::string name = std::filesystem::temp_directory_path(error) / "vorbel-drive-XXXXXX";
      if (!error && mkdtemp(name.data()) == nullptr) error.assign(errno, std::generic_category());
      path_ = name;
    } else {
      std::filesystem::create_directories(path_, error);
    }
    if (error) throw Failure(kBadInput, path_.string() + ": " + error.message());
  }
  StateFolder(const StateFolder&) = delete;
  StateFolder& operator=(const StateFolder&) = delete;

  ~StateFolder() {
    if (std::error_code ignored; isTemporary_) std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  const bool isTemporary_;
  std::filesystem::path path_;
};

}  // namespace drive

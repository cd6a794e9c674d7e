#include "output.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "util/files/beneath.h"

namespace drive {

constexpr std::string_view kNotAFile = "not a file: a folder, pipe or device";

std::optional<std::string> WhyNotAFile(const std::filesystem::path& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
  return std::string(kNotAFile);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  if (const std::optional<std::string> why = WhyNotAFile(path)) throw Failure(kBadInput, path.string() + ": " + *why);
  // Without waiting, should a pipe have been put there since; the file is made as the shell would make it.
  const util::FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
  struct stat status;
  if (!file.valid() || fstat(file.get(), &status) != 0) throw Failure(kBadInput, path.string() + ": cannot be written");
  if (!S_ISREG(status.st_mode)) throw Failure(kBadInput, path.string() + ": " + std::string(kNotAFile));
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t count = write(file.get(), bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throw Failure(kBadInput, path.string() + ": cannot be written");
    done += count;
  }
}

}  // namespace drive

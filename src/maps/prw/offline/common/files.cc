#include "maps/prw/offline/common/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <absl/cleanup/cleanup.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/files/beneath.h"

namespace maps_prw_offline::common {
namespace {

enum LoggedCode {
  kOpenForReading = 53,
  kSize = 54,
  kRead = 55,
  kShortRead = 56,
  kCloseAfterReading = 57,
  kOpenForWriting = 58,
  kWrite = 59,
  kCloseAfterWriting = 60,
  kCreateTemporary = 61,
  kWriteTemporary = 62,
  kCloseTemporary = 64,
  kRename = 65,
  kTooLarge = 67,
  kNotARegularFile = 68,
};

StatusOr<std::string> ReadRange(PosixIO& io, int file, off_t max_bytes, off_t offset, std::optional<off_t> length) {
  const off_t size = io.size(file);
  if (size < 0) return ErrnoStatus(kSize);
  if (offset < 0 || offset > size || length.value_or(0) < 0 || length.value_or(0) > size - offset) {
    return Failure(StatusCode::kError, kShortRead);
  }
  if (length.value_or(size - offset) > max_bytes) return Failure(StatusCode::kError, kTooLarge);
  std::string bytes(length.value_or(size - offset), '\0');
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t count = io.pread(file, bytes.data() + done, bytes.size() - done, offset + done);
    if (count < 0) return ErrnoStatus(kRead);
    if (count == 0) return Failure(StatusCode::kError, kShortRead);
    done += count;
  }
  return bytes;
}

Status WriteAndSync(PosixIO& io, int file, std::string_view bytes, LoggedCode code) {
  while (!bytes.empty()) {
    const ssize_t count = io.write(file, bytes);
    if (count < 0) return ErrnoStatus(code);
    bytes.remove_prefix(count);
  }
  return io.fsync(file) == 0 ? Status() : ErrnoStatus(code);
}

Status FillAndClose(PosixIO& io, int file, std::string_view bytes, LoggedCode write_code, LoggedCode close_code) {
  const Status written = WriteAndSync(io, file, bytes, write_code);
  if (io.close(file) != 0 && written.ok()) return ErrnoStatus(close_code);
  return written;
}

struct FailureCodes {
  LoggedCode create, write, close, rename;
};

/// Fills a file made afresh beside `path` and gives it that name, which replaces whatever had it: a file is never
/// written into, so nothing reaches another name of it, be it a link or a second name of a user's file.
Status ReplaceByName(PosixIO& io, const std::string& path, std::string_view bytes, const FailureCodes& codes) {
  std::string temporary = path + ".XXXXXX";
  const int file = io.mkstemp(temporary);
  if (file < 0) return ErrnoStatus(codes.create);
  absl::Cleanup discard = [&] { io.unlink(temporary); };
  OFFLINE_RETURN_IF_ERROR(FillAndClose(io, file, bytes, codes.write, codes.close));
  if (io.rename(temporary, path) != 0) return ErrnoStatus(codes.rename);
  std::move(discard).Cancel();
  return {};
}

}  // namespace

PosixIO& PosixIO::instance() {
  static auto* io = new PosixIO;
  return *io;
}

std::string PosixIO::TrustedFolderOf(const std::string& path) const {
  if (!root_.empty()) return root_;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

int PosixIO::open(const std::string& path, int flags) {
  return util::OpenFileBeneath(TrustedFolderOf(path), path, flags).release();
}

int PosixIO::mkstemp(std::string& path) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr std::string_view kPattern = "XXXXXX";
  thread_local std::mt19937_64 random{std::random_device()()};
  if (!path.ends_with(kPattern)) return errno = EINVAL, -1;
  const std::filesystem::path wanted = path;
  const util::FileDescriptor folder =
      util::OpenFolderBeneath(TrustedFolderOf(path), wanted.parent_path(), /*create=*/false);
  if (!folder.valid()) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = path.size() - kPattern.size(); i < path.size(); ++i) path[i] = kLetters[random() % kLetters.size()];
    const std::string name = std::filesystem::path(path).filename();
    const int file = ::openat(folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file >= 0 || errno != EEXIST) return file;
  }
  return -1;
}
ssize_t PosixIO::pread(int file, char* buffer, size_t count, off_t offset) {
  return TEMP_FAILURE_RETRY(::pread(file, buffer, count, offset));
}
ssize_t PosixIO::write(int file, std::string_view bytes) {
  return TEMP_FAILURE_RETRY(::write(file, bytes.data(), bytes.size()));
}
int PosixIO::fsync(int file) { return ::fsync(file); }
int PosixIO::close(int file) { return ::close(file); }
int PosixIO::rename(const std::string& from, const std::string& to) {
  return util::RenameBeneath(TrustedFolderOf(from), from, to) ? 0 : -1;
}
int PosixIO::unlink(const std::string& path) { return util::RemoveBeneath(TrustedFolderOf(path), path) ? 0 : -1; }

off_t PosixIO::size(int file) {
  struct stat status;
  return ::fstat(file, &status) == 0 ? status.st_size : -1;
}

int PosixIO::dirsync(const std::string& directory) {
  const util::FileDescriptor folder =
      util::OpenFolderBeneath(root_.empty() ? directory : root_, directory, /*create=*/false);
  return folder.valid() ? ::fsync(folder.get()) : -1;
}

int PosixIO::list(const std::string& directory, std::vector<std::string>& names) {
  const util::FileDescriptor folder =
      util::OpenFolderBeneath(root_.empty() ? directory : root_, directory, /*create=*/false);
  std::optional<std::vector<std::string>> listed = util::ListFolder(folder);
  if (!listed) return -1;
  names = *std::move(listed);
  return 0;
}

StatusOr<std::string> GetFileContents(PosixIO& io, const std::string& path, off_t max_bytes, off_t offset,
                                      std::optional<off_t> length) {
  const int file = io.open(path, O_RDONLY);
  // A link, pipe or device in a file's place is damage, which its owner clears away as it does other damage.
  if (file < 0 && (errno == ELOOP || errno == EINVAL)) return Failure(StatusCode::kError, kNotARegularFile);
  if (file < 0) return ErrnoStatus(kOpenForReading);
  StatusOr<std::string> bytes = ReadRange(io, file, max_bytes, offset, length);
  if (io.close(file) != 0 && bytes.ok()) return ErrnoStatus(kCloseAfterReading);
  return bytes;
}

Status SetFileContents(PosixIO& io, const std::string& path, std::string_view bytes) {
  return ReplaceByName(io, path, bytes,
                       {.create = kOpenForWriting, .write = kWrite, .close = kCloseAfterWriting, .rename = kRename});
}

Status SetFileContentsAtomically(PosixIO& io, const std::string& path, std::string_view bytes) {
  OFFLINE_RETURN_IF_ERROR(ReplaceByName(
      io, path, bytes,
      {.create = kCreateTemporary, .write = kWriteTemporary, .close = kCloseTemporary, .rename = kRename}));
  const std::string directory = std::filesystem::path(path).parent_path();
  return io.dirsync(directory.empty() ? "." : directory) == 0 ? Status() : ErrnoStatus(kReplacedButNotDurable);
}

}  // namespace maps_prw_offline::common

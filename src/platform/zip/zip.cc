#include "platform/zip/zip.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip {
namespace {

namespace fs = std::filesystem;

/// Lets minizip write into `stream`.
zlib_filefunc_def WritingTo(std::ostream& stream) {
  zlib_filefunc_def io{};
  io.opaque = &stream;
  io.zopen_file = [](voidpf opaque, const char*, int) { return opaque; };
  io.zwrite_file = [](voidpf, voidpf out, const void* bytes, uLong size) {
    return static_cast<std::ostream*>(out)->write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size))
               ? size
               : 0;
  };
  io.ztell_file = [](voidpf, voidpf out) -> long { return static_cast<std::ostream*>(out)->tellp(); };
  io.zseek_file = [](voidpf, voidpf out, uLong offset, int origin) -> long {
    const auto from = origin == ZLIB_FILEFUNC_SEEK_CUR   ? std::ios::cur
                      : origin == ZLIB_FILEFUNC_SEEK_END ? std::ios::end
                                                         : std::ios::beg;
    return static_cast<std::ostream*>(out)->seekp(static_cast<std::streamoff>(offset), from) ? 0 : -1;
  };
  io.zclose_file = io.zerror_file = [](voidpf, voidpf) { return 0; };
  return io;
}

bool Add(zipFile archive, const Entry& entry) {
  return zipOpenNewFileInZip(archive, entry.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                             Z_BEST_SPEED) == ZIP_OK &&
         zipWriteInFileInZip(archive, entry.bytes.data(), entry.bytes.size()) == ZIP_OK &&
         zipCloseFileInZip(archive) == ZIP_OK;
}

/// However well they compress, the files of an archive may take this many times its own size together, and a
/// little more, which leaves room for clips of silence. Speech and lists of clips compress by a factor of two to ten.
constexpr uint64_t kMaxExpansion = 100;
constexpr uint64_t kExpansionAllowance = uint64_t{16} << 20;

/// Made on a system that records its file types, with the type of a link.
bool IsLink(const unz_file_info64& info) {
  constexpr uLong kUnix = 3;
  return info.version >> 8 == kUnix && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

struct EntryInfo {
  std::string name;
  uint64_t size = 0;  ///< What the entry says it expands to.
  bool isLink = false;
};

std::optional<EntryInfo> CurrentEntry(unzFile archive) {
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  std::string name(info.size_filename, '\0');
  if (unzGetCurrentFileInfo64(archive, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
    return std::nullopt;
  return EntryInfo{std::move(name), info.uncompressed_size, IsLink(info)};
}

/// Whether the sizes that the entries give stay within what an archive of `bytes` may expand to.
bool SizesAreCredible(unzFile archive, uint64_t bytes) {
  const uint64_t limit = bytes * kMaxExpansion + kExpansionAllowance;
  uint64_t total = 0;
  for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(archive)) {
    const std::optional<EntryInfo> entry = status == UNZ_OK ? CurrentEntry(archive) : std::nullopt;
    if (!entry || entry->size > limit - total) return false;
    total += entry->size;
  }
  return true;
}

/// Closes a descriptor when it goes; negative when there is none.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

/// Creates the file `relative` below `folder`, and the folders on its way, one step at a time, so that nothing is
/// written through a link: one on the way fails rather than be followed, and a name in the file's place, be it a link
/// or one of several names of a file, is replaced rather than written into.
Descriptor CreateFileBelow(const fs::path& folder, const fs::path& relative) {
  Descriptor at(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (auto step = relative.begin(); at.get() >= 0 && std::next(step) != relative.end(); ++step) {
    if (mkdirat(at.get(), step->c_str(), 0755) != 0 && errno != EEXIST) return Descriptor(-1);
    at = Descriptor(openat(at.get(), step->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  const std::string name = relative.filename().string();
  if (at.get() < 0 || (unlinkat(at.get(), name.c_str(), 0) != 0 && errno != ENOENT)) return Descriptor(-1);
  return Descriptor(openat(at.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

bool WriteAll(int descriptor, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ExtractEntry(unzFile archive, const fs::path& folder) {
  const std::optional<EntryInfo> entry = CurrentEntry(archive);
  if (!entry || entry->isLink) return false;
  if (entry->name.ends_with('/') || entry->name.ends_with('\\')) return true;
  const std::optional<fs::path> target = PathWithin(folder, entry->name);
  if (!target) return false;
  const Descriptor file = CreateFileBelow(folder, target->lexically_relative(folder));
  if (file.get() < 0 || unzOpenCurrentFile(archive) != UNZ_OK) return false;

  std::array<char, 4096> buffer;
  uint64_t total = 0;
  bool written = true;
  int count = 0;
  while (written && (count = unzReadCurrentFile(archive, buffer.data(), buffer.size())) > 0) {
    total += static_cast<uint64_t>(count);
    // An entry that expands past what it says is not read further.
    written = total <= entry->size && WriteAll(file.get(), buffer.data(), static_cast<size_t>(count));
  }
  // A wrong checksum shows only on closing the entry.
  return unzCloseCurrentFile(archive) == UNZ_OK && written && count == 0 && total == entry->size;
}

}  // namespace

std::optional<std::string> Compress(const std::vector<Entry>& entries) {
  std::ostringstream stream;
  zlib_filefunc_def io = WritingTo(stream);
  const zipFile archive = zipOpen2("", APPEND_STATUS_CREATE, nullptr, &io);
  if (!archive) return std::nullopt;
  const bool added = std::ranges::all_of(entries, [&](const Entry& entry) { return Add(archive, entry); });
  if (zipClose(archive, nullptr) != ZIP_OK || !added) return std::nullopt;
  return std::move(stream).str();
}

bool Extract(const fs::path& archive, const fs::path& folder) {
  std::error_code error;
  const uint64_t bytes = fs::file_size(archive, error);
  if (error) return false;
  const std::unique_ptr<void, int (*)(unzFile)> file(unzOpen64(archive.c_str()), unzClose);
  if (!file || !SizesAreCredible(file.get(), bytes) || unzGoToFirstFile(file.get()) != UNZ_OK) return false;
  fs::create_directories(folder, error);  // The first entry fails if it is not there.
  while (ExtractEntry(file.get(), folder)) {
    if (const int status = unzGoToNextFile(file.get()); status != UNZ_OK) return status == UNZ_END_OF_LIST_OF_FILE;
  }
  return false;
}

std::optional<fs::path> PathWithin(const fs::path& folder, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path relative = fs::path(name).lexically_normal();
  if (relative.empty() || relative.has_root_path() || relative == "." || *relative.begin() == "..") return std::nullopt;
  return folder / relative;
}

}  // namespace zip

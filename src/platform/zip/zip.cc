#include "platform/zip/zip.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/files.h"
#include "util/files/beneath.h"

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
/// And however large the archive, no more than a voice bundle can need: a list of some 15 KB and a few hundred clips of
/// a few seconds, which take a few MB, and less than half of this even as 48 kHz samples that are not compressed.
constexpr uint64_t kMaxUnpackedBytes = uint64_t{128} << 20;
/// What each file and folder takes on the disk however small it is, which counts towards the expansion too.
constexpr uint64_t kEntryCost = 4096;
/// A voice bundle holds a list and a folder of clips, a few hundred files; these bounds are far beyond that.
constexpr uint64_t kMaxEntries = 10'000;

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

/// Whether the entries stay within what an archive of `bytes` may expand to, counting the files and folders that they
/// would make, and within the bounds of count and depth.
bool SizesAreCredible(unzFile archive, uint64_t bytes) {
  const uint64_t limit = std::min(bytes * kMaxExpansion + kExpansionAllowance, kMaxUnpackedBytes);
  uint64_t total = 0;
  uint64_t entries = 0;
  std::set<std::string> folders;
  const auto take = [&](uint64_t size) {
    if (size > limit - total) return false;
    total += size;
    return true;
  };
  for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(archive)) {
    const std::optional<EntryInfo> entry = status == UNZ_OK ? CurrentEntry(archive) : std::nullopt;
    if (!entry || ++entries > kMaxEntries || !take(entry->size) || !take(kEntryCost)) return false;
    const std::optional<fs::path> relative = PathWithin("", entry->name);
    if (!relative) continue;  // Refused when it is reached.
    fs::path folder;
    size_t depth = 0;
    for (auto step = relative->begin(); step != relative->end() && std::next(step) != relative->end(); ++step) {
      folder /= *step;
      if (++depth > kMaxFolderDepth) return false;
      if (folders.insert(folder.string()).second && !take(kEntryCost)) return false;
    }
  }
  return true;
}

using Descriptor = util::FileDescriptor;

/// Creates the file `relative` below `folder`, and the folders on its way, one step at a time, so that nothing is
/// written through a link: one on the way fails rather than be followed, and a name in the file's place, be it a link
/// or one of several names of a file, is replaced rather than written into. Never the archive being read, though.
Descriptor CreateFileBelow(const fs::path& folder, const fs::path& relative, const struct stat& archive) {
  const Descriptor at =
      util::OpenFolderBeneath(foundation::TrustedFolderFor(folder), folder / relative.parent_path(), /*create=*/true);
  const std::string name = relative.filename().string();
  struct stat there;
  if (at.valid() && fstatat(at.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
      there.st_dev == archive.st_dev && there.st_ino == archive.st_ino) {
    return {};
  }
  if (!at.valid() || (unlinkat(at.get(), name.c_str(), 0) != 0 && errno != ENOENT)) return {};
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

bool ExtractEntry(unzFile archive, const fs::path& folder, const struct stat& archiveStatus) {
  const std::optional<EntryInfo> entry = CurrentEntry(archive);
  if (!entry || entry->isLink) return false;
  if (entry->name.ends_with('/') || entry->name.ends_with('\\')) return true;
  const std::optional<fs::path> target = PathWithin(folder, entry->name);
  if (!target) return false;
  const Descriptor file = CreateFileBelow(folder, target->lexically_relative(folder), archiveStatus);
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
  Descriptor source = foundation::OpenFile(archive, O_RDONLY);
  struct stat status;
  if (!source.valid() || fstat(source.get(), &status) != 0) return false;
  // The archive is read through its descriptor, so that what is read is what was opened.
  zlib_filefunc64_def io;
  fill_fopen64_filefunc(&io);
  io.opaque = &source;
  io.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf {
    const int copy = dup(static_cast<Descriptor*>(opaque)->get());
    std::FILE* const file = copy < 0 ? nullptr : fdopen(copy, "rb");
    if (!file && copy >= 0) close(copy);
    return file;
  };
  const std::unique_ptr<void, int (*)(unzFile)> file(unzOpen2_64("", &io), unzClose);
  if (!file || !SizesAreCredible(file.get(), static_cast<uint64_t>(status.st_size)) ||
      unzGoToFirstFile(file.get()) != UNZ_OK) {
    return false;
  }
  foundation::CreateFolder(folder);  // The first entry fails if it is not there.
  while (ExtractEntry(file.get(), folder, status)) {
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

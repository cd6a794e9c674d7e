#include "platform/zip/zip.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include <minizip/unzip.h>
#include <minizip/zip.h>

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

std::optional<std::string> EntryName(unzFile archive) {
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  std::string name(info.size_filename, '\0');
  if (unzGetCurrentFileInfo64(archive, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
    return std::nullopt;
  return name;
}

bool ExtractEntry(unzFile archive, const fs::path& folder) {
  const std::optional<std::string> name = EntryName(archive);
  if (!name) return false;
  if (name->ends_with('/') || name->ends_with('\\')) return true;
  const std::optional<fs::path> target = PathWithin(folder, *name);
  if (!target || unzOpenCurrentFile(archive) != UNZ_OK) return false;

  std::error_code ignored;  // The file will not open.
  fs::create_directories(target->parent_path(), ignored);
  std::ofstream file(*target, std::ios::binary);
  std::array<char, 4096> buffer;
  int count = 0;
  while (file && (count = unzReadCurrentFile(archive, buffer.data(), buffer.size())) > 0)
    file.write(buffer.data(), count);
  file.close();
  // A wrong checksum shows only on closing the entry.
  return unzCloseCurrentFile(archive) == UNZ_OK && count == 0 && !file.fail();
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
  const std::unique_ptr<void, int (*)(unzFile)> file(unzOpen64(archive.c_str()), unzClose);
  if (!file || unzGoToFirstFile(file.get()) != UNZ_OK) return false;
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

#include "offline_store/database/database_files.h"

#include <absl/strings/str_format.h>
#include <re2/re2.h>

#include "maps/prw/offline/common/flate.h"

namespace maps_prw_offline::routing {
namespace {

constexpr size_t kLengthBytes = 4;

std::string CompressFile(std::string_view data) {
  std::string file;
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<char>(data.size() >> shift));
  return file + common::FlateCompress(data);
}

std::optional<std::string> Capture(const std::string& path, const RE2& pattern) {
  std::string id;
  if (!RE2::FullMatch(path, pattern, &id)) return std::nullopt;
  return id;
}

}  // namespace

void RoutingDBStats::Add(const RoutingDBStats& other) {
  for (auto timer : {&RoutingDBStats::index_reading, &RoutingDBStats::superblock_reading,
                     &RoutingDBStats::decompressing, &RoutingDBStats::superblock_parsing,
                     &RoutingDBStats::referenced_file_listing, &RoutingDBStats::unused_file_unlinking}) {
    (this->*timer).total += (other.*timer).total;
  }
  reads += other.reads;
  compressed_bytes += other.compressed_bytes;
  uncompressed_bytes += other.uncompressed_bytes;
}

std::string RoutingDBStats::DebugString() const {
  return absl::StrFormat("Management data loaded from disk: %d KiB (%d KiB uncompressed) in %d reads\n",
                         compressed_bytes / 1024, uncompressed_bytes / 1024, reads);
}

StatusOr<std::string> DecompressFile(std::string_view file) {
  if (file.size() < kLengthBytes) return StoreError(kBadCompressedFile);
  uint32_t length = 0;
  for (unsigned char byte : file.substr(0, kLengthBytes)) length = length << 8 | byte;
  if (length == 0) return std::string();
  if (length > kLargestManagementData) return StoreError(kBadCompressedFile);
  std::optional<std::string> data = common::FlateDecompress(file.substr(kLengthBytes), length);
  if (!data) return StoreError(kBadCompressedFile);
  return *std::move(data);
}

StatusOr<std::string> GetCompressedFileContents(common::PosixIO& io, const std::string& path, RoutingDBStats& stats) {
  ++stats.reads;
  const StatusOr<std::string> file = common::GetFileContents(io, path, kLargestStoredFile);
  OFFLINE_RETURN_IF_ERROR(file);
  const ScopedTime timing(stats.decompressing);
  StatusOr<std::string> data = DecompressFile(*file);
  OFFLINE_RETURN_IF_ERROR(data);
  stats.compressed_bytes += std::ssize(*file);
  stats.uncompressed_bytes += std::ssize(*data);
  return data;
}

Status SetCompressedFileContents(common::PosixIO& io, const std::string& path, std::string_view data) {
  return common::SetFileContents(io, path, CompressFile(data));
}

Status SetCompressedFileContentsAtomically(common::PosixIO& io, const std::string& path, std::string_view data) {
  return common::SetFileContentsAtomically(io, path, CompressFile(data));
}

Status ForEachFileInDirectory(common::PosixIO& io, const std::string& directory,
                              absl::FunctionRef<bool(const std::string&)> visit) {
  std::vector<std::string> names;
  if (io.list(directory, names) != 0) return common::ErrnoStatus(kListingFailed);
  for (const std::string& name : names) {
    if (!visit(directory + "/" + name)) break;
  }
  return {};
}

bool IsSafeFileId(std::string_view file_id) {
  return file_id.find('/') == file_id.npos && file_id.find('\0') == file_id.npos;
}

std::string DataFilePath(std::string_view directory, std::string_view file_id) {
  std::string path(directory);
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path.append("rgraph-").append(file_id).append(".data");
}

// Paths are bytes, and only the last component counts: a directory may have any name.
std::optional<std::string> MatchFileId(const std::string& path) {
  static const LazyRE2 kPattern = {R"((?s).*/rgraph-([^/]*)\.data)", RE2::Latin1};
  return Capture(path, *kPattern);
}

std::optional<std::string> MatchSuperblockFileId(const std::string& path) {
  static const LazyRE2 kPattern = {"(?s).*/superblock-([^/]*)", RE2::Latin1};
  return Capture(path, *kPattern);
}

}  // namespace maps_prw_offline::routing

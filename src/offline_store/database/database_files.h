#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <absl/functional/function_ref.h>

#include "maps/prw/offline/common/files.h"
#include "offline_store/database/wall_timer.h"
#include "offline_store/status.h"

namespace maps_prw_offline::routing {

/// What a database has read of its index and superblock files, and the time its reading and cleaning took.
struct RoutingDBStats {
  WallTimer index_reading;
  WallTimer superblock_reading;
  WallTimer decompressing;  // Of index and superblock files alike.
  WallTimer superblock_parsing;
  WallTimer referenced_file_listing;  // Which data files the live snapshots still name.
  WallTimer unused_file_unlinking;
  int64_t reads = 0;
  int64_t compressed_bytes = 0;
  int64_t uncompressed_bytes = 0;

  void Reset() { *this = {}; }
  void Add(const RoutingDBStats& other);
  std::string DebugString() const;
};

/// The most that one index, superblock or slice of cell data may take on disk; a larger one is damaged.
inline constexpr off_t kLargestStoredFile = off_t{256} << 20;

/// The most that an index or a superblock holds unpacked; a header that says more marks the file damaged. Real
/// superblocks take some 140 bytes a cell, so one that holds all 4,096 of its finest cells is near 560 KB.
inline constexpr uint32_t kLargestManagementData = uint32_t{4} << 20;

/// A compressed file is the data's length, four bytes big-endian, followed by a zlib stream.
StatusOr<std::string> DecompressFile(std::string_view file);
StatusOr<std::string> GetCompressedFileContents(common::PosixIO& io, const std::string& path, RoutingDBStats& stats);
Status SetCompressedFileContents(common::PosixIO& io, const std::string& path, std::string_view data);
Status SetCompressedFileContentsAtomically(common::PosixIO& io, const std::string& path, std::string_view data);

/// Calls `visit` with the full path of each entry until it returns false.
Status ForEachFileInDirectory(common::PosixIO& io, const std::string& directory,
                              absl::FunctionRef<bool(const std::string&)> visit);

/// File ids come from stored data and go into paths, so they must not lead out of their directory.
bool IsSafeFileId(std::string_view file_id);
std::string DataFilePath(std::string_view directory, std::string_view file_id);
/// The id in the path of a data file or of a superblock file.
std::optional<std::string> MatchFileId(const std::string& path);
std::optional<std::string> MatchSuperblockFileId(const std::string& path);

}  // namespace maps_prw_offline::routing

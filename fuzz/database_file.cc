// The files of the routing database as found on disk. The whole input is read as one stored file and as a data slice
// compressed with XZ; it is also split into an index and a superblock, which are stored as the database stores them
// and opened as the database opens them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include "maps/prw/offline/common/xz.h"
#include "offline_store/database/database_files.h"
#include "offline_store/database/routing_db.h"
#include "proto/offline/rcell_index.pb.h"

namespace {

namespace fs = std::filesystem;
using namespace maps_prw_offline::routing;

const fs::path& Scratch() {
  // In memory where possible: every write is flushed to the disk.
  static const fs::path folder = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                 ("vorbel_fuzz_database_" + std::to_string(getpid()));
  return folder;
}

void Store(const std::string& path, std::string_view contents) {
  static_cast<void>(SetCompressedFileContents(maps_prw_offline::common::PosixIO::instance(), path, contents));
}

// Every superblock that the index names holds the same bytes.
void StoreDatabase(const std::string& folder, const std::string& index, std::string_view superblock) {
  Store(folder + "/index", index);
  RCellIndex parsed;
  if (!parsed.ParseFromString(index)) return;
  for (const RCellSuperblockEntry& entry : parsed.superblocks()) {
    if (IsSafeFileId(entry.file_id())) Store(folder + "/superblock-" + entry.file_id(), superblock);
  }
}

void Open(const std::string& folder, const std::string& index) {
  const auto database = RoutingDB::LoadMutable(folder, folder);
  if (!database.ok()) return;
  const auto visit = [](const RoutingDB::PrimaryKey&, const RCellHeader&) { return true; };
  static_cast<void>((*database)->ForEachRCell(visit));
  static_cast<void>((*database)->ForEachRCellNeedingConversion(visit));
  RCellIndex parsed;
  if (!parsed.ParseFromString(index)) return;
  for (const RegionEntry& region : parsed.regions()) {
    static_cast<void>((*database)->ForEachRCellInRegion(region.region_id(), visit));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const uint64_t length : {uint64_t{1870}, uint64_t{1} << 20}) {
    static_cast<void>(maps_prw_offline::common::XzDecompress(bytes, length));
  }
  const auto contents = DecompressFile(bytes);
  if (contents.ok()) {
    RCellIndex index;
    index.ParseFromString(*contents);
    RCellSuperblock superblock;
    superblock.ParseFromString(*contents);
  }

  FuzzedDataProvider input(data, size);
  const std::string index = input.ConsumeRandomLengthString();
  const std::string superblock = input.ConsumeRemainingBytesAsString();
  fs::remove_all(Scratch());
  fs::create_directories(Scratch());
  StoreDatabase(Scratch().string(), index, superblock);
  Open(Scratch().string(), index);
  fs::remove_all(Scratch());
  return 0;
}

// A file of the routing database as read back from disk: a length and deflated bytes, holding the index or a
// superblock.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "offline_store/database/database_files.h"
#include "proto/offline/rcell_index.pb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto contents =
      maps_prw_offline::routing::DecompressFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!contents.ok()) return 0;
  maps_prw_offline::routing::RCellIndex index;
  index.ParseFromString(*contents);
  maps_prw_offline::routing::RCellSuperblock superblock;
  superblock.ParseFromString(*contents);
  return 0;
}

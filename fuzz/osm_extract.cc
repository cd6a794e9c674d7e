// An OpenStreetMap extract as the stand-in server reads it, XML when the input starts with "<" and the binary format
// otherwise, and the road network and tiles that it then makes of what it has read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "local_service/maps/osm_reader.h"
#include "local_service/roads/road_network.h"
#include "local_service/tiles/tile_set.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const char* ending) {
  static const fs::path folder = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  return folder / ("vorbel_fuzz_extract_" + std::to_string(getpid()) + ending);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Scratch(size > 0 && data[0] == '<' ? ".osm" : ".osm.pbf");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const absl::StatusOr<local_service::MapData> map = local_service::ReadOsmFile(file);
  fs::remove(file);
  if (!map.ok()) return 0;
  const local_service::RoadNetwork network(*map);
  const local_service::TileSet tiles(network);  // Writes every tile, for the fingerprint of their contents.
  return 0;
}

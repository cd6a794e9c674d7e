// Opens a state folder as the navigator does after a crash and finds in it what the navigator had confirmed saving.
//
// usage: kills_check STATE_FOLDER < CONFIRMED
// Each line of CONFIRMED is "tile ZOOM X Y VERSION" or "settings ADLER32", in the order of saving. Prints one line for
// each thing that is not found, and a summary; exits 1 when something is missing. The settings file must be the last
// confirmed save, or else one that followed it (a save may end just before its confirmation is printed).

#include <iostream>
#include <sstream>
#include <string>

#include <zlib.h>

#include "offline_store/tiles/snaptile_store.h"
#include "platform/foundation/files.h"
#include "platform/foundation/value.h"

namespace {

namespace fs = std::filesystem;
namespace routing = maps_prw_offline::routing;
namespace tile_fetcher = maps_prw_offline::tile_fetcher;

/// Whether the store serves the tile, whole.
bool HasTile(routing::SnaptileStore& store, int zoom, int x, int y, int version) {
  tile_fetcher::GetTileRequest request;
  request.set_tile_type(tile_fetcher::SNAPTILE);
  request.mutable_version()->set_version(version);
  request.mutable_coordinate()->set_x(x);
  request.mutable_coordinate()->set_y(y);
  request.mutable_coordinate()->set_zoom(zoom);
  return store.GetDeserializedTile(request).Get().ok();
}

enum class Settings { kNone, kLastSaved, kLater, kLost };

/// What the settings file holds, against the checksum of the last save that was confirmed (if any). Without one, the
/// file may be missing, but one that is there must still be whole.
Settings ReadSettings(const fs::path& file, std::optional<uint32_t> lastSaved) {
  const auto bytes = foundation::ReadFile(file);
  if (!bytes && !lastSaved) return Settings::kNone;
  const auto value = bytes ? foundation::ParseValue(*bytes) : std::nullopt;
  if (!value || !value->as<foundation::Value::Dictionary>()) return Settings::kLost;
  if (!lastSaved) return Settings::kNone;
  const uLong checksum = adler32_z(1, reinterpret_cast<const Bytef*>(bytes->data()), bytes->size());
  return checksum == *lastSaved ? Settings::kLastSaved : Settings::kLater;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kills_check STATE_FOLDER < CONFIRMED\n";
    return 2;
  }
  const fs::path state = argv[1];
  // Nothing expires, so that a tile is missing only if it was lost.
  const auto store = routing::SnaptileStore::Open(state / "Support/OfflineData/ReroutingResources",
                                                  absl::InfinitePast(), [](const auto&) { return true; });
  if (!store.ok()) {
    std::cout << "the tile store does not open\n";
    return 1;
  }
  int tiles = 0, missingTiles = 0, saves = 0;
  std::optional<uint32_t> lastSaved;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (int zoom, x, y, version; kind == "tile" && fields >> zoom >> x >> y >> version) {
      ++tiles;
      if (!HasTile(**store, zoom, x, y, version)) {
        ++missingTiles;
        std::cout << "tile " << zoom << '/' << x << '/' << y << " of version " << version << " is missing\n";
      }
    } else if (uint32_t checksum; kind == "settings" && fields >> std::hex >> checksum) {
      ++saves;
      lastSaved = checksum;
    } else {
      std::cerr << "kills_check: cannot read \"" << line << "\"\n";
      return 2;
    }
  }
  const Settings settings = ReadSettings(state / "Preferences/defaults", lastSaved);
  static constexpr const char* kSettingsNames[] = {"not saved", "the last saved", "saved later", "lost"};
  if (settings == Settings::kLost) std::cout << "the settings file is gone or damaged after " << saves << " saves\n";
  std::cout << "found " << tiles - missingTiles << " of " << tiles << " tiles; settings "
            << kSettingsNames[static_cast<int>(settings)] << " after " << saves << " saves\n";
  return missingTiles > 0 || settings == Settings::kLost ? 1 : 0;
}

#include "kits/style/icons/icon_artwork.h"

#include <atomic>

namespace {

std::atomic<const IconArtwork*> gInstalled = nullptr;

}  // namespace

const IconArtwork& IconArtwork::shared() {
  static const IconArtwork kNone;
  const IconArtwork* installed = gInstalled;
  return installed ? *installed : kNone;
}

void IconArtwork::install(const IconArtwork* artwork) { gInstalled = artwork; }

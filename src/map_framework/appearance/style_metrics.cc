#include "map_framework/appearance/style_metrics.h"

#include <atomic>

namespace {

std::atomic<bool> gAlwaysSmall = false;

}  // namespace

bool TKVx_DRUXIsiPadIdiom() { return UITraitCollection::system().userInterfaceIdiom == UIUserInterfaceIdiom::kPad; }

bool TKVx_DRUXDeviceStyleGetOverrideToAlwaysBeSmall() { return gAlwaysSmall; }

void TKVx_DRUXDeviceStyleSetOverrideToAlwaysBeSmall(bool alwaysSmall) { gAlwaysSmall = alwaysSmall; }

DRUXDeviceStyle DRUXDeviceStyleForOrientation(bool isPortrait) {
  if (gAlwaysSmall || !TKVx_DRUXIsiPadIdiom()) return DRUXDeviceStyle::kSmall;
  return isPortrait ? DRUXDeviceStyle::kLarge : DRUXDeviceStyle::kMedium;
}

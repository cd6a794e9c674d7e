#include "navigation/directions/model/resources/directions_resources.h"

#include <atomic>
#include <mutex>
#include <string_view>

namespace {

constexpr char kBundleName[] = "DirectionsResources";
constexpr size_t kImageCacheSize = 5;

#define VORBEL_STRING_KEY(key) #key,
constexpr std::string_view kKeys[] = {
#include "navigation/directions/model/resources/directions_keys.inc"
};
constexpr std::string_view kAccessibilityKeys[] = {
#include "navigation/directions/model/resources/directions_accessibility_keys.inc"
};
#undef VORBEL_STRING_KEY

std::atomic<const TKVDResources*> sharedInstance = nullptr;

std::optional<foundation::Bundle> FindBundle(const foundation::Bundle& parent) {
  const auto nested = foundation::Bundle::named(parent.name() + "/" + kBundleName);
  return nested ? nested : foundation::Bundle::named(kBundleName);
}

}  // namespace

TKVDResources::TKVDResources(const foundation::Bundle& bundle) : TKVResources(FindBundle(bundle), kImageCacheSize) {
  registerStringTable(kAccessibilityKeys, directions_strings::kAccessibilityTableOffset, "DirectionsAccessibility");
  registerStringTable(kKeys, directions_strings::kTableOffset, "Directions");
}

void TKVDResources::initializeRelativeToBundle(const foundation::Bundle& bundle) {
  static std::once_flag once;
  std::call_once(once, [&] { sharedInstance = new TKVDResources(bundle); });
}

const TKVDResources* TKVDResources::sharedResources() { return sharedInstance; }

const TKVDResources& TKVDResources::shared() {
  if (const TKVDResources* const resources = sharedInstance) return *resources;
  // Serves whoever reads before the navigation resources have made the shared instance, which they still may.
  static const TKVDResources* const beforeInitialization = new TKVDResources(foundation::Bundle(kBundleName));
  return *beforeInitialization;
}

// A keyed archive as stored in the user defaults: the map of downloaded voice bundles. The bytes are read once as
// they stand and once as a property list whose value is archived, so that the checksum lets the fuzzer reach the
// decoding of the objects.
#include "platform/foundation/archive.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "navigation/voice/canned/voice_bundle_service.h"
#include "platform/foundation/property_list.h"

namespace {

void Unarchive(std::string_view bytes) {
  const auto map = foundation::UnarchiveObject<TKVx_CannedVoiceBundleService::BundleMap>(bytes);
  if (map.ok()) foundation::ArchiveObject(*map);  // What decodes must encode again.
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Unarchive(bytes);
  if (const std::optional<foundation::Value> value = foundation::ParsePropertyList(bytes)) {
    Unarchive(foundation::SerializeValue(*value));
  }
  return 0;
}

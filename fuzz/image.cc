// A downloaded icon that is not an SVG, made into an image and measured as the icon factory does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kits/style/icons/icon_image_factory.h"
#include "map_framework/services/network/server_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKVServerResource resource;
  resource.type = TKVServerResource::Type::kBitmap;
  resource.URLString = "https://icons.invalid/shield.png";
  resource.data = std::string(reinterpret_cast<const char*>(data), size);
  const TKVx_IconImageFactory factory;
  factory.originalSizeOfServerResource(resource);
  factory.imageWithServerResource(resource, CGSize{24, 24});
  return 0;
}

#include "map_framework/appearance/colors.h"

#include <algorithm>
#include <charconv>

#include <absl/strings/str_format.h>

#include "platform/graphics/image.h"

namespace {

std::string FixedColorKey(const UIColor& color) {
  const std::string channels = absl::StrFormat("%08X", color.components().argb());
  return color.isPattern() ? absl::StrFormat("%s@%p", channels, color.patternImage().bitmap().get()) : channels;
}

}  // namespace

UIColor TKVColorWithRGB(int red, int green, int blue) {
  const auto channel = [](int value) -> uint32_t { return std::clamp(value, 0, 255); };
  return UIColor::fromRGB(channel(red) << 16 | channel(green) << 8 | channel(blue));
}

bool TKVColorIsDynamic(const UIColor& color) { return TKVLightModeColor(color) != TKVDarkModeColor(color); }

std::optional<ColorComponents> TKVGetColorComponents(const UIColor& color) {
  const UIColor resolved = color.resolvedColor(UITraitCollection::current());
  if (!resolved || resolved.isPattern()) return std::nullopt;
  return resolved.components();
}

std::string TKVColorCacheKey(const UIColor& color) {
  if (!color) return "";
  const std::string light = FixedColorKey(TKVLightModeColor(color));
  return TKVColorIsDynamic(color) ? light + "-" + FixedColorKey(TKVDarkModeColor(color)) : light;
}

UIColor TKVColorWithHexString(std::string_view hex) {
  if (hex.starts_with('#')) hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return {};
  uint32_t bits = 0;
  if (std::from_chars(hex.begin(), hex.end(), bits, 16).ptr != hex.end()) return {};
  return hex.size() == 6 ? UIColor::fromRGB(bits) : UIColor::fromARGB(bits);
}

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/foundation/bundle.h"

/// An image of the kit. The second-generation variant of a picture has the next ID and ends in "_kv8".
struct XEJAsset {
  uint32_t id;
  std::string_view name;
};

/// Every asset, in order of ID.
std::span<const XEJAsset> TKVx_kXEJAssetsTable();
/// Empty for 0, which means no image, and for any other ID without an asset.
std::string_view XEJAssetName(uint32_t assetID);

/// The bundle from which assets load. Set it during start-up, before any image is looked up.
void TKVx_XEJCSetBundleForAssets(std::optional<foundation::Bundle> bundle);
inline constexpr auto& TKVx_XEJSetBundleForAssets = TKVx_XEJCSetBundleForAssets;
const std::optional<foundation::Bundle>& XEJBundleForAssets();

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

/// The assets other than maneuvers and lanes, whose IDs are worked out where they are drawn.
namespace asset_ids {
enum : uint32_t {
  kNone = 0,
  kDivider = 90,
  kExitTurnBackground = 100,
  kExitTurnLeft = 101,
  kExitTurnRight = 102,
  kArrowForward = 185,
  kCheck = 210,
  kChevronRight = 218,
  kClear = 221,
  kClose = 222,
  kCloudOff = 225,
  kBicycle = 256,
  kCar = 261,
  kTaxi = 265,
  kTransit = 266,
  kWalk = 269,
  kErrorExtraSmall = 292,
  kExitToApp = 299,
  kFeedbackSmall = 309,
  kFeedback = 310,
  kListArrow = 395,
  kListArrowLeft = 396,
  kNavigation = 474,
  kGlobe = 517,
  kAlternateRoute = 523,
  kAlternateRouteDark = 524,
  kArrowPreview = 528,
  kSend = 644,
  kNoticeAlert = 699,
  kNoticeInformation = 700,
  kNoticeWarning = 701,
  kTwoWheeler = 708,
  kLogo = 884,
};
}  // namespace asset_ids

/// Every asset, in order of ID.
std::span<const XEJAsset> TKVx_kXEJAssetsTable();
/// Empty for 0, which means no image, and for any other ID without an asset.
std::string_view XEJAssetName(uint32_t assetID);

/// The bundle from which assets load. It starts as the library's own; change it only during start-up, before any image
/// is looked up.
void TKVx_XEJCSetBundleForAssets(std::optional<foundation::Bundle> bundle);
inline constexpr auto& TKVx_XEJSetBundleForAssets = TKVx_XEJCSetBundleForAssets;
const std::optional<foundation::Bundle>& XEJBundleForAssets();

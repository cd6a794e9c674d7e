#include "navigation/directions/model/icons/maneuver_icons.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "kits/style/images/svg_images.h"
#include "kits/style/resources/assets.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/palettes.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/model/steps/step.h"
#include "platform/graphics/context.h"

namespace {

using ImageSize = TKVDManeuverUtilsImageSize;
using ImageType = TKVDManeuverUtilsImageType;

/// An asset of the first design, and the side that it shows, if it shows one.
struct Artwork {
  uint32_t assetID = 0;
  TKVDSide drawnFor = TKVDSide::kNeither;
};

constexpr Artwork kFerry{536};
constexpr Artwork kArrive{558};
constexpr Artwork kArriveBeside{560, TKVDSide::kRight};
constexpr Artwork kDepart{562};
constexpr Artwork kFork{564, TKVDSide::kRight};
constexpr Artwork kMerge{566};
constexpr Artwork kRoundabout{568, TKVDSide::kRight};
constexpr Artwork kRamp{570, TKVDSide::kRight};
constexpr Artwork kTurn{572, TKVDSide::kRight};
constexpr Artwork kRoundaboutExit{590, TKVDSide::kRight};
constexpr Artwork kSharpTurn{592, TKVDSide::kRight};
constexpr Artwork kSlightTurn{594, TKVDSide::kRight};
constexpr Artwork kStraight{596};
constexpr Artwork kUTurn{598, TKVDSide::kLeft};
constexpr uint32_t kFirstRoundaboutAngleAssetID = 574;
constexpr uint32_t kTransitEntranceAssetID = 697;
constexpr uint32_t kDesignCount = 2;

Artwork TurnArtwork(TKVDTurnType type, Artwork whenUnknown) {
  switch (type) {
    case TKVDTurnType::kUnknown:
      return whenUnknown;
    case TKVDTurnType::kSlight:
      return kSlightTurn;
    case TKVDTurnType::kNormal:
      return kTurn;
    case TKVDTurnType::kSharp:
      return kSharpTurn;
    case TKVDTurnType::kKeep:
      return kFork;
  }
  return {};
}

/// There is a picture for every eighth of the circle.
Artwork RoundaboutArtwork(int32_t degrees) {
  static constexpr int32_t kLimits[] = {68, 113, 158, 203, 248, 293, 338, 361};
  const auto* limit = std::ranges::upper_bound(kLimits, degrees);
  if (degrees < 0 || limit == std::end(kLimits)) return kRoundabout;
  return {kFirstRoundaboutAngleAssetID + kDesignCount * static_cast<uint32_t>(limit - kLimits), TKVDSide::kRight};
}

Artwork ArrivalArtwork(TKVDSide side) {
  if (side == TKVDSide::kLeft || side == TKVDSide::kRight) return kArriveBeside;
  return side == TKVDSide::kNeither ? kArrive : Artwork();
}

Artwork ArtworkOf(const TKVDStep& step) {
  using Type = TKVDManeuverType;
  switch (step.maneuverType) {
    case Type::kDepart:
      return kDepart;
    case Type::kNameChange:
      return TurnArtwork(step.turnType, kStraight);
    case Type::kTurn:
      return TurnArtwork(step.turnType, kTurn);
    case Type::kUTurn:
      return kUTurn;
    case Type::kOnRamp:
    case Type::kOffRamp:
      return kRamp;
    case Type::kFork:
      return kFork;
    case Type::kMerge:
      return kMerge;
    case Type::kRoundaboutEnter:
      return kRoundabout;
    case Type::kRoundaboutExit:
      return kRoundaboutExit;
    case Type::kRoundaboutEnterAndExit:
      return RoundaboutArtwork(step.roundaboutTurnAngle);
    case Type::kStraight:
      return kStraight;
    case Type::kFerryBoat:
      return kFerry;
    case Type::kDestination:
      return ArrivalArtwork(step.sideOfRoad);
    default:
      return {};
  }
}

TKVDManeuverAsset AssetFor(Artwork artwork, TKVDSide side, bool kv8) {
  if (artwork.assetID == 0) return {};
  const bool mirrored =
      artwork.drawnFor != TKVDSide::kNeither && side != TKVDSide::kNeither && side != artwork.drawnFor;
  return {artwork.assetID + (kv8 ? 1 : 0), mirrored};
}

TKVDManeuverAsset AssetFor(const TKVDStep& step, bool kv8) {
  return AssetFor(ArtworkOf(step),
                  step.maneuverType == TKVDManeuverType::kDestination ? step.sideOfRoad : step.turnSide, kv8);
}

UIColor FillColor(ImageType type, const UIColor& given) {
  if (type == ImageType::kUntinted) return UIColor::blackColor();
  if (given) return given;
  switch (type) {
    case ImageType::kWhite:
    case ImageType::kFillColor:
      return UIColor::whiteColor();
    case ImageType::kDynamicDark:
      return TKVx_DRUXDynamicPalette::sharedInstance().grey900();
    case ImageType::kDynamicWhite:
      return TKVx_DRUXDynamicPalette::sharedInstance().white();
    default:
      return TKVx_DRUXNonDynamicPalette::sharedInstance().grey900();
  }
}

UIImage Draw(TKVDManeuverAsset asset, ImageSize size, const UIColor& color, CGFloat scale) {
  const CGFloat factor = size == ImageSize::kLarge ? 2 : size == ImageSize::kRegular ? 1 : 0.5;
  InstallSVGRenderer();
  // Rendered straight at the final number of pixels, so that every size is sharp.
  const UIImage shape =
      TKVDResources::shared().imageNamed(XEJAssetName(asset.assetID), {}, {}, std::nullopt, scale * factor);
  if (!shape) return {};
  const CGSize points{shape.size().width * factor, shape.size().height * factor};
  return RenderImage(points, scale,
                     [&](CGContext& context) {
                       if (asset.mirrored) {
                         context.translateCTM(points.width, 0);
                         context.scaleCTM(-1, 1);
                       }
                       context.drawImage(shape, CGRect(CGPoint(), points));
                     })
      .withTintColor(color);
}

UIImage CachedIcon(TKVDManeuverAsset asset, ImageSize size, const UIColor& color, CGFloat scale) {
  if (asset.assetID == 0) return {};
  if (!(scale > 0)) scale = MainScreenScale();
  static std::map<std::tuple<uint32_t, bool, ImageSize, std::string, CGFloat>, UIImage> cache;
  UIImage& icon = cache[{asset.assetID, asset.mirrored, size, TKVColorCacheKey(color), scale}];
  if (!icon) icon = Draw(asset, size, color, scale);
  return icon;
}

}  // namespace

TKVDManeuverAsset TKVDKV8AssetIDAndFlipStatusForStep(const TKVDStep& step) { return AssetFor(step, /*kv8=*/true); }

UIImage TKVDManeuverImageForStepWithTypeOrFillColor(const TKVDStep& step, ImageType type, ImageSize size,
                                                    const UIColor& color, bool kv8, CGFloat scale) {
  return CachedIcon(AssetFor(step, kv8), size, FillColor(type, color), scale);
}

UIImage TKVDManeuverImageForDestinationStepWithTypeOrFillColor(TKVDSide side, ImageType type, const UIColor& color) {
  return CachedIcon(AssetFor(ArrivalArtwork(side), side, /*kv8=*/false), ImageSize::kRegular, FillColor(type, color),
                    0);
}

UIImage TKVDManeuverImageForTransitEntranceExit(TKVDTransitIconKind kind, ImageType type) {
  return CachedIcon({kTransitEntranceAssetID + static_cast<uint32_t>(kind)}, ImageSize::kSmall, FillColor(type, {}), 0);
}

#include <absl/hash/hash.h>

#include "kits/style/images/asset_images.h"
#include "kits/style/renderable/renderable_component.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/messages/renderable.pb.h"
#include "platform/foundation/archive.h"

namespace {

constexpr char kSyntheticID[] = "synthetically created";

/// Fractions of the icon's width. The car fills its square, so its subscript stands further out.
constexpr float kDefaultSubscriptPosition = 0.85f;
constexpr float kDrivingSubscriptPosition = 1;

std::string ComponentID(const TKVx_QELVDComponentIcon& icon) {
  if (auto id = XEJIconIDOrNil(icon)) return *id;
  return icon.variant().empty() ? "" : IconDownloadURL(icon.variant().rbegin()->url());
}

/// Dark on light surfaces, white on dark ones.
IconResourcesByContext SyntheticResources(XEJTravelMode travelMode) {
  const auto drawn = [&](const UIColor& tint) {
    return TKVx_IconResource::create(TKVx_XEJSharedImages::imageForTravelMode(travelMode, tint), kSyntheticID,
                                     kSyntheticID);
  };
  return {{IconUIContext::kDefault, drawn(TKVx_DRUXDynamicPalette::sharedInstance().grey800())},
          {IconUIContext::kDark, drawn(TKVx_DRUXNonDynamicPalette::sharedInstance().white())}};
}

}  // namespace

TKVx_XEJCRenderableComponentIcon::TKVx_XEJCRenderableComponentIcon(std::string componentID, std::string iconType,
                                                                   IconResourcesByContext resourcesByContext,
                                                                   std::string subscriptText,
                                                                   double subscriptRelativeOffset, std::string altText,
                                                                   XEJTravelMode travelMode)
    : componentId_(std::move(componentID)),
      iconType_(std::move(iconType)),
      resourcesByContext_(std::move(resourcesByContext)),
      subscriptText_(std::move(subscriptText)),
      subscriptPosition_(subscriptRelativeOffset),
      altText_(std::move(altText)),
      travelMode_(travelMode) {}

TKVx_XEJCRenderableComponentIcon::TKVx_XEJCRenderableComponentIcon(const TKVx_QELVDComponentIcon& icon,
                                                                   std::string_view iconType,
                                                                   IconsToResolve* iconsToResolve,
                                                                   const TKVx_IconDictionary* iconDictionary,
                                                                   XEJTravelMode travelModeHint)
    : TKVx_XEJCRenderableComponentIcon(
          ComponentID(icon), std::string(iconType),
          IconResourcesByContextForComponentIcon(icon, iconType, iconsToResolve, iconDictionary), icon.subscript_text(),
          icon.has_subscript_position_relative_to_width_of_icon() ? icon.subscript_position_relative_to_width_of_icon()
                                                                  : kDefaultSubscriptPosition,
          icon.alt(), travelModeHint) {}

TKVx_XEJCRenderableComponentIcon::TKVx_XEJCRenderableComponentIcon(XEJTravelMode travelMode, std::string subscriptText)
    : TKVx_XEJCRenderableComponentIcon(
          kSyntheticID, TKVx_kIconTypeTransitRegular, SyntheticResources(travelMode), std::move(subscriptText),
          travelMode == XEJTravelMode::kDriving ? kDrivingSubscriptPosition : kDefaultSubscriptPosition, "",
          travelMode) {}

UIImage TKVx_XEJCRenderableComponentIcon::imageWithLoader(const ImageLoader& loader, IconUIContext context) const {
  if (const auto found = resourcesByContext_.find(context); found != resourcesByContext_.end()) {
    if (UIImage image = found->second->image()) return image;
  }
  return loader(travelMode_);
}

UIImage TKVx_XEJCRenderableComponentIcon::imageWithContext(IconUIContext context) const {
  return imageWithLoader([](XEJTravelMode mode) { return TKVx_XEJSharedImages::imageForTravelMode(mode, {}); },
                         context);
}

bool TKVx_XEJCRenderableComponentIcon::isEqual(const TKVx_XEJCRenderableComponent& other) const {
  const auto* that = dynamic_cast<const TKVx_XEJCRenderableComponentIcon*>(&other);
  return that && type() == that->type() && travelMode_ == that->travelMode_ && subscriptText_ == that->subscriptText_ &&
         HoldEqualIconResources(resourcesByContext_, that->resourcesByContext_);
}

size_t TKVx_XEJCRenderableComponentIcon::hash() const {
  size_t hash = absl::HashOf(type(), travelMode_, subscriptText_);
  for (const auto& [context, resource] : resourcesByContext_) hash = absl::HashOf(hash, context, *resource);
  return hash;
}

void TKVx_XEJCRenderableComponentIcon::fields(foundation::Archive& archive) {
  archive("_componentId", componentId_);
  archive("_iconType", iconType_);
  archive("_resourcesByContext", resourcesByContext_);
  archive("_subscriptText", subscriptText_);
  archive("_subscriptPositionRelativeToWidthOfIcon", subscriptPosition_);
  archive("_travelMode", travelMode_);
  TKVx_XEJCRenderableComponent::fields(archive);
  if (!HasEveryIconResource(resourcesByContext_)) archive.fail("an icon is missing");
}

#include "navigation/directions/service/building/response_icons.h"

#include <set>
#include <string>
#include <vector>

#include "kits/style/icons/component_icons.h"
#include "kits/style/icons/icon_image_factory.h"
#include "map_framework/messages/directions.pb.h"
#include "map_framework/messages/message_util.h"

namespace {

constexpr const char* kIconTypes[] = {
    TKVx_kIconTypeTransitRegular,       TKVx_kIconTypeTrafficReportCard,
    TKVx_kIconTypeTrafficReportCallout, TKVx_kIconTypeTrafficReportCalloutLarge,
    TKVx_kIconTypeBorderCrossingBadge,  TKVx_kIconTypeTrafficIncident,
    TKVx_kIconTypeRideBookingVehicle,   TKVx_kIconTypeTransitStop,
};

struct IconVariant {
  std::string url;
  std::string iconID;
  IconUIContext context;
};

std::vector<IconVariant> VariantsIn(const TKVx_PRWDFerrowDirectionsResponseProto& response) {
  std::vector<IconVariant> variants;
  for (const auto* icon : TKVSubmessagesFromMessage<TKVx_QELVDComponentIcon>(response)) {
    for (const auto& variant : icon->variant()) {
      if (!variant.has_url()) continue;
      const std::string url = IconDownloadURL(variant.url());
      variants.push_back({url, TKVx_XEJIconIDOrVariantURL(*icon, url), static_cast<IconUIContext>(variant.context())});
    }
  }
  return variants;
}

/// Of variants with one ID and context, the first that was downloaded counts.
std::shared_ptr<TKVx_IconDictionary> DrawIcons(const std::vector<IconVariant>& variants,
                                               const TKVServerResourceCollector::ResourceMap& resources) {
  const TKVx_IconImageFactory factory;
  auto dictionary = std::make_shared<TKVx_IconDictionary>();
  for (const IconVariant& variant : variants) {
    const auto found = resources.find(variant.url);
    if (found == resources.end() || !found->second.isValid()) continue;
    for (const char* type : kIconTypes) {
      const TKVx_IconKey key = {variant.iconID, type, variant.context};
      if (dictionary->iconResourceForKey(key)) continue;
      dictionary->setIconResource(TKVx_IconResource::create(factory.imageWithServerResource(found->second, type),
                                                            key.iconID, type, key.uiContext),
                                  key);
    }
  }
  return dictionary;
}

}  // namespace

void ResolveIconsInDirectionsResponse(MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto> response,
                                      std::shared_ptr<TKVServerResourceManager> resourceManager,
                                      dispatch::Queue handlerQueue,
                                      std::function<void(std::shared_ptr<TKVx_IconDictionary>)> handler) {
  const std::vector<IconVariant> variants = response ? VariantsIn(*response) : std::vector<IconVariant>();
  std::set<std::string> urls;
  for (const IconVariant& variant : variants) urls.insert(variant.url);
  TKVServerResourceCollector(std::move(resourceManager))
      .collectResourcesWithURLStrings(
          {urls.begin(), urls.end()}, dispatch::GlobalQueue(dispatch::QoS::kUtility),
          [variants, handlerQueue, handler = std::move(handler)](const auto& resources) mutable {
            // Moved, so that what the handler holds is released on its own queue.
            handlerQueue.async(std::bind_front(std::move(handler), DrawIcons(variants, resources)));
          });
}

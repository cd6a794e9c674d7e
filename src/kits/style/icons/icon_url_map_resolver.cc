#include "kits/style/icons/icon_url_map_resolver.h"

#include <algorithm>
#include <set>

namespace {

IconStyle StyleOf(const TKVx_PRWIconURLMapEntry& entry) { return static_cast<IconStyle>(entry.icon_style()); }

}  // namespace

void TKVx_IconURLMapResolver::resolveIconURLMapEntries(Entries entries, std::vector<std::string> iconTypes,
                                                       std::shared_ptr<TKVServerResourceManager> resourceManager,
                                                       const dispatch::Queue& handlerQueue, Handler handler) {
  const TKVx_IconURLMapResolver resolver(std::move(entries), std::move(iconTypes),
                                         TKVServerResourceCollector(std::move(resourceManager)));
  resolver.startFetchingWithHandlerQueue(handlerQueue, std::move(handler));
}

std::vector<std::string> TKVx_IconURLMapResolver::iconURLsFromEntries(const Entries& entries,
                                                                      const std::vector<std::string>& iconTypes) {
  const std::vector<IconStyle> styles = TKVx_PRWFerrowIconStylesFromIconTypes(iconTypes);
  std::set<std::string> urls;
  for (const auto& entry : entries) {
    if (std::ranges::find(styles, StyleOf(entry)) != styles.end()) urls.insert(entry.url());
  }
  return {urls.begin(), urls.end()};
}

TKVx_IconURLMapResolver::TKVx_IconURLMapResolver(Entries entries, std::vector<std::string> iconTypes,
                                                 TKVServerResourceCollector collector)
    : entries_(std::move(entries)), iconTypes_(std::move(iconTypes)), collector_(std::move(collector)) {}

void TKVx_IconURLMapResolver::startFetchingWithHandlerQueue(const dispatch::Queue& handlerQueue,
                                                            Handler handler) const {
  const auto dictionary = std::make_shared<TKVx_IconDictionary>();
  const dispatch::Task deliver = [dictionary, handler = std::move(handler)] { handler(dictionary); };
  const std::vector<std::string> urls = iconURLsFromEntries(entries_, iconTypes_);
  if (urls.empty()) return handlerQueue.async(deliver);

  collector_.collectResourcesWithURLStrings(urls, dispatch::GlobalQueue(dispatch::QoS::kUtility),
                                            [*this, dictionary, handlerQueue, deliver](const auto& resources) {
                                              populateIconDictionary(*dictionary, iconTypes_, resources);
                                              handlerQueue.async(deliver);
                                            });
}

void TKVx_IconURLMapResolver::populateIconDictionary(TKVx_IconDictionary& dictionary,
                                                     const std::vector<std::string>& iconTypes,
                                                     const TKVServerResourceCollector::ResourceMap& resources) const {
  for (const std::string& type : iconTypes) {
    for (const IconStyle style : PRWFerrowIconStyleVariantsFromIconType(type)) {
      const IconUIContext context = style == IconStyle::kDark ? IconUIContext::kDark : IconUIContext::kDefault;
      for (const auto& entry : entries_) {
        if (StyleOf(entry) != style) continue;
        const auto found = resources.find(entry.url());
        UIImage image =
            found != resources.end() ? imageFactory_.imageWithServerResource(found->second, type) : UIImage();
        dictionary.setIconResource(TKVx_IconResource::create(std::move(image), entry.id(), type, context), entry.id(),
                                   type, context);
      }
    }
  }
}

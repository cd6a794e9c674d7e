#include "kits/style/icons/component_icons.h"

#include "map_framework/messages/renderable.pb.h"

namespace {

constexpr std::string_view kNoIconID = "no_id_set";

std::string TypeOrDefault(std::string_view iconType) {
  return std::string(iconType.empty() ? TKVx_kIconTypeTransitRegular : iconType);
}

std::shared_ptr<TKVx_IconResource> Find(const TKVx_IconDictionary* dictionary, const TKVx_IconKey& key) {
  return dictionary ? dictionary->iconResourceForKey(key) : nullptr;
}

/// The one placeholder for a download URL, made under `key` when it is the first.
std::shared_ptr<TKVx_IconResource> Placeholder(IconsToResolve* iconsToResolve, const std::string& downloadURL,
                                               const TKVx_IconKey& key) {
  auto placeholder = TKVx_IconResource::create({}, key.iconID, key.iconType, key.uiContext);
  if (!iconsToResolve) return placeholder;
  return iconsToResolve->try_emplace(downloadURL, std::move(placeholder)).first->second;
}

}  // namespace

std::string IconDownloadURL(std::string_view variantURL) { return std::string("https:").append(variantURL); }

std::optional<std::string> XEJIconIDOrNil(const TKVx_QELVDComponentIcon& icon) {
  if (!icon.has_id() || icon.id() == kNoIconID) return std::nullopt;
  return icon.id();
}

std::string TKVx_XEJIconIDOrVariantURL(const TKVx_QELVDComponentIcon& icon, std::string_view downloadURL) {
  return XEJIconIDOrNil(icon).value_or(std::string(downloadURL));
}

std::optional<std::string> TKVx_XEJIconURLString(const TKVx_QELVDComponentIcon& icon, int32_t format) {
  if (icon.variant().empty()) return std::nullopt;
  for (const auto& variant : icon.variant()) {
    if (variant.format() == format) return variant.url();
  }
  return icon.variant(0).url();
}

std::shared_ptr<TKVx_IconResource> TKVx_XEJIconResourceForComponentIcon(const TKVx_QELVDComponentIcon& icon,
                                                                        std::string_view iconType,
                                                                        IconsToResolve* iconsToResolve,
                                                                        const TKVx_IconDictionary* dictionary) {
  const TKVx_IconKey key{icon.id(), TypeOrDefault(iconType)};
  if (auto resource = Find(dictionary, key)) return resource;
  if (icon.variant().empty() || !icon.variant(0).has_url()) return nullptr;
  return Placeholder(iconsToResolve, IconDownloadURL(icon.variant(0).url()), key);
}

IconResourcesByContext IconResourcesByContextForComponentIcon(const TKVx_QELVDComponentIcon& icon,
                                                              std::string_view iconType, IconsToResolve* iconsToResolve,
                                                              const TKVx_IconDictionary* dictionary) {
  const std::string type = TypeOrDefault(iconType);
  IconResourcesByContext resources;
  if (const auto id = XEJIconIDOrNil(icon); id && icon.variant().empty()) {
    if (auto resource = Find(dictionary, {*id, type})) resources[IconUIContext::kDefault] = std::move(resource);
  }
  for (const auto& variant : icon.variant()) {
    const std::string url = IconDownloadURL(variant.url());
    const TKVx_IconKey key{TKVx_XEJIconIDOrVariantURL(icon, url), type, static_cast<IconUIContext>(variant.context())};
    auto resource = Find(dictionary, key);
    resources[key.uiContext] = resource ? std::move(resource) : Placeholder(iconsToResolve, url, key);
  }
  return resources;
}

std::vector<std::shared_ptr<TKVx_IconResource>> XEJIconResourcesForComponentIcon(
    const TKVx_QELVDComponentIcon& icon, std::string_view iconType, IconsToResolve* iconsToResolve,
    const TKVx_IconDictionary* dictionary) {
  std::vector<std::shared_ptr<TKVx_IconResource>> resources;
  for (auto& [context, resource] : IconResourcesByContextForComponentIcon(icon, iconType, iconsToResolve, dictionary)) {
    resources.push_back(std::move(resource));
  }
  return resources;
}

std::vector<const TKVx_QELVDComponentIcon*> TKVx_XEJLineIconsFromLines(
    const google::protobuf::RepeatedPtrField<TKVx_QELVDLine>& lines) {
  std::vector<const TKVx_QELVDComponentIcon*> icons;
  for (const TKVx_QELVDLine& line : lines) {
    const auto found = std::ranges::find_if(line.snippet(), [](const auto& snippet) {
      return snippet.type() == TKVx_QELVDRenderableComponent::LINE_ICON && snippet.has_icon();
    });
    if (found != line.snippet().end()) icons.push_back(&found->icon());
  }
  return icons;
}

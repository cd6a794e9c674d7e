#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kits/style/icons/icon_dictionary.h"

class TKVx_QELVDComponentIcon;
class TKVx_QELVDLine;

namespace google::protobuf {
template <typename Element>
class RepeatedPtrField;
}

/// Placeholders by download URL. Lookups add one for each image that the dictionary lacks; the owner
/// downloads those and sets the placeholders' images.
using IconsToResolve = std::map<std::string, std::shared_ptr<TKVx_IconResource>>;

/// The variants of one icon, such as those for light and dark backgrounds.
using IconResourcesByContext = std::map<IconUIContext, std::shared_ptr<TKVx_IconResource>>;

/// The address from which a variant, whose own URL has no scheme, is downloaded.
std::string IconDownloadURL(std::string_view variantURL);

std::optional<std::string> XEJIconIDOrNil(const TKVx_QELVDComponentIcon& icon);
/// What the icon is filed under: its ID, or else `downloadURL`.
std::string TKVx_XEJIconIDOrVariantURL(const TKVx_QELVDComponentIcon& icon, std::string_view downloadURL);
/// The URL of the first variant in `format` (a `TKVx_QELVDImageOptions::Format`), or else of the first of all.
std::optional<std::string> TKVx_XEJIconURLString(const TKVx_QELVDComponentIcon& icon, int32_t format);

// In these lookups an empty icon type means the regular transit type, and both pointers may be null.

/// The default image's resource, or a placeholder for the first variant; null when there is neither.
std::shared_ptr<TKVx_IconResource> TKVx_XEJIconResourceForComponentIcon(const TKVx_QELVDComponentIcon& icon,
                                                                        std::string_view iconType,
                                                                        IconsToResolve* iconsToResolve,
                                                                        const TKVx_IconDictionary* dictionary);
/// A resource or placeholder for the context of each variant.
IconResourcesByContext IconResourcesByContextForComponentIcon(const TKVx_QELVDComponentIcon& icon,
                                                              std::string_view iconType, IconsToResolve* iconsToResolve,
                                                              const TKVx_IconDictionary* dictionary);
std::vector<std::shared_ptr<TKVx_IconResource>> XEJIconResourcesForComponentIcon(const TKVx_QELVDComponentIcon& icon,
                                                                                 std::string_view iconType,
                                                                                 IconsToResolve* iconsToResolve,
                                                                                 const TKVx_IconDictionary* dictionary);

/// The first line icon of each line that has one. The results point into `lines`.
std::vector<const TKVx_QELVDComponentIcon*> TKVx_XEJLineIconsFromLines(
    const google::protobuf::RepeatedPtrField<TKVx_QELVDLine>& lines);

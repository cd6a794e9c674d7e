#pragma once

#include <optional>
#include <string_view>

#include "map_framework/resources/resources.h"
#include "platform/foundation/bundle.h"

/// The kit's own texts and its image cache. Made on first use, from any thread, and never replaced.
const TKVResources& TKVx_AppResources();
inline const TKVResources& TKVx_XEJAppResources() { return TKVx_AppResources(); }

/// These two take effect only before the app resources are first used.
void TKVx_InitializeAppResourcesRelativeToBundle(const foundation::Bundle& bundle);
/// A limit that is not positive is ignored.
void XEJConfigureImageCacheLimitCount(int limit);

/// The resources that hold the texts of durations and relative dates.
const TKVResources& TKVx_XEJCTimeFormattingResources();

/// The bundle of that name inside `bundle`, if there is one.
std::optional<foundation::Bundle> TKVx_LoadAppResourceBundleRelativeToBundle(const foundation::Bundle& bundle,
                                                                             std::string_view name);

/// Loads the system font in the background, so that the first text need not wait for it.
void TKVx_XEJInitializeSystemFont();
void TKVx_XEJFreeSystemFont();

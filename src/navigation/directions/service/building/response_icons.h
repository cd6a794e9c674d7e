#pragma once

#include <functional>
#include <memory>

#include "kits/style/icons/icon_dictionary.h"
#include "map_framework/services/network/server_resources.h"
#include "navigation/directions/model/messages.h"

class TKVx_PRWDFerrowDirectionsResponseProto;

/// Downloads every icon that a response mentions and draws it, in the background, for each place it may be shown in.
/// Icons that cannot be had are left out.
void ResolveIconsInDirectionsResponse(MessagePtr<TKVx_PRWDFerrowDirectionsResponseProto> response,
                                      std::shared_ptr<TKVServerResourceManager> resourceManager,
                                      dispatch::Queue handlerQueue,
                                      std::function<void(std::shared_ptr<TKVx_IconDictionary>)> handler);

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/style/icons/icon_dictionary.h"
#include "kits/style/icons/icon_image_factory.h"
#include "map_framework/messages/renderable.pb.h"
#include "map_framework/services/network/server_resources.h"

/// Downloads the icons of a response's URL map and draws them, in the background, for some icon types.
class TKVx_IconURLMapResolver {
 public:
  using Entries = google::protobuf::RepeatedPtrField<TKVx_PRWIconURLMapEntry>;
  /// Icons that could not be had are in the dictionary without an image.
  using Handler = std::function<void(std::shared_ptr<TKVx_IconDictionary>)>;

  static void resolveIconURLMapEntries(Entries entries, std::vector<std::string> iconTypes,
                                       std::shared_ptr<TKVServerResourceManager> resourceManager,
                                       const dispatch::Queue& handlerQueue, Handler handler);
  /// The distinct URLs of the entries whose style serves one of the types.
  static std::vector<std::string> iconURLsFromEntries(const Entries& entries,
                                                      const std::vector<std::string>& iconTypes);

  TKVx_IconURLMapResolver(Entries entries, std::vector<std::string> iconTypes, TKVServerResourceCollector collector);

  /// The resolver need not outlive the call.
  void startFetchingWithHandlerQueue(const dispatch::Queue& handlerQueue, Handler handler) const;
  void populateIconDictionary(TKVx_IconDictionary& dictionary, const std::vector<std::string>& iconTypes,
                              const TKVServerResourceCollector::ResourceMap& resources) const;

 private:
  Entries entries_;
  std::vector<std::string> iconTypes_;
  TKVServerResourceCollector collector_;
  TKVx_IconImageFactory imageFactory_;
};

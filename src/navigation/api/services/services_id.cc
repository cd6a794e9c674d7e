#include "navigation/api/services/services_id.h"

#include <typeindex>

size_t TKVNavigationServicesID::hash() const { return std::hash<std::type_index>()(typeid(TKVNavigationServicesID)); }

const std::shared_ptr<const TKVNavigationServicesID>& TKVNavigationServicesIDMake() {
  static const auto* const tag =
      new std::shared_ptr<const TKVNavigationServicesID>(std::make_shared<const TKVNavigationServicesID>());
  return *tag;
}

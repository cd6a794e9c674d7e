#include "kits/tokens/design_system.h"

#include "kits/tokens/services/color_services.h"
#include "kits/tokens/services/system_font.h"

namespace {

TKVx_QNVRegistry& BindServices(TKVx_QNVRegistry& registry) {
  registry.bind<TKVx_WEFOpacity>([] { return std::make_shared<TKVx_WEFOpacity>(); });
  registry.bind<TKVx_WEFFont>([] { return std::make_shared<TKVx_WEFSystemFont>(); });
  registry.bind<TKVx_WEFColor>([] { return std::make_shared<TKVx_WEFKV8Color>(*InjectWEFOpacity()); });
  registry.bind<TKVx_WEFMigrationColor>(
      [] { return std::make_shared<TKVx_WEFKV8MigrationColor>(*TKVx_InjectWEFColor(), *InjectWEFOpacity()); });
  registry.bindScoped<TKVx_WEFNavigationColor>(
      [](const TKVMapSessionID&) { return std::make_shared<TKVx_WEFKV9NavigationColor>(); });
  return registry;
}

TKVx_QNVRegistry& Registry() {
  static TKVx_QNVRegistry& registry = BindServices(TKVx_QNVRegistry::shared());
  return registry;
}

}  // namespace

std::shared_ptr<const TKVx_WEFColor> TKVx_InjectWEFColor() { return Registry().service<TKVx_WEFColor>(); }

std::shared_ptr<const TKVx_WEFFont> TKVx_InjectWEFFont() { return Registry().service<TKVx_WEFFont>(); }

std::shared_ptr<const TKVx_WEFOpacity> InjectWEFOpacity() { return Registry().service<TKVx_WEFOpacity>(); }

std::shared_ptr<const TKVx_WEFMigrationColor> InjectWEFMigrationColor() {
  return Registry().service<TKVx_WEFMigrationColor>();
}

std::shared_ptr<const TKVx_WEFNavigationColor> InjectWEFNavigationColor(const TKVMapSessionID& sessionID) {
  if (!TKVx_QNVAssertParameterIsNotNil(sessionID.get(), "id<TKVMapSessionID>", "InjectWEFNavigationColor()"))
    return nullptr;
  return Registry().service<TKVx_WEFNavigationColor>(sessionID);
}

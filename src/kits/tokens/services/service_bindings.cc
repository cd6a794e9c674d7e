#include "kits/tokens/services/service_bindings.h"

#include <array>
#include <mutex>

#include "kits/tokens/design_system.h"
#include "kits/tokens/services/color_services.h"
#include "kits/tokens/services/system_font.h"

namespace {

constexpr TKVx_QNVAPI MakeAPI(std::string_view name, const char* protocolName, uint32_t scopeFlags = 0) {
  return {name.data(), protocolName, nullptr, scopeFlags, static_cast<uint32_t>(name.size())};
}

/// A service as the registry keeps it: by its interface, so that a cast back from the untyped pointer is sound.
template <typename Interface, typename Made>
std::shared_ptr<void> Keep(std::shared_ptr<Made> made) {
  return std::shared_ptr<Interface>(std::move(made));
}

}  // namespace

const TKVx_QNVAPI TKVx_QNVGenerated_WEFColor_API = MakeAPI("WEFColor_API", "TKVx_WEFColor");
const TKVx_QNVAPI TKVx_QNVGenerated_WEFFont_API = MakeAPI("WEFFont_API", "TKVx_WEFFont");
const TKVx_QNVAPI QNVGenerated_WEFOpacity_API = MakeAPI("WEFOpacity_API", "TKVx_WEFOpacity");
const TKVx_QNVAPI QNVGenerated_WEFNavigationColor_API =
    MakeAPI("WEFNavigationColor_API", "TKVx_WEFNavigationColor", kTKVx_QNVScopeFlagMapSession);
const TKVx_QNVAPI QNVGenerated_WEFMigrationColor_API = MakeAPI("WEFMigrationColor_API", "TKVx_WEFMigrationColor");

const TKVx_QNVImplementation TKVx_QNVGenerated_WEFKV8Color_WEFColor = {
    "WEFKV8Color_WEFColor", "TKVx_WEFKV8Color", nullptr, &TKVx_QNVGenerated_WEFKV8Color_WEFColor_ImplementationFactory,
    0};
const TKVx_QNVImplementation QNVGenerated_WEFSystemFont_WEFFont = {
    "WEFSystemFont_WEFFont", "TKVx_WEFSystemFont", nullptr, &QNVGenerated_WEFSystemFont_WEFFont_ImplementationFactory,
    0};
const TKVx_QNVImplementation QNVGenerated_WEFOpacity_WEFOpacity = {
    "WEFOpacity_WEFOpacity", "TKVx_WEFOpacity", nullptr, &QNVGenerated_WEFOpacity_WEFOpacity_ImplementationFactory, 0};
const TKVx_QNVImplementation QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor = {
    "WEFKV9NavigationColor_WEFNavigationColor", "TKVx_WEFKV9NavigationColor", nullptr,
    &QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactory, kTKVx_QNVScopeFlagMapSession};
const TKVx_QNVImplementation QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor = {
    "WEFKV8MigrationColor_WEFMigrationColor", "TKVx_WEFKV8MigrationColor", nullptr,
    &QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_ImplementationFactory, 0};

std::span<const TKVx_QNVBinding> TKVx_WEFServiceBindings() {
  static const std::array<TKVx_QNVBinding, 5> bindings = {{
      {&TKVx_QNVGenerated_WEFColor_API, &TKVx_QNVGenerated_WEFKV8Color_WEFColor},
      {&TKVx_QNVGenerated_WEFFont_API, &QNVGenerated_WEFSystemFont_WEFFont},
      {&QNVGenerated_WEFOpacity_API, &QNVGenerated_WEFOpacity_WEFOpacity},
      {&QNVGenerated_WEFNavigationColor_API, &QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor},
      {&QNVGenerated_WEFMigrationColor_API, &QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor},
  }};
  return bindings;
}

void TKVx_WEFRegisterServices() {
  static std::once_flag registered;
  std::call_once(registered, [] { TKVx_QNVRegistry::shared().registerBindings(TKVx_WEFServiceBindings()); });
}

std::shared_ptr<void> TKVx_QNVGenerated_WEFKV8Color_WEFColor_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet, const TKVx_QNVFactoryOptions&) {
  return Keep<TKVx_WEFColor>(std::make_shared<TKVx_WEFKV8Color>(*InjectWEFOpacity()));
}
std::shared_ptr<void> TKVx_QNVGenerated_WEFKV8Color_WEFColor_ImplementationFactory(TKVx_QNVScopeTagSet tags) {
  return TKVx_QNVGenerated_WEFKV8Color_WEFColor_ImplementationFactoryWithTagsAndOptions(std::move(tags), {});
}
const TKVx_QNVImplementation* TKVx_QNVGenerated_WEFKV8Color_WEFColor_Identifier() {
  return &TKVx_QNVGenerated_WEFKV8Color_WEFColor;
}

std::shared_ptr<void> QNVGenerated_WEFSystemFont_WEFFont_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet, const TKVx_QNVFactoryOptions&) {
  return Keep<TKVx_WEFFont>(std::make_shared<TKVx_WEFSystemFont>());
}
std::shared_ptr<void> QNVGenerated_WEFSystemFont_WEFFont_ImplementationFactory(TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_WEFSystemFont_WEFFont_ImplementationFactoryWithTagsAndOptions(std::move(tags), {});
}
const TKVx_QNVImplementation* QNVGenerated_WEFSystemFont_WEFFont_Identifier() {
  return &QNVGenerated_WEFSystemFont_WEFFont;
}

std::shared_ptr<void> QNVGenerated_WEFOpacity_WEFOpacity_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet, const TKVx_QNVFactoryOptions&) {
  return Keep<TKVx_WEFOpacity>(std::make_shared<TKVx_WEFOpacity>());
}
std::shared_ptr<void> QNVGenerated_WEFOpacity_WEFOpacity_ImplementationFactory(TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_WEFOpacity_WEFOpacity_ImplementationFactoryWithTagsAndOptions(std::move(tags), {});
}
const TKVx_QNVImplementation* QNVGenerated_WEFOpacity_WEFOpacity_Identifier() {
  return &QNVGenerated_WEFOpacity_WEFOpacity;
}

std::shared_ptr<void> QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID&, const TKVx_QNVFactoryOptions&) {
  // Every session gets the same colours; the session only decides how long they are kept.
  return Keep<TKVx_WEFNavigationColor>(std::make_shared<TKVx_WEFKV9NavigationColor>());
}
std::shared_ptr<void> QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactory(
    TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactoryWithTagsAndOptions(
      TKVx_QNVScopeTagSetTagForIndex(tags, 0), {});
}
const TKVx_QNVImplementation* QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_Identifier() {
  return &QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor;
}

std::shared_ptr<void> QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet, const TKVx_QNVFactoryOptions&) {
  const auto colors = TKVx_InjectWEFColor();
  const auto opacity = InjectWEFOpacity();
  return Keep<TKVx_WEFMigrationColor>(std::make_shared<TKVx_WEFKV8MigrationColor>(*colors, *opacity));
}
std::shared_ptr<void> QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_ImplementationFactory(
    TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_ImplementationFactoryWithTagsAndOptions(std::move(tags),
                                                                                                     {});
}
const TKVx_QNVImplementation* QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_Identifier() {
  return &QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor;
}

const std::type_info& QNVGenerated_WEFColor_API_Protocol() { return typeid(TKVx_WEFColor); }
const std::type_info& QNVGenerated_WEFFont_API_Protocol() { return typeid(TKVx_WEFFont); }
const std::type_info& QNVGenerated_WEFOpacity_API_Protocol() { return typeid(TKVx_WEFOpacity); }
const std::type_info& QNVGenerated_WEFNavigationColor_API_Protocol() { return typeid(TKVx_WEFNavigationColor); }
const std::type_info& QNVGenerated_WEFMigrationColor_API_Protocol() { return typeid(TKVx_WEFMigrationColor); }

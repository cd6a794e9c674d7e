#include "kits/tokens/design_system.h"

#include "kits/tokens/services/service_bindings.h"

namespace {

template <typename Interface>
std::shared_ptr<const Interface> Lookup(const TKVx_QNVAPI& api, const TKVx_QNVScopeTagSet& tags) {
  TKVx_WEFRegisterServices();
  return std::static_pointer_cast<const Interface>(TKVx_QNVRegistry::shared().internalService(&api, tags));
}

template <typename Interface>
std::shared_ptr<const Interface> LookupShared(const TKVx_QNVAPI& api) {
  return Lookup<Interface>(api, TKVx_QNVScopeTagSetCreateWithZeroTags());
}

}  // namespace

std::shared_ptr<const TKVx_WEFColor> TKVx_InjectWEFColor() {
  return LookupShared<TKVx_WEFColor>(TKVx_QNVGenerated_WEFColor_API);
}

std::shared_ptr<const TKVx_WEFFont> TKVx_InjectWEFFont() {
  return LookupShared<TKVx_WEFFont>(TKVx_QNVGenerated_WEFFont_API);
}

std::shared_ptr<const TKVx_WEFOpacity> InjectWEFOpacity() {
  return LookupShared<TKVx_WEFOpacity>(QNVGenerated_WEFOpacity_API);
}

std::shared_ptr<const TKVx_WEFMigrationColor> InjectWEFMigrationColor() {
  return LookupShared<TKVx_WEFMigrationColor>(QNVGenerated_WEFMigrationColor_API);
}

std::shared_ptr<const TKVx_WEFNavigationColor> InjectWEFNavigationColor(const TKVMapSessionID& sessionID) {
  if (!TKVx_QNVAssertParameterIsNotNil(sessionID.get(), "id<TKVMapSessionID>", "InjectWEFNavigationColor()"))
    return nullptr;
  return Lookup<TKVx_WEFNavigationColor>(QNVGenerated_WEFNavigationColor_API,
                                         TKVx_QNVScopeTagSetCreateWithOneTag(sessionID));
}

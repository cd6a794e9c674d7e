#include "navigation/telemetry/usage/logging_flags.h"

#include <array>
#include <mutex>
#include <string_view>

namespace {

constexpr std::string_view kAPIName = "TKVLoggingFlags_API";

}  // namespace

const TKVx_QNVAPI QNVGenerated_TKVLoggingFlags_API = {
    kAPIName.data(), "TKVLoggingFlags", nullptr, kTKVx_QNVScopeFlagMapSession, static_cast<uint32_t>(kAPIName.size())};
const TKVx_QNVImplementation QNVGenerated_TKVLoggingFlags_TKVLoggingFlags = {
    "TKVLoggingFlags_TKVLoggingFlags", "TKVLoggingFlags", nullptr,
    &QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_ImplementationFactory, kTKVx_QNVScopeFlagMapSession};

std::shared_ptr<void> QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID& sessionID) {
  return std::make_shared<TKVLoggingFlags>(sessionID);
}
std::shared_ptr<void> QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_ImplementationFactory(TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_ImplementationFactoryWithTagsAndOptions(
      TKVx_QNVScopeTagSetTagForIndex(tags, 0));
}
const TKVx_QNVImplementation* QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_Identifier() {
  return &QNVGenerated_TKVLoggingFlags_TKVLoggingFlags;
}
const std::type_info& QNVGenerated_TKVLoggingFlags_API_Protocol() { return typeid(TKVLoggingFlags); }

void TKVRegisterLoggingFlagsService() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    static const std::array<TKVx_QNVBinding, 1> bindings = {
        {{&QNVGenerated_TKVLoggingFlags_API, &QNVGenerated_TKVLoggingFlags_TKVLoggingFlags}}};
    TKVx_QNVRegistry::shared().registerBindings(bindings);
  });
}

std::shared_ptr<TKVLoggingFlags> InjectTKVLoggingFlags(const TKVMapSessionID& session) {
  if (!TKVx_QNVAssertParameterIsNotNil(session.get(), "id<TKVMapSessionID>", "InjectTKVLoggingFlags()")) return nullptr;
  TKVRegisterLoggingFlagsService();
  return std::static_pointer_cast<TKVLoggingFlags>(TKVx_QNVRegistry::shared().internalService(
      &QNVGenerated_TKVLoggingFlags_API, TKVx_QNVScopeTagSetCreateWithOneTag(session)));
}

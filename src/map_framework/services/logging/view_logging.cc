#include "map_framework/services/logging/view_logging.h"

#include <array>
#include <mutex>
#include <string_view>

namespace {

constexpr std::string_view kAPIName = "DRUXViewLogging_API";

}  // namespace

const TKVx_QNVAPI QNVGenerated_DRUXViewLogging_API = {kAPIName.data(), "TKVx_DRUXViewLogging", nullptr, 0,
                                                      static_cast<uint32_t>(kAPIName.size())};
const TKVx_QNVImplementation QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging = {
    "DRUXViewLoggingStub_DRUXViewLogging", "TKVx_DRUXViewLoggingStub", nullptr,
    &QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_ImplementationFactory, 0};

std::shared_ptr<void> QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet) {
  // Kept as the interface, so that a cast back from the untyped pointer is sound.
  return std::shared_ptr<TKVx_DRUXViewLogging>(std::make_shared<TKVx_DRUXViewLoggingStub>());
}
std::shared_ptr<void> QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_ImplementationFactory(TKVx_QNVScopeTagSet tags) {
  return QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_ImplementationFactoryWithTagsAndOptions(std::move(tags));
}
const TKVx_QNVImplementation* QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_Identifier() {
  return &QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging;
}
const std::type_info& QNVGenerated_DRUXViewLogging_API_Protocol() { return typeid(TKVx_DRUXViewLogging); }

void TKVRegisterDRUXViewLoggingService() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    static const std::array<TKVx_QNVBinding, 1> bindings = {
        {{&QNVGenerated_DRUXViewLogging_API, &QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging}}};
    TKVx_QNVRegistry::shared().registerBindings(bindings);
  });
}

std::shared_ptr<TKVx_DRUXViewLogging> InjectDRUXViewLogging() {
  auto& registry = TKVx_QNVRegistry::shared();
  if (auto installed = registry.existingService<TKVx_DRUXViewLogging>()) return installed;
  TKVRegisterDRUXViewLoggingService();
  return std::static_pointer_cast<TKVx_DRUXViewLogging>(
      registry.internalService(&QNVGenerated_DRUXViewLogging_API, TKVx_QNVScopeTagSetCreateWithZeroTags()));
}

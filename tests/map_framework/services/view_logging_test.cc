#include "map_framework/services/logging/view_logging.h"

#include <gtest/gtest.h>

#include "support/platform/test_platform.h"

namespace {

class ViewLogging : public PlatformTest {};

struct HostLogging : TKVx_DRUXViewLogging {
  Params loggingParametersForView(const UIView&) const override { return nullptr; }
  void setLoggingParameters(Params, UIView&) override {}
  void setIdentifier(int64_t, UIView&, bool) override {}
};

std::shared_ptr<void> MakeHostLogging(TKVx_QNVScopeTagSet) {
  return std::shared_ptr<TKVx_DRUXViewLogging>(std::make_shared<HostLogging>());
}

TEST_F(ViewLogging, TheStubAnswersTheRecordUntilAHostRebindsIt) {
  const auto logging = InjectDRUXViewLogging();
  ASSERT_NE(dynamic_cast<TKVx_DRUXViewLoggingStub*>(logging.get()), nullptr);
  auto& registry = TKVx_QNVRegistry::shared();
  const TKVx_QNVAPI* api = registry.apiNamed("DRUXViewLogging_API");
  ASSERT_EQ(api, &QNVGenerated_DRUXViewLogging_API);
  EXPECT_STREQ(api->protocolName, "TKVx_DRUXViewLogging");
  EXPECT_STREQ(registry.implementationFor(api)->className, "TKVx_DRUXViewLoggingStub");
  EXPECT_EQ(registry.internalService(api, TKVx_QNVScopeTagSetCreateWithZeroTags()), logging);

  // An installed object comes first.
  const auto installed = std::make_shared<HostLogging>();
  registry.install<TKVx_DRUXViewLogging>(installed);
  EXPECT_EQ(InjectDRUXViewLogging(), installed);
  registry.install<TKVx_DRUXViewLogging>(nullptr);

  static const TKVx_QNVImplementation host = {"HostLogging_DRUXViewLogging", "HostLogging", nullptr, &MakeHostLogging,
                                              0};
  const TKVx_QNVBinding rebound[] = {{api, &host}};
  registry.registerBindings(rebound);
  EXPECT_NE(dynamic_cast<HostLogging*>(InjectDRUXViewLogging().get()), nullptr);
  const TKVx_QNVBinding restored[] = {{api, QNVGenerated_DRUXViewLoggingStub_DRUXViewLogging_Identifier()}};
  registry.registerBindings(restored);
  EXPECT_NE(dynamic_cast<TKVx_DRUXViewLoggingStub*>(InjectDRUXViewLogging().get()), nullptr);
}

}  // namespace

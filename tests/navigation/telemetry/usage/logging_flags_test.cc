#include "navigation/telemetry/usage/logging_flags.h"

#include <gmock/gmock.h>

#include "support/platform/test_platform.h"

namespace {

using ::testing::ElementsAre;

class LoggingFlags : public PlatformTest {};

void SetField(bool TKVLoggingParameters::* field, bool value) {
  const auto parameters = TKVx_InjectTKVClientParameters();
  TKVLoggingParameters logging = parameters->loggingParameters();
  logging.*field = value;
  parameters->setLoggingParameters(logging);
}

TEST_F(LoggingFlags, EachFlagReadsItsOwnFieldAtEveryQuestion) {
  using Flag = TKVBlockExperimentFlag (TKVLoggingFlags::*)() const;
  const struct {
    Flag flag;
    bool TKVLoggingParameters::* field;
  } cases[] = {
      {&TKVLoggingFlags::enableNormalUIAttentionLoggingFlag, &TKVLoggingParameters::enableNormalUiAttentionLogging},
      {&TKVLoggingFlags::sendNormalUIAttentionEventsToServerFlag,
       &TKVLoggingParameters::iprwSendNormalUiAttentionEventsToServer},
      {&TKVLoggingFlags::enableQuorvaneLoggerToFlushEventsWhenAppIsTerminatedFlag,
       &TKVLoggingParameters::iprwQuorvaneLoggerFlushPendingEventsWhenAppIsTerminated},
  };
  const auto flags = InjectTKVLoggingFlags(TKVMapSessionIDMake());
  ASSERT_NE(flags, nullptr);
  for (const auto& each : cases) {
    for (const auto& other : cases) SetField(other.field, false);
    const TKVBlockExperimentFlag flag = ((*flags).*each.flag)();
    EXPECT_FALSE(flag.isEnabled());
    SetField(each.field, true);
    // The same flag object sees the change: it holds no value of its own.
    EXPECT_TRUE(flag.isEnabled());
    EXPECT_EQ(flag.flagValue(), 1);
    EXPECT_FALSE(flag.hasOverride());
    for (const auto& other : cases) {
      if (other.field != each.field) {
        EXPECT_FALSE(((*flags).*other.flag)().isEnabled());
      }
    }
    SetField(each.field, false);
    EXPECT_FALSE(flag.isEnabled());
    EXPECT_EQ(flag.flagValue(), 0);
  }
}

TEST_F(LoggingFlags, NoSessionGetsNoFlagsAndIsReported) {
  EXPECT_EQ(InjectTKVLoggingFlags(nullptr), nullptr);
  EXPECT_THAT(platform.reportedErrors(), ElementsAre("InjectTKVLoggingFlags() was given no id<TKVMapSessionID>"));
}

TEST_F(LoggingFlags, AHostFindsTheFlagsOfASessionByTheirRecord) {
  const TKVMapSessionID session = TKVMapSessionIDMake();
  const auto flags = InjectTKVLoggingFlags(session);
  auto& registry = TKVx_QNVRegistry::shared();
  const TKVx_QNVAPI* api = registry.apiNamed("TKVLoggingFlags_API");
  ASSERT_EQ(api, &QNVGenerated_TKVLoggingFlags_API);
  EXPECT_STREQ(api->protocolName, "TKVLoggingFlags");
  EXPECT_EQ(registry.implementationFor(api), QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_Identifier());
  EXPECT_STREQ(registry.implementationFor(api)->className, "TKVLoggingFlags");
  EXPECT_EQ(registry.internalService(api, TKVx_QNVScopeTagSetCreateWithOneTag(session)), flags);
  EXPECT_NE(InjectTKVLoggingFlags(TKVMapSessionIDMake()), flags) << "each session has its own";
  EXPECT_EQ(registry.internalService(api, TKVx_QNVScopeTagSetCreateWithZeroTags()), nullptr);
}

}  // namespace

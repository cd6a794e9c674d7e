#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/registry.h"

/// A switch or number that the servers set. It is read afresh at every question.
class TKVBlockExperimentFlag {
 public:
  explicit TKVBlockExperimentFlag(std::function<int32_t()> block) : block_(std::move(block)) {}

  bool isEnabled() const { return block_() != 0; }
  int32_t flagValue() const { return block_(); }
  bool hasOverride() const { return false; }

 private:
  std::function<int32_t()> block_;
};

/// The switches of page logging.
class TKVLoggingFlags {
 public:
  TKVBlockExperimentFlag enableNormalUIAttentionLoggingFlag() const {
    return flagFor(&TKVLoggingParameters::enableNormalUiAttentionLogging);
  }
  TKVBlockExperimentFlag sendNormalUIAttentionEventsToServerFlag() const {
    return flagFor(&TKVLoggingParameters::iprwSendNormalUiAttentionEventsToServer);
  }
  TKVBlockExperimentFlag enableQuorvaneLoggerToFlushEventsWhenAppIsTerminatedFlag() const {
    return flagFor(&TKVLoggingParameters::iprwQuorvaneLoggerFlushPendingEventsWhenAppIsTerminated);
  }

 private:
  static TKVBlockExperimentFlag flagFor(bool TKVLoggingParameters::* field) {
    return TKVBlockExperimentFlag(
        [field] { return TKVx_InjectTKVLoggingParameters(TKVMapSessionIDMake())->loggingParameters().*field; });
  }
};

/// Null without a session.
inline std::shared_ptr<TKVLoggingFlags> InjectTKVLoggingFlags(const TKVMapSessionID& session) {
  return session ? TKVx_QNVRegistry::shared().serviceOrDefault<TKVLoggingFlags>(session) : nullptr;
}

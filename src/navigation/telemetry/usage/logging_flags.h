#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>

#include "map_framework/services/client_parameters.h"
#include "map_framework/services/registry.h"

/// A value that the servers set.
class TKVExperimentFlag {
 public:
  virtual ~TKVExperimentFlag() = default;
  /// Whether a value set on the device stands in for the servers' one.
  virtual bool hasOverride() const = 0;
};

class TKVBoolExperimentFlag : public virtual TKVExperimentFlag {
 public:
  virtual bool isEnabled() const = 0;
};

class TKVIntExperimentFlag : public virtual TKVExperimentFlag {
 public:
  virtual int32_t flagValue() const = 0;
};

/// A switch or number that the servers set. It is read afresh at every question.
class TKVBlockExperimentFlag final : public TKVBoolExperimentFlag, public TKVIntExperimentFlag {
 public:
  explicit TKVBlockExperimentFlag(std::function<int32_t()> block) : block_(std::move(block)) {}

  bool isEnabled() const override { return block_() != 0; }
  int32_t flagValue() const override { return block_(); }
  bool hasOverride() const override { return false; }

 private:
  std::function<int32_t()> block_;
};

/// The switches of page logging.
class TKVLoggingFlags {
 public:
  /// The session is not kept: each question asks for the parameters of a session of its own.
  explicit TKVLoggingFlags(const TKVMapSessionID& /*sessionID*/ = nullptr) {}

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

// How the flags are described to the registry: made once for each map session, from the session of tag 0.
extern const TKVx_QNVAPI QNVGenerated_TKVLoggingFlags_API;
extern const TKVx_QNVImplementation QNVGenerated_TKVLoggingFlags_TKVLoggingFlags;
std::shared_ptr<void> QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_ImplementationFactory(TKVx_QNVScopeTagSet tags);
std::shared_ptr<void> QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID& sessionID);
const TKVx_QNVImplementation* QNVGenerated_TKVLoggingFlags_TKVLoggingFlags_Identifier();
const std::type_info& QNVGenerated_TKVLoggingFlags_API_Protocol();
/// Hands the binding to the shared registry once.
void TKVRegisterLoggingFlagsService();

/// Null without a session, which is reported as the caller's fault.
std::shared_ptr<TKVLoggingFlags> InjectTKVLoggingFlags(const TKVMapSessionID& session);

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"
#include "util/signal.h"

/// The kinds of message the library reports about itself; a host may observe each kind apart.
enum class TKVDiagnosticKind {
  kLog,
  kDeveloperMessage,  ///< Advice to the developer of the host.
  kInternalError,     ///< Something that should not happen, but from which the library recovers.
};

/// Calls `observer`, on the reporting thread, for every message of one kind.
Observation TKVObserveDiagnostics(TKVDiagnosticKind kind, std::function<void(const std::string&)> observer);

// Each writes to the log and tells the observers. Any thread may call them.
void TKVLogInternal(std::string_view message);
void TKVLogDeveloperMessageImpl(std::string_view message);
void TKVReportErrorInternal(std::string_view message);

/// The domain of a class's own errors, which ends in its name.
std::string TKVClassErrorDomain(std::string_view className);
foundation::Error TKVMakeClassError(std::string_view className, int64_t code,
                                    std::map<std::string, std::string> userInfo = {});

/// Whether the request failed because the network could not be reached, rather than because of the server.
bool TKVIsOfflineError(const foundation::Error& error);

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.h"

/// The host's own names for the jobs that a trip serves.
using TransactionIDs = std::vector<std::string>;

/// The ids, if they are at most 100 of 1 to 64 characters each. Without a place for the error, an id of the wrong
/// length is skipped rather than refused.
std::optional<TransactionIDs> TKVNavigationVerifyTransactionIDs(const TransactionIDs& ids, bool allowEmpty,
                                                                std::string_view errorDomain,
                                                                std::optional<foundation::Error>* error);

#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TKVx_PRWLoggingParams;

/// Names the element of the user interface that caused a request: under `ved` if there is one, else by `typeID` if that
/// is valid, else as a click. Without a valid `veType` only the two ids are written.
void TKVSetLoggingParams(TKVx_PRWLoggingParams& params, const std::optional<std::string>& ei,
                         const std::optional<std::string>& ved, int32_t veType, int32_t typeID);

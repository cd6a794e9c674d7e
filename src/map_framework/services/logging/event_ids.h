#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map_framework/messages/reporting.pb.h"

/// A server's event id is URL-safe Base64. A client's is the latest of those, a colon and a number.
bool TKVIsServerGeneratedEventID(std::string_view eventID);
TKVx_LOGClientEventIdMessage TKVDecodeClientEventIdMessage(std::string_view clientEventID);

std::string TKVEncodeVED(const TKVx_LOGClickTrackingCGI& element);
/// Whether two veds name elements of one event.
bool TKVAreEncodedEventIDsNonEmptyAndEqual(const std::string& ved, const std::string& otherVed);

/// Says in a request which element led to it. Empty strings stand for none.
void TKVSetLoggingParams(TKVx_PRWLoggingParams& params, const std::string& ei, const std::string& ved, int32_t veType,
                         int32_t typeID);

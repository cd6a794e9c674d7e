#pragma once

#include <string>
#include <string_view>

#include "map_framework/messages/visual_elements.pb.h"

/// A server's event id is URL-safe Base64. A client's is the latest of those, a colon and a number.
bool TKVIsServerGeneratedEventID(std::string_view eventID);
TKVx_LOGClientEventIdMessage TKVDecodeClientEventIdMessage(std::string_view clientEventID);

std::string TKVEncodeVED(const TKVx_LOGClickTrackingCGI& element);
/// Whether two veds name elements of one event.
bool TKVAreEncodedEventIDsNonEmptyAndEqual(const std::string& ved, const std::string& otherVed);

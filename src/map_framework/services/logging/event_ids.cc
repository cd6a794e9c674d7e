#include "map_framework/services/logging/event_ids.h"

#include <algorithm>

#include <absl/strings/ascii.h>
#include <absl/strings/escaping.h>
#include <absl/strings/numbers.h>

#include "util/string_view.h"

namespace {

std::string SerializedEventIDOf(const std::string& ved) {
  std::string bytes;
  TKVx_LOGClickTrackingCGI element;
  return absl::WebSafeBase64Unescape(ved, &bytes) && element.ParseFromString(bytes)
             ? element.ve_event_id().SerializeAsString()
             : "";
}

}  // namespace

bool TKVIsServerGeneratedEventID(std::string_view eventID) {
  return !eventID.empty() &&
         std::ranges::all_of(eventID, [](char c) { return absl::ascii_isalnum(c) || c == '-' || c == '_'; });
}

TKVx_LOGClientEventIdMessage TKVDecodeClientEventIdMessage(std::string_view clientEventID) {
  TKVx_LOGClientEventIdMessage message;
  const size_t colon = clientEventID.rfind(':');
  message.set_server_event_id(std::string(clientEventID.substr(0, colon)));
  if (uint32_t counter;
      colon != clientEventID.npos && absl::SimpleAtoi(util::ToAbsl(clientEventID.substr(colon + 1)), &counter)) {
    message.set_client_counter(counter);
  }
  return message;
}

std::string TKVEncodeVED(const TKVx_LOGClickTrackingCGI& element) {
  return absl::WebSafeBase64Escape(element.SerializeAsString());
}

bool TKVAreEncodedEventIDsNonEmptyAndEqual(const std::string& ved, const std::string& otherVed) {
  const std::string eventID = SerializedEventIDOf(ved);
  return !eventID.empty() && eventID == SerializedEventIDOf(otherVed);
}

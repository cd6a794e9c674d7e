#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/message_lite.h>

#include "offline_store/status.h"

namespace pathfinder {
class RoutileNote;
}

/// The elements that a cell stores as messages, each preceded by its size: lane data, segment experiments, beacons,
/// addenda and small data. Decoders read from the front of `bytes`.
namespace maps_prw_offline::routing::proto_encoding {

/// Appends to `out`.
void Encode(const google::protobuf::MessageLite& message, std::string* out);
/// Steps over the message even when it does not parse; `message` then holds what did.
Status Decode(std::string_view& bytes, google::protobuf::MessageLite* message);
/// Nothing when the message is cut short.
std::optional<size_t> GetEncodedSize(std::string_view bytes);

/// A layer of `count` messages. Those that are missing or damaged are left as far as they parsed.
template <typename Message>
std::optional<std::vector<Message>> DecodeLayer(std::string_view bytes, int count) {
  constexpr int kMaxCount = 1 << 20;  // As many as an arc can tell apart.
  if (count < 0 || count > kMaxCount) return std::nullopt;
  std::vector<Message> messages(bytes.empty() ? 0 : count);
  for (Message& message : messages) {
    if (!bytes.empty()) Decode(bytes, &message).LogIfError();
  }
  return messages;
}

}  // namespace maps_prw_offline::routing::proto_encoding

/// A note is its type in one byte, so that a reader can pass it over unparsed, followed by the rest as a message.
namespace maps_prw_offline::routing::routile_note_encoding {

/// Replaces `out`. Fails for a type outside 0 to 127.
Status Encode(const pathfinder::RoutileNote& note, std::string* out);
Status Decode(std::string_view bytes, pathfinder::RoutileNote* note);
std::optional<size_t> GetEncodedSize(std::string_view bytes);

}  // namespace maps_prw_offline::routing::routile_note_encoding

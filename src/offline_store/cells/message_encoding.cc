#include "offline_store/cells/message_encoding.h"

#include <cstdint>

#include "maps/pathfinder/offline/client/prefix_varint.h"
#include "proto/tiles/routile_notes.pb.h"

namespace maps_prw_offline::routing {
namespace {

std::optional<std::string_view> TakeSizePrefixed(std::string_view& bytes) {
  const std::optional<uint32_t> size = TKVx_PrefixVarint::Parse32(bytes);
  const std::string_view payload = bytes.substr(0, size.value_or(bytes.size()));
  bytes.remove_prefix(payload.size());
  if (size != payload.size()) return std::nullopt;
  return payload;
}

}  // namespace

void proto_encoding::Encode(const google::protobuf::MessageLite& message, std::string* out) {
  TKVx_PrefixVarint::Append32(message.ByteSizeLong(), out);
  message.AppendPartialToString(out);
}

Status proto_encoding::Decode(std::string_view& bytes, google::protobuf::MessageLite* message) {
  const std::optional<std::string_view> payload = TakeSizePrefixed(bytes);
  return payload && message->ParseFromArray(payload->data(), static_cast<int>(payload->size())) ? Status()
                                                                                                : StoreError();
}

std::optional<size_t> proto_encoding::GetEncodedSize(std::string_view bytes) {
  std::string_view rest = bytes;
  if (!TakeSizePrefixed(rest)) return std::nullopt;
  return bytes.size() - rest.size();
}

Status routile_note_encoding::Encode(const pathfinder::RoutileNote& note, std::string* out) {
  if (note.type() < 0 || int{note.type()} > INT8_MAX) return StoreError();
  pathfinder::RoutileNote untyped = note;
  untyped.clear_type();
  out->assign(1, static_cast<char>(note.type()));
  proto_encoding::Encode(untyped, out);
  return {};
}

Status routile_note_encoding::Decode(std::string_view bytes, pathfinder::RoutileNote* note) {
  if (bytes.empty()) return StoreError();
  const int type = static_cast<int8_t>(bytes.front());
  if (!pathfinder::RoutileNote::Type_IsValid(type)) return StoreError();
  bytes.remove_prefix(1);
  OFFLINE_RETURN_IF_ERROR(proto_encoding::Decode(bytes, note));
  note->set_type(static_cast<pathfinder::RoutileNote::Type>(type));
  return {};
}

std::optional<size_t> routile_note_encoding::GetEncodedSize(std::string_view bytes) {
  const std::optional<size_t> size = bytes.empty() ? std::nullopt : proto_encoding::GetEncodedSize(bytes.substr(1));
  return size ? std::optional(1 + *size) : std::nullopt;
}

}  // namespace maps_prw_offline::routing

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The model holds the server's messages by pointer, so that its headers need only their names.

namespace foundation {
class Archive;
class ArchiveAccess;
}  // namespace foundation

namespace google::protobuf {
template <typename Element>
class RepeatedPtrField;
}

template <typename Message>
using MessagePtr = std::shared_ptr<const Message>;

template <typename Message>
using RepeatedMessages = google::protobuf::RepeatedPtrField<Message>;

template <typename Message>
MessagePtr<Message> ShareMessage(Message message) {
  return std::make_shared<const Message>(std::move(message));
}

template <typename Message>
std::vector<MessagePtr<Message>> ShareMessages(const RepeatedMessages<Message>& messages) {
  std::vector<MessagePtr<Message>> shared;
  for (const Message& message : messages) shared.push_back(ShareMessage(message));
  return shared;
}

/// A field of a message, or nothing when the message lacks it.
template <typename T>
std::optional<T> FieldIfPresent(bool present, const T& value) {
  return present ? std::optional<T>(value) : std::nullopt;
}

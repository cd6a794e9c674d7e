#pragma once

#include <functional>
#include <vector>

#include <google/protobuf/message.h>

/// Whether two messages are of one type and hold the same fields with the same values.
bool TKVMessagesAreEqual(const google::protobuf::Message& a, const google::protobuf::Message& b);

/// Calls `visit` for every message of the given type below `message`, depth first and in field order.
void TKVVisitSubmessages(const google::protobuf::Message& message, const google::protobuf::Descriptor* type,
                         const std::function<void(const google::protobuf::Message&)>& visit);

/// Every `T` anywhere below `message`, which must outlive the result.
template <typename T>
std::vector<const T*> TKVSubmessagesFromMessage(const google::protobuf::Message& message) {
  std::vector<const T*> found;
  TKVVisitSubmessages(message, T::descriptor(), [&found](const google::protobuf::Message& submessage) {
    found.push_back(static_cast<const T*>(&submessage));
  });
  return found;
}

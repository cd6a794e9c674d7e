#include "map_framework/messages/message_util.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

bool TKVMessagesAreEqual(const Message& a, const Message& b) {
  return a.GetDescriptor() == b.GetDescriptor() && google::protobuf::util::MessageDifferencer::Equals(a, b);
}

void TKVVisitSubmessages(const Message& message, const Descriptor* type,
                         const std::function<void(const Message&)>& visit) {
  const auto descend = [&](const Message& child) {
    if (child.GetDescriptor() == type) visit(child);
    TKVVisitSubmessages(child, type, visit);
  };
  const google::protobuf::Reflection& reflection = *message.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  reflection.ListFields(message, &fields);
  for (const FieldDescriptor* field : fields) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (!field->is_repeated()) {
      descend(reflection.GetMessage(message, field));
      continue;
    }
    for (int i = 0; i < reflection.FieldSize(message, field); ++i) {
      descend(reflection.GetRepeatedMessage(message, field, i));
    }
  }
}

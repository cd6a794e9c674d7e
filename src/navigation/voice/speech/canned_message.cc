#include "navigation/voice/speech/canned_message.h"

#include <algorithm>

#include "platform/foundation/archive.h"

namespace {

using Message = TKVx_CannedSpokenMessage;

}  // namespace

std::string_view CannedPredefinitionName(CannedPredefinitionType type) {
  static constexpr std::string_view kNames[] = {"THEN",
                                                "GPS_LOST",
                                                "DATA_LOST",
                                                "NAVIGATION_RESUMED",
                                                "PLEASE_DESCRIBE_PROBLEM",
                                                "ARRIVED",
                                                "WILL_ARRIVE",
                                                "DESTINATION_ON_LEFT",
                                                "DESTINATION_ON_RIGHT",
                                                "DESTINATION_WILL_BE_ON_LEFT",
                                                "DESTINATION_WILL_BE_ON_RIGHT",
                                                "GENERIC_CONTINUE"};
  const auto index = static_cast<size_t>(type);
  return index < std::size(kNames) ? kNames[index] : std::string_view();
}

Message::Ptr Message::stepMessageForId(int32_t id) {
  return id < 0 ? nullptr : std::make_shared<TKVx_CannedSpokenStepMessage>(id);
}

Message::Ptr Message::cannedMessageForId(int32_t id) {
  return id < 0 ? nullptr : std::make_shared<TKVx_CannedSpokenCannedMessage>(id);
}

Message::Ptr Message::predefinedMessageOfType(CannedPredefinitionType type) {
  return std::make_shared<TKVx_CannedSpokenPredefinedMessage>(type);
}

Message::Ptr Message::distanceMessageForMeters(int32_t meters, XEJDistanceUnit units) {
  return std::make_shared<TKVx_CannedSpokenDistanceMessage>(meters, units);
}

Message::Ptr Message::messageFromMessageArray(std::vector<Ptr> messages) {
  return std::make_shared<TKVx_CannedSpokenCompositeMessage>(std::move(messages));
}

Message::Ptr Message::messageFromMessages(std::initializer_list<Ptr> messages) {
  return messageFromMessageArray({messages.begin(), std::ranges::find(messages, Ptr())});
}

Message::Ptr Message::optionalMessageFromMessages(std::initializer_list<Ptr> messages) {
  return std::make_shared<TKVx_CannedSpokenOptionalMessage>(
      std::static_pointer_cast<const TKVx_CannedSpokenCompositeMessage>(messageFromMessages(messages)));
}

Message::Ptr TKVx_CannedSpokenOptionalMessage::optionalMessageFromMessage(
    std::shared_ptr<const TKVx_CannedSpokenCompositeMessage> message) {
  return std::make_shared<TKVx_CannedSpokenOptionalMessage>(std::move(message));
}

TKVx_CannedSpokenDistanceMessage::TKVx_CannedSpokenDistanceMessage(int32_t meters, XEJDistanceUnit units)
    : meters(meters), units(TKVx_XEJConcreteDistanceUnitFromUnit(units)) {}

void Message::registerArchiveClasses() {
  using foundation::RegisterArchiveClass;
  RegisterArchiveClass<TKVx_CannedSpokenPredefinedMessage, Message>("TKVx_CannedSpokenPredefinedMessage");
  RegisterArchiveClass<TKVx_CannedSpokenStepMessage, Message>("TKVx_CannedSpokenStepMessage");
  RegisterArchiveClass<TKVx_CannedSpokenDistanceMessage, Message>("TKVx_CannedSpokenDistanceMessage");
  RegisterArchiveClass<TKVx_CannedSpokenCompositeMessage, Message>("TKVx_CannedSpokenCompositeMessage");
  RegisterArchiveClass<TKVx_CannedSpokenOptionalMessage, Message>("TKVx_CannedSpokenOptionalMessage");
  RegisterArchiveClass<TKVx_CannedSpokenCannedMessage, Message>("TKVx_CannedSpokenCannedMessage");
}

void TKVx_CannedSpokenPredefinedMessage::fields(foundation::Archive& archive) {
  archive("predefinitionType", predefinitionType);
}
void TKVx_CannedSpokenStepMessage::fields(foundation::Archive& archive) { archive("manueverID", manueverID); }
void TKVx_CannedSpokenCompositeMessage::fields(foundation::Archive& archive) { archive("messages", messages); }
void TKVx_CannedSpokenOptionalMessage::fields(foundation::Archive& archive) {
  archive("optionalMessage", optionalMessage);
}
void TKVx_CannedSpokenCannedMessage::fields(foundation::Archive& archive) {
  archive("cannedMessageId", cannedMessageId);
}

void TKVx_CannedSpokenDistanceMessage::fields(foundation::Archive& archive) {
  archive("meters", meters);
  archive("units", units);
}

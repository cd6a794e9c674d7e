#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "kits/style/travel/distance_unit.h"

namespace foundation {
class Archive;
}

/// The fixed phrases a voice bundle records once, apart from any route.
enum class CannedPredefinitionType : int32_t {
  kThen = 0,
  kGPSLost,
  kDataLost,
  kNavigationResumed,
  kPleaseDescribeProblem,
  kArrived,
  kWillArrive,
  kDestinationOnLeft,
  kDestinationOnRight,
  kDestinationWillBeOnLeft,
  kDestinationWillBeOnRight,
  kGenericContinue,
};

/// The id under which a voice bundle lists the clip. Empty for an unknown type.
std::string_view CannedPredefinitionName(CannedPredefinitionType type);

/// A tree that says which recorded clips voice an utterance, in which order, and which may be left out.
class TKVx_CannedSpokenMessage {
 public:
  using Ptr = std::shared_ptr<const TKVx_CannedSpokenMessage>;
  enum class Type { kPredefined = 1, kStep, kDistance, kOptional, kComposite, kCanned };

  virtual ~TKVx_CannedSpokenMessage() = default;
  virtual Type type() const = 0;

  /// This message as one of the kinds below, or null.
  template <typename Kind>
  const Kind* as() const {
    return type() == Kind::kType ? static_cast<const Kind*>(this) : nullptr;
  }

  // These two give null for a negative id.
  static Ptr stepMessageForId(int32_t id);
  static Ptr cannedMessageForId(int32_t id);
  static Ptr predefinedMessageOfType(CannedPredefinitionType type);
  static Ptr distanceMessageForMeters(int32_t meters, XEJDistanceUnit units);
  static Ptr messageFromMessageArray(std::vector<Ptr> messages);
  // In these two the list ends at its first null.
  static Ptr messageFromMessages(std::initializer_list<Ptr> messages);
  static Ptr optionalMessageFromMessages(std::initializer_list<Ptr> messages);

  /// Call before archiving or unarchiving a tree.
  static void registerArchiveClasses();
};

/// Gives each kind of clip its kind code; archives name the class instead.
template <TKVx_CannedSpokenMessage::Type kKind>
struct CannedMessageOfKind : TKVx_CannedSpokenMessage {
  static constexpr Type kType = kKind;
  Type type() const final { return kKind; }
};

/// The clip of a fixed phrase.
struct TKVx_CannedSpokenPredefinedMessage : CannedMessageOfKind<TKVx_CannedSpokenMessage::Type::kPredefined> {
  TKVx_CannedSpokenPredefinedMessage() = default;
  explicit TKVx_CannedSpokenPredefinedMessage(CannedPredefinitionType type) : predefinitionType(type) {}

  CannedPredefinitionType predefinitionType = CannedPredefinitionType::kThen;
  void fields(foundation::Archive& archive);
};

/// The clip of a maneuver's instruction.
struct TKVx_CannedSpokenStepMessage : CannedMessageOfKind<TKVx_CannedSpokenMessage::Type::kStep> {
  TKVx_CannedSpokenStepMessage() = default;
  explicit TKVx_CannedSpokenStepMessage(int32_t manueverID) : manueverID(manueverID) {}

  int32_t manueverID = 0;
  void fields(foundation::Archive& archive);
};

/// The clip of a distance, in metres, spoken in the given unit system.
struct TKVx_CannedSpokenDistanceMessage : CannedMessageOfKind<TKVx_CannedSpokenMessage::Type::kDistance> {
  TKVx_CannedSpokenDistanceMessage() = default;
  /// Units taken from the locale are resolved now.
  TKVx_CannedSpokenDistanceMessage(int32_t meters, XEJDistanceUnit units);

  int32_t meters = 0;
  XEJDistanceUnit units = XEJDistanceUnit::kMetric;  ///< Never automatic.
  void fields(foundation::Archive& archive);
};

/// Parts spoken in order.
struct TKVx_CannedSpokenCompositeMessage : CannedMessageOfKind<TKVx_CannedSpokenMessage::Type::kComposite> {
  /// Without parts.
  TKVx_CannedSpokenCompositeMessage() = default;
  explicit TKVx_CannedSpokenCompositeMessage(std::vector<Ptr> messageArray) : messages(std::move(messageArray)) {}

  std::vector<Ptr> messages;
  void fields(foundation::Archive& archive);
};

/// A part that may be dropped.
struct TKVx_CannedSpokenOptionalMessage : CannedMessageOfKind<TKVx_CannedSpokenMessage::Type::kOptional> {
  /// Wraps the given composite, which may then be left out as a whole.
  static Ptr optionalMessageFromMessage(std::shared_ptr<const TKVx_CannedSpokenCompositeMessage> message);

  TKVx_CannedSpokenOptionalMessage() = default;
  explicit TKVx_CannedSpokenOptionalMessage(std::shared_ptr<const TKVx_CannedSpokenCompositeMessage> message)
      : optionalMessage(std::move(message)) {}

  Ptr optionalMessage;
  void fields(foundation::Archive& archive);
};

/// A clip that the directions response names.
struct TKVx_CannedSpokenCannedMessage : CannedMessageOfKind<TKVx_CannedSpokenMessage::Type::kCanned> {
  TKVx_CannedSpokenCannedMessage() = default;
  explicit TKVx_CannedSpokenCannedMessage(int32_t cannedMessageId) : cannedMessageId(cannedMessageId) {}

  int32_t cannedMessageId = 0;
  void fields(foundation::Archive& archive);
};

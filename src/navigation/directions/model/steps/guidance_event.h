#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/directions/model/messages.h"

class TKVDStep;
class TKVx_QELVDGuidanceEventProto;
class TKVx_QELVDGuidanceEventProto_GuidanceWithDistance;
class TKVx_QELVDSpokenText;

/// When an announcement is made, in relation to its maneuver.
enum class TKVDGuidanceEventType : int32_t {
  kPrepare = 0,  ///< Well ahead of the maneuver.
  kAct = 1,      ///< At the maneuver.
  kSuccess = 2,  ///< Just after the maneuver before it.
  kNote = 3,     ///< Reads out a notice.
};

/// What a guidance event is made from.
struct TKVDGuidanceEventValues {
  TKVDGuidanceEventType eventType = TKVDGuidanceEventType::kPrepare;
  /// Counts the events of a path.
  int32_t guidanceIndex = 0;
  /// Where the event stops being relevant, in metres from the maneuver: negative is before it.
  double relevanceRangeEnd = 0;
  /// How long before that, in time and in metres, it becomes relevant.
  double minRelevanceSeconds = 0;
  double minRelevanceDistance = 0;
  /// The next step follows so soon that it is announced too.
  bool isNextStepRelevant = false;
  std::vector<MessagePtr<TKVx_QELVDGuidanceEventProto_GuidanceWithDistance>> guidanceWithDistanceArray = {};
  std::optional<std::string> spokenText = {};
  /// Replaces the step's text.
  std::optional<std::string> overrideText = {};
  /// The recorded clip for the event, or -1.
  int32_t cannedMessageID = -1;
  /// Which of the step's notices is read out, or -1.
  int32_t noteIndex = -1;
};

/// One planned announcement of a step. Events are told apart by identity, so the pointer serves as a key.
class TKVDGuidanceEvent : public TKVDGuidanceEventValues {
 public:
  using Ptr = std::shared_ptr<const TKVDGuidanceEvent>;

  explicit TKVDGuidanceEvent(TKVDGuidanceEventValues values = {}) : TKVDGuidanceEventValues(std::move(values)) {}
  static Ptr create(TKVDGuidanceEventValues values) { return std::make_shared<TKVDGuidanceEvent>(std::move(values)); }
  static Ptr guidanceEventWithFerrowProto(const TKVx_QELVDGuidanceEventProto& message, int32_t guidanceIndex,
                                          std::optional<std::string> spokenText);

  /// Another event with the same values and step.
  Ptr copy() const { return std::make_shared<TKVDGuidanceEvent>(*this); }

  /// Null once the step is gone: hold the step or its trip along with the event.
  std::shared_ptr<const TKVDStep> step() const { return step_.lock(); }
  void setStep(const std::shared_ptr<const TKVDStep>& step) const { step_ = step; }

  /// The next step's act event when that step is announced too, else null.
  Ptr nextStepActEvent() const;

  std::optional<std::string> noticeText() const;
  bool hasOverrideOrNoticeText() const { return overrideText || noteIndex >= 0; }
  std::optional<std::string> overrideOrNoticeText() const { return overrideText ? overrideText : noticeText(); }
  std::string noticeOrStepText() const;

  /// The wording for the distance left to the step, or null. It lives as long as the event.
  const TKVx_QELVDSpokenText* guidanceSpokenTextForDistanceMeters(int64_t meters) const;

  std::string eventTypeAsString() const;
  std::string stringValue() const;
  std::string description() const;
  void fields(foundation::Archive& archive);

 private:
  std::string stepText() const;

  mutable std::weak_ptr<const TKVDStep> step_;
};

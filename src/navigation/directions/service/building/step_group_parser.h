#pragma once

#include <cstddef>
#include <cstdint>

#include "map_framework/messages/trip.pb.h"

/// Where a walk stands among the step groups. The neighbours are null at the ends.
struct TKVx_StepGroupState {
  bool last = false;
  size_t index = 0;
  const TKVx_QELVDStepGroup* currentProto = nullptr;
  const TKVx_QELVDStepGroup* previousProto = nullptr;
  const TKVx_QELVDStepGroup* nextProto = nullptr;
};

/// Where a walk stands among the steps.
struct TKVx_StepState {
  bool lastInStepGroup = false;
  bool lastInRoute = false;
  /// For the delegate to count guidance events with.
  int32_t guidanceIndex = 0;
  size_t indexInStepGroup = 0;
  size_t indexInRoute = 0;
  const TKVx_QELVDStep* currentProto = nullptr;
  /// It may belong to an earlier group.
  const TKVx_QELVDStep* previousProto = nullptr;
};

/// Follows a parse as it goes: each group begun and ended, and each step found within it.
class TKVx_StepGroupParserDelegate {
 public:
  virtual ~TKVx_StepGroupParserDelegate() = default;
  virtual void stepGroupParserWillBeginParsing() {}
  virtual void stepGroupParserWillBeginStepGroup(const TKVx_StepGroupState&) {}
  virtual void stepGroupParserDidFindStep(TKVx_StepState&) {}
  virtual void stepGroupParserDidEndStepGroup(const TKVx_StepGroupState&) {}
  virtual void stepGroupParserDidEndParsing() {}
};

/// Reports the step groups of a path, and their steps, in order. The messages must outlive it.
class TKVx_StepGroupParser {
 public:
  using Groups = google::protobuf::RepeatedPtrField<TKVx_QELVDStepGroup>;

  explicit TKVx_StepGroupParser(const Groups& groups) : groups_(groups) {}

  void parse(TKVx_StepGroupParserDelegate& delegate) const;

 private:
  const Groups& groups_;
};

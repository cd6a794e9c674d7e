#include "navigation/directions/service/building/step_group_parser.h"

#include <utility>

void TKVx_StepGroupParser::parse(TKVx_StepGroupParserDelegate& delegate) const {
  TKVx_StepGroupState group;
  TKVx_StepState step;
  delegate.stepGroupParserWillBeginParsing();
  for (int g = 0; g < groups_.size(); ++g, ++group.index) {
    group.last = g + 1 == groups_.size();
    group.previousProto = std::exchange(group.currentProto, &groups_[g]);
    group.nextProto = group.last ? nullptr : &groups_[g + 1];
    delegate.stepGroupParserWillBeginStepGroup(group);

    const auto& steps = groups_[g].step();
    for (int s = 0; s < steps.size(); ++s, ++step.indexInRoute) {
      step.indexInStepGroup = s;
      step.lastInStepGroup = s + 1 == steps.size();
      step.lastInRoute = group.last && step.lastInStepGroup;
      step.previousProto = std::exchange(step.currentProto, &steps[s]);
      delegate.stepGroupParserDidFindStep(step);
    }
    delegate.stepGroupParserDidEndStepGroup(group);
  }
  delegate.stepGroupParserDidEndParsing();
}

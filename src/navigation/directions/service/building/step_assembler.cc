#include "navigation/directions/service/building/step_assembler.h"

#include <algorithm>
#include <span>

#include "map_framework/geometry/polyline2d.h"
#include "navigation/directions/model/message_accessors.h"

namespace {

/// The offset comes from the server, and is kept within the line.
TKVDStepPlacement PlaceOnLine(int32_t vertexOffset, const TKVPolyline2D* polyline) {
  const int lastVertex = polyline ? polyline->numberOfVertices() - 1 : -1;
  if (lastVertex < 0) return {.pointIndex = std::max(vertexOffset, 0), .coordinate = {0, 0}};
  const int vertex = std::clamp(vertexOffset, 0, lastVertex);
  TKVDStepPlacement placement = {.pointIndex = vertex, .coordinate = polyline->coordinateAtIndex(vertex)};
  if (lastVertex > 0) {
    placement.incomingBearing = polyline->bearingForSegment(std::max(vertex - 1, 0));
    placement.outgoingBearing = polyline->bearingForSegment(std::min(vertex, lastVertex - 1));
  }
  return placement;
}

class StepAssembler : public TKVx_StepGroupParserDelegate {
 public:
  StepAssembler(const TKVPolyline2D* polyline, XEJDistanceUnit units, const TKVx_IconDictionary* icons)
      : polyline_(polyline), units_(units), icons_(icons) {}

  TKVDStepsAndStepGroups take() { return {std::move(steps_), std::move(groups_)}; }

  void stepGroupParserWillBeginStepGroup(const TKVx_StepGroupState&) override { firstStepOfGroup_ = steps_.size(); }

  void stepGroupParserDidFindStep(TKVx_StepState& state) override {
    TKVDStep::Ptr step = TKVDStep::createWithStepProto(*state.currentProto, state.guidanceIndex, placementOf(state));
    state.guidanceIndex += static_cast<int32_t>(step->guidanceEvents.size());
    if (!steps_.empty()) {
      steps_.back()->setNextStep(step);
      step->setPrevStep(steps_.back());
    }
    steps_.push_back(std::move(step));
  }

  void stepGroupParserDidEndStepGroup(const TKVx_StepGroupState& state) override {
    TKVDStepGroup::Ptr group = TKVDStepGroup::createWithProto(*state.currentProto, state.index, units_, icons_);
    const auto members = std::span(steps_).subspan(firstStepOfGroup_);
    for (const TKVDStep::Ptr& step : members) step->setParentStepGroup(group);
    if (!members.empty()) {
      group->setFirstStep(members.front());
      group->setLastStep(members.back());
    }
    groups_.push_back(std::move(group));
  }

  void stepGroupParserDidEndParsing() override {
    for (size_t i = 1; i < groups_.size(); ++i) {
      groups_[i - 1]->setNextStepGroup(groups_[i]);
      groups_[i]->setPrevStepGroup(groups_[i - 1]);
    }
  }

 private:
  TKVDStepPlacement placementOf(const TKVx_StepState& state) const {
    TKVDStepPlacement placement = PlaceOnLine(state.currentProto->compact_polyline_vertex_offset(), polyline_);
    placement.stepNumber = static_cast<int32_t>(steps_.size());
    placement.distanceUnits = units_;
    if (state.previousProto) {
      // A message measures the way to the next step, the model the way from the one before.
      const TKVx_QELVDSummary& approach = state.previousProto->summary();
      placement.distanceUnits = tkv_distanceUnitWithDefault(approach, units_);
      placement.distanceFromPrevStepMeters = tkv_distanceMeters(approach);
      placement.timeFromPrevStepSeconds = tkv_durationSeconds(approach);
    }
    return placement;
  }

  const TKVPolyline2D* const polyline_;
  const XEJDistanceUnit units_;
  const TKVx_IconDictionary* const icons_;
  std::vector<TKVDStep::Ptr> steps_;
  std::vector<TKVDStepGroup::Ptr> groups_;
  size_t firstStepOfGroup_ = 0;
};

}  // namespace

TKVDStepsAndStepGroups AssembleSteps(const TKVx_StepGroupParser::Groups& groups, const TKVPolyline2D* polyline,
                                     XEJDistanceUnit routeDistanceUnits, const TKVx_IconDictionary* iconDictionary) {
  StepAssembler assembler(polyline, routeDistanceUnits, iconDictionary);
  TKVx_StepGroupParser(groups).parse(assembler);
  return assembler.take();
}

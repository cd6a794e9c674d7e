#pragma once

#include <vector>

#include "navigation/directions/model/steps/step_group.h"
#include "navigation/directions/service/building/step_group_parser.h"

class TKVPolyline2D;

/// The steps of one path in driving order, and the groups they fall into.
struct TKVDStepsAndStepGroups {
  std::vector<TKVDStep::Ptr> steps;
  std::vector<TKVDStepGroup::Ptr> stepGroups;
};

/// The steps and groups of one path, placed on the route's line and linked to each other. Both pointers may be null.
TKVDStepsAndStepGroups AssembleSteps(const TKVx_StepGroupParser::Groups& groups, const TKVPolyline2D* polyline,
                                     XEJDistanceUnit routeDistanceUnits, const TKVx_IconDictionary* iconDictionary);

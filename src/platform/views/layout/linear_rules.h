#pragma once

#include <vector>

#include "platform/views/layout/constraint.h"

/// Asks that the weighted sum of the variables stand in a relation to a target.
struct LinearRule {
  std::vector<double> weights;
  NSLayoutRelation relation = NSLayoutRelation::kEqual;
  double target = 0;
  UILayoutPriority priority = UILayoutPriorityRequired;
};

/// Values that keep as many rules as they can, higher priorities first. Among rules of one priority that conflict,
/// it gives up those that leave the least error. A variable that no equation settles is 0.
std::vector<double> SolveLinearRules(std::vector<LinearRule> rules, size_t variableCount);

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navigation/directions/model/steps/step.h"
#include "navigation/directions/model/steps/step_group.h"

/// One leg of a trip, from a waypoint to the next. It owns its steps and step groups.
struct TKVDPath {
  using Ptr = std::shared_ptr<const TKVDPath>;

  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  std::vector<TKVDStep::Ptr> steps = {};
  std::vector<TKVDStepGroup::Ptr> stepGroups = {};
  std::string summary = {};
  /// An IANA name; empty when unknown.
  std::string destinationTimeZone = {};
  int32_t distanceMeters = 0;
  int32_t durationFreeFlowSeconds = 0;
  /// 0 when unknown.
  int32_t durationTrafficSeconds = 0;
  TKVDDelayCategory delayCategory = TKVDDelayCategory::kUnrated;
  XEJDistanceUnit recommendedDistanceUnits = XEJDistanceUnit::kAutomatic;
  std::vector<TKVx_DirectionsNotice::Ptr> notices = {};

  static Ptr create(TKVDPath path) { return std::make_shared<TKVDPath>(std::move(path)); }
  /// Shares this path's steps and groups.
  Ptr pathWithDelayCategory(TKVDDelayCategory category) const;

  int32_t durationSeconds() const {
    return durationTrafficSeconds != 0 ? durationTrafficSeconds : durationFreeFlowSeconds;
  }

  // Of the first and the last step; zero without steps.
  int32_t startPointIndex() const { return steps.empty() ? 0 : steps.front()->pointIndex; }
  int32_t endPointIndex() const { return steps.empty() ? 0 : steps.back()->pointIndex; }
  TKVCoordinate fromCoordinate() const { return steps.empty() ? TKVCoordinate() : steps.front()->coordinate; }
  TKVCoordinate toCoordinate() const { return steps.empty() ? TKVCoordinate() : steps.back()->coordinate; }

  void fields(foundation::Archive& archive);
};

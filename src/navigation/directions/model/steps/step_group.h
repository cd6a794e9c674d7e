#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/directions/model/steps/step.h"

class TKVx_IconDictionary;
class TKVx_IconResource;
class TKVx_QELVDStepGroup;
class TKVx_QELVDTrafficData;

/// The headline and totals of a driving or walking step group.
struct TKVx_StepGroupSummary {
  std::string instruction = {};
  std::vector<std::shared_ptr<TKVx_IconResource>> icons = {};
  int32_t durationSeconds = 0;
  std::optional<int32_t> distanceMeters = {};
  XEJDistanceUnit distanceUnit = XEJDistanceUnit::kAutomatic;
  TKVDDelayCategory delayCategory = TKVDDelayCategory::kUnrated;
  RenderableComponents renderables = {};
  MessagePtr<TKVx_QELVDTrafficData> trafficData = {};

  void fields(foundation::Archive& archive);
};

/// What a step group is made from.
struct TKVDStepGroupValues {
  /// Among the groups of its path.
  size_t index = 0;
  XEJTravelMode travelMode = XEJTravelMode::kInvalid;
  std::vector<TKVx_DirectionsNotice::Ptr> notices = {};
  std::optional<TKVx_StepGroupSummary> stepGroupSummary = {};
  foundation::Value::Dictionary extensions = {};
  std::string preferredTransitRouteStartSpecifier = {};
  /// The server's id of the group, for logging.
  std::string ved = {};
};

/// Consecutive steps of a path in one travel mode. Its weak links are set while the path is assembled.
class TKVDStepGroup : public TKVDStepGroupValues {
 public:
  using Ptr = std::shared_ptr<const TKVDStepGroup>;

  explicit TKVDStepGroup(TKVDStepGroupValues values = {}) : TKVDStepGroupValues(std::move(values)) {}
  static Ptr create(TKVDStepGroupValues values) { return std::make_shared<TKVDStepGroup>(std::move(values)); }
  /// `iconDictionary` may be null.
  static Ptr createWithProto(const TKVx_QELVDStepGroup& message, size_t index, XEJDistanceUnit routeDistanceUnit,
                             const TKVx_IconDictionary* iconDictionary);

  Ptr nextStepGroup() const { return nextStepGroup_.lock(); }
  Ptr prevStepGroup() const { return prevStepGroup_.lock(); }
  TKVDStep::Ptr firstStep() const { return firstStep_.lock(); }
  TKVDStep::Ptr lastStep() const { return lastStep_.lock(); }
  void setNextStepGroup(const Ptr& group) const { nextStepGroup_ = group; }
  void setPrevStepGroup(const Ptr& group) const { prevStepGroup_ = group; }
  void setFirstStep(const TKVDStep::Ptr& step) const { firstStep_ = step; }
  void setLastStep(const TKVDStep::Ptr& step) const { lastStep_ = step; }

  // Details of a ride, which the model keeps among the extensions without reading them. Each is a null value if absent.
  foundation::Value transit() const;
  foundation::Value transitVehicleGroup() const;
  foundation::Value dockedBikesharingDetails() const;
  foundation::Value docklessBikesharingDetails() const;
  foundation::Value onlineTaxiDetails() const;
  foundation::Value offlineTaxiDetails() const;

  // Each gives a new group without links. A null value removes the details.
  Ptr stepGroupWithTransit(foundation::Value transit, foundation::Value transitVehicleGroup) const;
  Ptr stepGroupWithDockedBikesharingDetails(foundation::Value details) const;
  Ptr stepGroupWithDocklessBikesharingDetails(foundation::Value details) const;
  Ptr stepGroupWithOnlineTaxiDetails(foundation::Value details) const;
  Ptr stepGroupWithOfflineTaxiDetails(foundation::Value details) const;

  void fields(foundation::Archive& archive);

 private:
  foundation::Value extension(std::string_view key) const;
  Ptr withExtension(const std::string& key, foundation::Value value) const;

  mutable std::weak_ptr<const TKVDStepGroup> nextStepGroup_;
  mutable std::weak_ptr<const TKVDStepGroup> prevStepGroup_;
  mutable std::weak_ptr<const TKVDStep> firstStep_;
  mutable std::weak_ptr<const TKVDStep> lastStep_;
};

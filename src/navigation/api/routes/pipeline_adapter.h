#pragma once

#include <memory>
#include <optional>

#include "navigation/guidance/location_pipeline.h"
#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/pipeline/location_pipeline.h"

/// The location pipeline, as guidance and its neighbours know it.
class PipelineAdapter final : public GuidanceLocationPipeline {
 public:
  explicit PipelineAdapter(std::shared_ptr<TKVx_LocationPipeline> pipeline) : pipeline_(std::move(pipeline)) {}

  TKVDLocation::Ptr lastLocation() const override { return pipeline_->lastLocation(); }
  TKVDLocation::Ptr userLocation() const override { return pipeline_->userLocation(); }
  Observation observeOutput(std::function<void(const TKVDLocation::Ptr&)> callback) override {
    return pipeline_->observeOutput(std::move(callback));
  }
  void setRouteState(const TKVx_RouteState::Ptr& routeState) override { pipeline_->setRouteState(routeState); }
  void clearRouteState() override { pipeline_->clearRouteState(); }
  void didStartNavigation() override { pipeline_->didStartNavigation(); }
  void didEndNavigation() override { pipeline_->didEndNavigation(); }
  void willReroute() override { pipeline_->willReroute(); }

 private:
  const std::shared_ptr<TKVx_LocationPipeline> pipeline_;
};

/// The descriptor manager, as guidance knows it: the start of the route being followed goes to servers as a descriptor.
class DescriptorManagerAdapter final : public GuidanceLocationDescriptorManager {
 public:
  explicit DescriptorManagerAdapter(std::shared_ptr<TKVx_LocationDescriptorManager> manager)
      : manager_(std::move(manager)) {}

  void setDirectionsStartLocation(const TKVDLocation::Ptr& location) override {
    manager_->setDirectionsStartLocationDescriptor(
        location
            ? std::optional(TKVx_LocationDescriptorManager::directionsStartLocationDescriptorForLocation(*location))
            : std::nullopt);
  }

 private:
  const std::shared_ptr<TKVx_LocationDescriptorManager> manager_;
};

#pragma once

#include <memory>

#include "navigation/guidance/location_pipeline.h"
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

#include "navigation/location/pipeline/location_pipeline.h"

#include <utility>

#include "navigation/location/chain/location_descriptor_manager.h"
#include "navigation/location/chain/location_shift_provider.h"
#include "navigation/location/chain/simple_steps.h"
#include "navigation/location/integrators/route_location_integrator.h"
#include "navigation/location/integrators/snaptile_location_integrator.h"
#include "navigation/location/pipeline/road_snapping_location_provider.h"
#include "navigation/location/road_graph/snaptile_graph_provider.h"

namespace {

/// From this speed on, someone whose travel mode is not known is taken to be driving.
constexpr double kDrivingMetersPerSecond = 9;
constexpr char kTransitQueueLabel[] = "com.vorbel.Maps.RouteLocationProvider";

struct CallbackListener final : TKVx_LocationListener {
  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher&) override {
    if (active) callback(location);
  }

  std::function<void(const TKVDLocation::Ptr&)> callback;
  bool active = true;  ///< A round that is under way still holds a listener that has been removed.
};

}  // namespace

std::shared_ptr<TKVx_LocationPipeline> TKVx_LocationPipeline::create(
    std::shared_ptr<TKVTimingClock> clock, std::shared_ptr<TKVDSnaptileGraphProvider> snaptileGraphProvider,
    std::shared_ptr<const TKVCoreClientParameters> clientParameters,
    std::shared_ptr<TKVx_LocationDescriptorManager> locationDescriptorManager,
    std::shared_ptr<TKVx_LocationSource> source, std::shared_ptr<TKVLocationShiftService> locationShiftService,
    XEJTravelMode travelMode) {
  const dispatch::Queue tileQueue = snaptileGraphProvider->workQueue();
  Snapper driving = TKVDRoadSnappingLocationProvider::create(
      TKVDSnaptileLocationIntegrator::create(snaptileGraphProvider, tileQueue, clock, *clientParameters), tileQueue,
      clock);
  Snapper transit =
      TKVDRoadSnappingLocationProvider::create(std::make_shared<TKVDRouteLocationIntegrator>(clock, clientParameters),
                                               dispatch::Queue::serial(kTransitQueueLabel), clock);
  std::shared_ptr<TKVx_LocationPipeline> pipeline(
      new TKVx_LocationPipeline(std::move(snaptileGraphProvider), std::move(driving), std::move(transit),
                                std::move(locationDescriptorManager), std::move(locationShiftService), travelMode));
  pipeline->source_ = std::move(source);
  pipeline->source_->setReceiver(pipeline);
  pipeline->rebuildPipelineWithTravelMode(travelMode);
  return pipeline;
}

TKVx_LocationPipeline::TKVx_LocationPipeline(std::shared_ptr<TKVDSnaptileGraphProvider> snaptileGraphProvider,
                                             Snapper drivingSnapper, Snapper transitSnapper,
                                             std::shared_ptr<TKVx_LocationDescriptorManager> locationDescriptorManager,
                                             std::shared_ptr<TKVLocationShiftService> locationShiftService,
                                             XEJTravelMode travelMode)
    : snaptileGraphProvider_(std::move(snaptileGraphProvider)),
      dispatcher_(std::make_shared<TKVx_LocationDispatcher>()),
      drivingSnapper_(std::move(drivingSnapper)),
      transitSnapper_(std::move(transitSnapper)),
      fixup_(std::make_shared<TKVx_LocationFixupProvider>()),
      shift_(TKVx_LocationShiftProvider::create(std::move(locationShiftService))),
      refinement_(std::make_shared<TKVx_GeoARRefinementLocationProvider>()),
      mostRecentOutput_(std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/true)),
      mostRecentSource_(std::make_shared<TKVx_MostRecentLocationListener>(/*isProvider=*/false)),
      descriptorManager_(std::move(locationDescriptorManager)),
      activeSnapper_(drivingSnapper_),
      explicitTravelMode_(travelMode) {}

std::shared_ptr<TKVx_LocationSource> TKVx_LocationPipeline::source() const {
  const std::lock_guard lock(mutex_);
  return source_;
}

void TKVx_LocationPipeline::setSource(std::shared_ptr<TKVx_LocationSource> source) {
  const std::lock_guard lock(mutex_);
  if (source == source_) return;
  const bool listening = source_->isReceiverListening();
  source_->setReceiverListening(false);
  source_->setReceiver({});
  source_ = std::move(source);
  source_->setReceiver(weak_from_this());
  rebuildPipelineWithTravelMode(explicitTravelMode_);
  source_->setReceiverListening(listening);
}

XEJTravelMode TKVx_LocationPipeline::travelMode() const {
  const std::lock_guard lock(mutex_);
  return explicitTravelMode_;
}

void TKVx_LocationPipeline::setTravelMode(XEJTravelMode mode) {
  const std::lock_guard lock(mutex_);
  explicitTravelMode_ = mode;
  setPipelineTravelMode(mode);
}

void TKVx_LocationPipeline::setPipelineTravelMode(XEJTravelMode mode) {
  if (mode != pipelineTravelMode_) rebuildPipelineWithTravelMode(mode);
}

TKVx_LocationPipeline::Snapper TKVx_LocationPipeline::snapperFor(XEJTravelMode mode) const {
  using enum XEJTravelMode;
  if (mode == kDriving || mode == kTwoWheeler || mode == kTaxiDriver) return drivingSnapper_;
  return mode == kTransit ? transitSnapper_ : nullptr;
}

void TKVx_LocationPipeline::rebuildPipelineWithTravelMode(XEJTravelMode mode) {
  pipelineTravelMode_ = mode;
  dispatcher_->removeAllListeners();
  activeSnapper_->stopRoadSnappingLocationUpdates();
  const Snapper snapper = snapperFor(mode);
  if (snapper) activeSnapper_ = snapper;
  fixup_->setTravelMode(mode);
  shift_->setTravelMode(mode);
  activeSnapper_->setTravelMode(mode);

  auto append = [this, tail = source_->locationProviderID()](const auto& step) mutable {
    dispatcher_->addListener(step, std::exchange(tail, step->locationProviderID()));
  };
  if (snapper) {
    append(shift_);
    append(snapper);
    snapper->startRoadSnappingLocationUpdates();
  } else {
    append(fixup_);
    append(shift_);
    if (mode == XEJTravelMode::kWalking || mode == XEJTravelMode::kInvalid) append(refinement_);
  }
  append(mostRecentOutput_);
  append(descriptorManager_);
  subscribeListeners();
  dispatcher_->addListener(mostRecentSource_, source_->locationProviderID());
}

void TKVx_LocationPipeline::subscribeListeners() {
  for (const auto& listener : outputListeners_.snapshot()) {
    dispatcher_->addListener(listener, descriptorManager_->locationProviderID());
  }
  for (const auto& listener : sourceListeners_.snapshot()) {
    dispatcher_->addListener(listener, source_->locationProviderID());
  }
}

void TKVx_LocationPipeline::addPipelineOutputListener(const std::shared_ptr<TKVx_LocationListener>& listener) {
  addListener(outputListeners_, listener, descriptorManager_->locationProviderID());
}

void TKVx_LocationPipeline::removePipelineOutputListener(const TKVx_LocationListener* listener) {
  removeListener(outputListeners_, listener, descriptorManager_->locationProviderID());
}

void TKVx_LocationPipeline::addPipelineSourceListener(const std::shared_ptr<TKVx_LocationListener>& listener) {
  addListener(sourceListeners_, listener, source()->locationProviderID());
}

void TKVx_LocationPipeline::removePipelineSourceListener(const TKVx_LocationListener* listener) {
  removeListener(sourceListeners_, listener, source()->locationProviderID());
}

Observation TKVx_LocationPipeline::observeOutput(std::function<void(const TKVDLocation::Ptr&)> callback) {
  auto listener = std::make_shared<CallbackListener>();
  listener->callback = std::move(callback);
  Observation observation([weak = weak_from_this(), listener] {
    listener->active = false;
    if (const auto self = weak.lock()) self->removePipelineOutputListener(listener.get());
  });
  addPipelineOutputListener(listener);
  return observation;
}

void TKVx_LocationPipeline::addListener(Listeners& listeners, const std::shared_ptr<TKVx_LocationListener>& listener,
                                        TKVx_LocationProviderID providerID) {
  const auto self = shared_from_this();
  const std::lock_guard lock(mutex_);
  if (listeners.add(listener)) dispatcher_->addListener(listener, providerID);
  updateSourceEnabled();
}

void TKVx_LocationPipeline::removeListener(Listeners& listeners, const TKVx_LocationListener* listener,
                                           TKVx_LocationProviderID providerID) {
  const std::lock_guard lock(mutex_);
  listeners.remove(listener);
  dispatcher_->removeListener(listener, providerID);
  updateSourceEnabled();
}

void TKVx_LocationPipeline::updateSourceEnabled() {
  source_->setReceiverListening(!outputListeners_.empty() || !sourceListeners_.empty());
}

TKVDLocation::Ptr TKVx_LocationPipeline::lastLocation() const { return mostRecentOutput_->mostRecentLocation(); }

TKVDLocation::Ptr TKVx_LocationPipeline::lastSourceLocation() const { return mostRecentSource_->mostRecentLocation(); }

void TKVx_LocationPipeline::setRouteState(const TKVx_RouteState::Ptr& routeState) {
  drivingSnapper_->setRouteState(routeState);
  transitSnapper_->setRouteState(routeState);
}

void TKVx_LocationPipeline::willReroute() { drivingSnapper_->willReroute(); }

void TKVx_LocationPipeline::didStartNavigation() { drivingSnapper_->didStartNavigation(); }

void TKVx_LocationPipeline::didEndNavigation() { drivingSnapper_->didEndNavigation(); }

std::shared_ptr<TKVDRoadSnappingLocationProvider> TKVx_LocationPipeline::roadSnappingLocationProvider() const {
  const std::lock_guard lock(mutex_);
  return activeSnapper_;
}

void TKVx_LocationPipeline::updateLocation(const TKVDLocation::Ptr& location) {
  const auto self = shared_from_this();
  const std::lock_guard lock(mutex_);
  const bool seemsToDrive =
      explicitTravelMode_ == XEJTravelMode::kInvalid && location->speed >= kDrivingMetersPerSecond;
  setPipelineTravelMode(seemsToDrive ? XEJTravelMode::kDriving : explicitTravelMode_);

  TKVDMutableLocation fix = location->mutableCopy();
  fix.rawLocation = location;
  dispatcher_->providerDidUpdateToLocation(*source_, fix.copy());
}

void TKVx_LocationPipeline::receivedUnknownLocation() {
  std::unique_lock lock(mutex_);
  const Listeners ofSource = sourceListeners_;
  const Listeners ofOutput = outputListeners_;
  lock.unlock();
  ofSource.notify(&TKVx_LocationListener::receivedUnknownLocation);
  ofOutput.notify(&TKVx_LocationListener::receivedUnknownLocation);
}

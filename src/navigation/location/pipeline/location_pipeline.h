#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "navigation/directions/model/route_state/route_state.h"
#include "navigation/location/chain/location_dispatcher.h"
#include "util/signal.h"

class TKVCoreClientParameters;
class TKVDRoadSnappingLocationProvider;
class TKVDSnaptileGraphProvider;
class TKVLocationShiftService;
class TKVTimingClock;
class TKVx_GeoARRefinementLocationProvider;
class TKVx_LocationDescriptorManager;
class TKVx_LocationFixupProvider;
class TKVx_LocationShiftProvider;
class TKVx_MostRecentLocationListener;

/// Turns a source's fixes into the locations that the rest of the library follows, through a chain of steps that
/// depends on the travel mode:
///
///     driving, transit:  source -> shift -> snapping                -> most recent -> descriptors -> listeners
///     any other:         source -> fix-up -> shift -> (refinement)  -> most recent -> descriptors -> listeners
///
/// Listeners are held weakly and called on the main thread, and they may call back. The source listens only while the
/// pipeline has a listener. The last locations may be read from any thread.
class TKVx_LocationPipeline final : public TKVx_LocationSourceReceiver,
                                    public std::enable_shared_from_this<TKVx_LocationPipeline> {
 public:
  /// `locationShiftService` may be null.
  static std::shared_ptr<TKVx_LocationPipeline> create(
      std::shared_ptr<TKVTimingClock> clock, std::shared_ptr<TKVDSnaptileGraphProvider> snaptileGraphProvider,
      std::shared_ptr<const TKVCoreClientParameters> clientParameters,
      std::shared_ptr<TKVx_LocationDescriptorManager> locationDescriptorManager,
      std::shared_ptr<TKVx_LocationSource> source, std::shared_ptr<TKVLocationShiftService> locationShiftService,
      XEJTravelMode travelMode);

  std::shared_ptr<TKVx_LocationSource> source() const;
  void setSource(std::shared_ptr<TKVx_LocationSource> source);
  void setUpdatesEnabled(bool enabled) { source()->setReceiverListening(enabled); }
  bool areUpdatesEnabled() const { return source()->isEnabled(); }

  /// With `kInvalid`, each fix is snapped or not according to its speed.
  XEJTravelMode travelMode() const;
  void setTravelMode(XEJTravelMode mode);

  /// A new listener may get the last location at once. A listener may remove itself from its destructor.
  void addPipelineOutputListener(const std::shared_ptr<TKVx_LocationListener>& listener);
  void removePipelineOutputListener(const TKVx_LocationListener* listener);
  /// An output listener in the form of a function.
  Observation observeOutput(std::function<void(const TKVDLocation::Ptr&)> callback);
  /// For the fixes as the source gives them.
  void addPipelineSourceListener(const std::shared_ptr<TKVx_LocationListener>& listener);
  void removePipelineSourceListener(const TKVx_LocationListener* listener);

  TKVDLocation::Ptr lastLocation() const;
  TKVDLocation::Ptr lastSourceLocation() const;
  /// The last location, while the source is available.
  TKVDLocation::Ptr userLocation() const { return source()->isAvailable() ? lastLocation() : nullptr; }

  void setRouteState(const TKVx_RouteState::Ptr& routeState);
  void clearRouteState() { setRouteState(nullptr); }
  void willReroute();
  void didStartNavigation();
  void didEndNavigation();

  /// The one that snaps, or that last did.
  std::shared_ptr<TKVDRoadSnappingLocationProvider> roadSnappingLocationProvider() const;
  const std::shared_ptr<TKVx_LocationDispatcher>& dispatcher() const { return dispatcher_; }
  const std::shared_ptr<TKVx_GeoARRefinementLocationProvider>& geoARRefinementLocationProvider() const {
    return refinement_;
  }
  const std::shared_ptr<TKVDSnaptileGraphProvider>& snaptileGraphProvider() const { return snaptileGraphProvider_; }

  void updateLocation(const TKVDLocation::Ptr& location) override;
  void receivedUnknownLocation() override;

 private:
  using Listeners = ListenerSet<TKVx_LocationListener>;
  using Snapper = std::shared_ptr<TKVDRoadSnappingLocationProvider>;

  TKVx_LocationPipeline(std::shared_ptr<TKVDSnaptileGraphProvider> snaptileGraphProvider, Snapper drivingSnapper,
                        Snapper transitSnapper,
                        std::shared_ptr<TKVx_LocationDescriptorManager> locationDescriptorManager,
                        std::shared_ptr<TKVLocationShiftService> locationShiftService, XEJTravelMode travelMode);

  void setPipelineTravelMode(XEJTravelMode mode);
  void rebuildPipelineWithTravelMode(XEJTravelMode mode);
  /// Null for a mode that is not snapped.
  Snapper snapperFor(XEJTravelMode mode) const;
  void addListener(Listeners& listeners, const std::shared_ptr<TKVx_LocationListener>& listener,
                   TKVx_LocationProviderID providerID);
  void removeListener(Listeners& listeners, const TKVx_LocationListener* listener, TKVx_LocationProviderID providerID);
  void subscribeListeners();
  void updateSourceEnabled();

  const std::shared_ptr<TKVDSnaptileGraphProvider> snaptileGraphProvider_;
  const std::shared_ptr<TKVx_LocationDispatcher> dispatcher_;
  const Snapper drivingSnapper_;
  const Snapper transitSnapper_;
  const std::shared_ptr<TKVx_LocationFixupProvider> fixup_;
  const std::shared_ptr<TKVx_LocationShiftProvider> shift_;
  const std::shared_ptr<TKVx_GeoARRefinementLocationProvider> refinement_;
  const std::shared_ptr<TKVx_MostRecentLocationListener> mostRecentOutput_;
  const std::shared_ptr<TKVx_MostRecentLocationListener> mostRecentSource_;
  const std::shared_ptr<TKVx_LocationDescriptorManager> descriptorManager_;

  /// Guards the rest. Recursive, since a chain that does not snap reaches the listeners with it held.
  mutable std::recursive_mutex mutex_;
  std::shared_ptr<TKVx_LocationSource> source_;
  Snapper activeSnapper_;
  Listeners outputListeners_;
  Listeners sourceListeners_;
  XEJTravelMode explicitTravelMode_;
  XEJTravelMode pipelineTravelMode_ = XEJTravelMode::kInvalid;  ///< The one that the chain is built for.
};

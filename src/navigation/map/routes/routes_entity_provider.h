#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "map_framework/map_view/entities/markup_provider.h"
#include "map_framework/map_view/map.h"
#include "navigation/guidance/navigation_events.h"
#include "navigation/map/callouts/route_callouts.h"
#include "navigation/map/decorations/decoration_presenter.h"
#include "navigation/map/decorations/route_decorations_controller.h"
#include "navigation/map/routes/presentation_provider.h"

class TKVCoreClientParameters;
class TKVx_RoutesEntityProvider;

inline constexpr int kTKVRoutesPassID = 18;

/// Hears which route the user tapped.
class RoutesEntityProviderDelegate {
 public:
  virtual ~RoutesEntityProviderDelegate() = default;
  virtual void routesEntityProviderDidTapRoute(TKVx_RoutesEntityProvider& provider, const TKVDTrip::Ptr& route) = 0;
};

/// Whether two routes are drawn as the same lines, so that one can take over the other's item.
bool RoutesCanShareItemID(const TKVDTrip& a, const TKVDTrip& b);

/// Draws a journey's routes with their callouts, labels and markers, and greys out what has been travelled.
/// Main thread only.
class TKVx_RoutesEntityProvider : public TKVMarkupProvider,
                                  public TKVDRouteDecorationsListener,
                                  public TKVDDecorationPresenterDelegate,
                                  public TKVNavArrivalListener,
                                  public TKVNavProgressionListener,
                                  public TKVNavRouteChangeListener,
                                  public std::enable_shared_from_this<TKVx_RoutesEntityProvider> {
 public:
  /// All but the map may be missing.
  struct Dependencies {
    std::weak_ptr<TKVMapRendering> map = {};
    std::weak_ptr<TKVDCalloutManager> calloutManager = {};
    std::weak_ptr<RoutesEntityProviderDelegate> delegate = {};
    std::shared_ptr<TKVUserEvent3Logger> ue3Logger = {};
    TKVDIncidentCalloutParameters ugcIncidentParametersProto = {};
    std::shared_ptr<const TKVCoreClientParameters> clientParameters = {};
    bool enableCalloutSyncNetworkFix = false;
  };

  /// The caller adds it to the map, and to the guidance manager's listeners.
  static std::shared_ptr<TKVx_RoutesEntityProvider> create(Dependencies dependencies);

  /// A null state clears the routes; one with a route that has no polyline is ignored. Until there is a renderer, the
  /// latest call waits.
  void setRouteState(TKVx_RouteState::Ptr routeState, TKVDLocation::Ptr location, RoutePresentationOptions options,
                     std::weak_ptr<TKVx_RouteCalloutRendererSource> calloutRendererSource);
  /// Presents the routes again, even if nothing has changed.
  void refreshRoutesWithOptions(RoutePresentationOptions options);

  const TKVx_RouteState::Ptr& routeState() const { return routeState_; }
  /// For each route; `kMarkupItemIDNew` for one that is not drawn.
  const std::vector<ItemID>& routeIDs() const { return routeIDs_; }
  const TKVStyleTable::Ptr& globalStyleTable() const { return globalStyleTable_; }
  std::shared_ptr<TKVx_RouteCalloutRendererSource> calloutRendererSource() const {
    return calloutRendererSource_.lock();
  }

  /// Until `liveTripsDidStop`, progress comes from here and not from guidance: metres along the selected path, by trip
  /// id.
  void liveTripsSetConsumedDistances(const std::map<int64_t, double>& metersByTripID);
  /// Shown in place of the selected route's own, for as long as there are some.
  void liveTripsSetManeuverCallouts(std::optional<RouteCallouts::Callouts> callouts);
  void liveTripsDidStop();

  /// Updates the times and distances in the route callouts.
  void refreshRoutesWithLocation(const TKVDLocation::Ptr& location) { callouts_.refreshRoutesWithLocation(location); }
  /// Rebuilds the route, maneuver and traffic-jam callouts, and labels the landmarks and fixtures afresh.
  void refreshRouteCallouts() {
    callouts_.refreshRouteCallouts();
    updateLandmarkFeatures();
    updateRouteFixtureFeatures();
  }
  void showTrafficIncidentCallout(TKVDTrafficIncidentCalloutModel::Ptr model) {
    callouts_.showTrafficIncidentCallout(std::move(model));
  }
  void clearInstantCallout() { callouts_.clearInstantCallout(); }

  void didCreateRenderer(TKVRendererResources& resources,
                         std::shared_ptr<const tkvcore::vector::Camera> behaviorCamera) override;
  void willDestroyRenderer() override;

  void navGuidanceManagerDidChangeRouteWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr& state,
                                                 const TKVNavGuidanceRouteChangeEventMetadata&) override;
  void navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr& state) override;
  void navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&,
                                                      const TKVNavGuidanceState::Ptr&) override {
    guidanceDidEnd();
  }
  void navGuidanceManagerDidCancelRoute(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&) override {
    guidanceDidEnd();
  }

  void routeDecorationsControllerDidResolveDecorations(TKVDRouteDecorationsController&,
                                                       const TKVDResolvedDecorations& decorations) override;
  void decorationPresenterDidGenerateCalloutModels(TKVDDecorationPresenter&, const TKVDTripCalloutModels& models,
                                                   TKVDDecorationModelReason) override;
  void decorationPresenterDidGeneratePolylineModels(TKVDDecorationPresenter&, const TKVDTripPolylineModels& models,
                                                    TKVDDecorationModelReason reason) override;

 private:
  struct RouteChange {
    TKVx_RouteState::Ptr routeState;
    TKVDLocation::Ptr location;
    RoutePresentationOptions options;
    std::weak_ptr<TKVx_RouteCalloutRendererSource> calloutRendererSource;
  };

  /// A route's part in the reveal animation.
  struct Reveal {
    /// 0 for the selected route; alternates count from 1.
    int64_t routeIndex = 0;
    bool restart = false;
  };

  enum class LabelCategory : uint32_t { kLandmarks = 9, kRouteFixtures = 10 };

  explicit TKVx_RoutesEntityProvider(Dependencies dependencies);

  const TKVNRoutePresentationOptions& sharedOptions() const { return options_.sharedRoutePresentationOptions; }
  int64_t routeCount() const { return routeState_ ? routeState_->count() : 0; }
  TKVDTrip::Ptr selectedRoute() const { return routeState_ ? routeState_->selectedRoute() : nullptr; }
  bool isSelected(int64_t index) const { return routeState_ && routeState_->selectedRouteIndex() == index; }

  // The route state.
  void refreshStyleTables();
  void performSetRouteState(RouteChange change, bool forceRefresh);
  /// Hands the previous routes' items and offsets to the new ones. Answers which of these are new.
  std::vector<bool> reassignItems(const TKVx_RouteState::Ptr& previous);
  void updateDecorationPresenter(const TKVx_RouteState::Ptr& previous);
  void updateIndoorTracking();
  /// Drops the callouts that a change makes stale, and tells the rest of it.
  void resetCallouts(bool keepsRouteCallouts);
  void showCallouts();

  // The lines.
  /// The selected route's reveal restarts unless it has kept its item.
  void refreshRoutePresentations(const std::vector<bool>& isNew, bool selectedRevealRestarting);
  std::vector<tkvcore::vector::MarkupPolyline> polylinesForRoute(int64_t index);
  void appendParkingWalks(int64_t index, std::vector<tkvcore::vector::MarkupPolyline>& polylines);
  std::optional<TKVx_RoutePresentation> presentationFromRoute(const TKVDTrip& route, bool isSelected,
                                                              int64_t selectedPathIndex);
  tkvcore::vector::RevealOptions revealOptions(Reveal reveal, bool selectedRevealRestarting) const;
  /// Whether a driving route is drawn in the colours of its traffic.
  bool drawsTraffic(const TKVDTrip& route) const;
  void takeTrafficJams(const TKVx_RoutePresentation& presentation, const TKVDTrip& route);

  // The offsets.
  void updateRouteOffsetsForChevronPosition();
  void updateRouteOffsetsForNavGuidanceState();
  std::optional<double> guidedOffsetOfRoute(const TKVDTrip& route) const;
  void applyOffset(double offset, size_t index);
  void guidanceDidEnd();

  // Labels, markers and taps.
  void updateLabeler();
  void updateLandmarkFeatures();
  void updateRouteFixtureFeatures();
  void setLabels(LabelCategory category, std::vector<TKVPointOfInterest::Ptr> labels);
  void updateRoutePointMarkers();
  void didTapItem(ItemID itemID);

  std::weak_ptr<TKVMapRendering> map_;
  std::weak_ptr<TKVDCalloutManager> calloutManager_;
  std::weak_ptr<RoutesEntityProviderDelegate> delegate_;
  RouteCallouts callouts_;
  TKVx_RoutePresentationProvider presentationProvider_;
  TKVStyleTable::Ptr globalStyleTable_;

  TKVx_RouteState::Ptr routeState_;
  TKVDLocation::Ptr location_;
  RoutePresentationOptions options_;
  std::weak_ptr<TKVx_RouteCalloutRendererSource> calloutRendererSource_;
  std::optional<RouteChange> deferredSetRoute_;
  std::vector<ItemID> routeIDs_;

  std::set<TKVFeatureID> relevantIndoorLevelIDs_;
  std::set<TKVFeatureID> lastVisibleLevelIDs_;
  uint64_t lastIndoorMutationState_ = 0;
  Observation activeLevelObservation_;
  Observation updateBehavior_;

  /// For each route, the world units of its polyline that the user has travelled.
  std::vector<double> routeOffsets_;
  TKVNavGuidanceState::Ptr navGuidanceState_;
  TKVCoordinate latestUserPosition_ = kTKVCoordinateInvalid;
  bool isLiveTripsActive_ = false;

  std::map<LabelCategory, TKVClientVectorOpsEntityProvider::Ops> clientVectorOps_;
  std::vector<TKVPoint2D> routeFixturePoints_;

  TKVDRouteDecorationsController routeDecorationsController_;
  std::shared_ptr<TKVDDecorationPresenter> decorationPresenter_;
  TKVDTripPolylineModels tripIDToPolylineModels_;
};

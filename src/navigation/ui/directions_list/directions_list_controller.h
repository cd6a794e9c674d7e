#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "navigation/api/values/enums.h"
#include "navigation/guidance/navigation_events.h"
#include "platform/views/collections/collection_view.h"

class CollectionObject;
class TKVDDistanceFormatter;
class TKVNavGuidanceManager;
class TKVNavigator;
class TKVNUserDefaults;
class TKVx_DRUXCollectionContentController;
class TKVx_DRUXMutableCollectionViewModel;

/// Keeps a list of the steps that remain, over all legs, for a host to show beside the map:
///
///     auto list = TKVNavigationDirectionsListController::create(navigator);
///     panel->addSubview(list->directionsListView());
///     list->reloadData();
///
/// Off the main thread `create` and `directionsListView` throw `TKVThreadException`.
class TKVNavigationDirectionsListController : public TKVNavArrivalListener,
                                              public TKVNavProgressionListener,
                                              public TKVNavRouteChangeListener {
 public:
  using Ptr = std::shared_ptr<TKVNavigationDirectionsListController>;

  /// What the list needs of a navigator.
  struct Source {
    std::weak_ptr<TKVNavGuidanceManager> guidanceManager;
    std::shared_ptr<const TKVNUserDefaults> userDefaults;
    std::function<TKVNavigationLightingMode()> lightingMode;
  };

  /// Does not keep the navigator alive.
  static Ptr create(const std::shared_ptr<TKVNavigator>& navigator);
  static Ptr create(Source source);
  ~TKVNavigationDirectionsListController() override;

  /// Made on first use, and empty until the next guidance event or `reloadData`.
  std::shared_ptr<UICollectionView> directionsListView();
  void reloadData();
  void invalidateLayout();

 private:
  using State = TKVNavGuidanceState::Ptr;
  using Rows = std::vector<std::shared_ptr<CollectionObject>>;

  explicit TKVNavigationDirectionsListController(Source source);

  void navGuidanceManagerDidChangeRouteWithState(TKVNavEventDispatcher&, const State& state,
                                                 const TKVNavGuidanceRouteChangeEventMetadata&) override {
    rebuild(state);
  }
  void navGuidanceManagerDidChangeStepWithState(TKVNavEventDispatcher&, const State& state,
                                                const TKVNavGuidanceStepChangeEventMetadata&) override {
    rebuild(state);
  }
  void navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const State& state) override;
  void navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&, const State& state) override;

  State latestState() const;
  void updateLighting();
  void rebuild(const State& state);
  /// Replaces only the two rows of the current step.
  void updateCurrentStep(const TKVNavGuidanceState& state);
  Rows rowsForState(const TKVNavGuidanceState& state);
  /// The step's row, after its distance's row if it has one.
  Rows rowsForStep(const TKVNavGuidanceState& state, const TKVDStep::Ptr& step, const TKVDPath& leg,
                   const TKVDWaypoint& destination);

  const Source source_;
  const std::unique_ptr<TKVDDistanceFormatter> distanceFormatter_;
  State currentState_;
  std::shared_ptr<TKVx_DRUXCollectionContentController> contentController_;
  std::shared_ptr<TKVx_DRUXMutableCollectionViewModel> dataSource_;
  TKVNavigationLightingMode lightingMode_;
  /// The current step at the moment of arrival, for as long as it stays current.
  TKVDStep::Ptr lastCompletedStep_;
};

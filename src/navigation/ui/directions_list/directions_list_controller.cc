#include "navigation/ui/directions_list/directions_list_controller.h"

#include <cmath>

#include "kits/content/controller/content_controller.h"
#include "navigation/api/navigator.h"
#include "navigation/api/services.h"
#include "navigation/api/values/resources.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/guidance/guidance_manager.h"
#include "navigation/ui/directions_list/distance_row.h"
#include "navigation/ui/directions_list/step_row.h"
#include "navigation/ui/style/navigation_colors.h"
#include "platform/foundation/exceptions.h"

using ListController = TKVNavigationDirectionsListController;

ListController::Ptr ListController::create(const std::shared_ptr<TKVNavigator>& navigator) {
  TKVCheckMainThread();
  return create(Source{navigator->navGuidanceManager(), navigator->navigationServices()->userDefaults(),
                       [weak = std::weak_ptr(navigator)] {
                         const auto alive = weak.lock();
                         return alive ? alive->lightingMode() : TKVNavigationLightingMode::kNormal;
                       }});
}

ListController::Ptr ListController::create(Source source) {
  TKVCheckMainThread();
  const Ptr controller(new ListController(std::move(source)));
  if (const auto manager = controller->source_.guidanceManager.lock()) manager->addNavigationEventListener(controller);
  return controller;
}

ListController::TKVNavigationDirectionsListController(Source source)
    : source_(std::move(source)),
      distanceFormatter_(TKVNavigationDistanceFormatterCreate(source_.userDefaults)),
      currentState_(latestState()),
      lightingMode_(source_.lightingMode()) {}

ListController::~TKVNavigationDirectionsListController() {
  if (const auto manager = source_.guidanceManager.lock()) manager->removeNavigationEventListener(this);
}

ListController::State ListController::latestState() const {
  const auto manager = source_.guidanceManager.lock();
  const State state = manager ? manager->navGuidanceState() : nullptr;
  return state ? state : TKVNavGuidanceState::emptyNavGuidanceState();
}

std::shared_ptr<UICollectionView> ListController::directionsListView() {
  TKVCheckMainThread();
  if (!contentController_) {
    contentController_ = std::make_shared<TKVx_DRUXCollectionContentController>();
    updateLighting();
  }
  return contentController_->collectionView();
}

void ListController::reloadData() { rebuild(latestState()); }

void ListController::invalidateLayout() {
  if (contentController_) contentController_->layout()->invalidateLayout();
}

void ListController::updateLighting() {
  lightingMode_ = source_.lightingMode();
  const bool lowLight = lightingMode_ == TKVNavigationLightingMode::kLowLight;
  contentController_->collectionView()->setBackgroundColor(lowLight ? TKVNavigationBackgroundColorForLowLight()
                                                                    : TKVNavigationWhiteColor());
}

void ListController::navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const State& state) {
  if (!contentController_) return;
  if (source_.lightingMode() != lightingMode_ || !dataSource_ || dataSource_->numberOfSections() == 0)
    return rebuild(state);
  updateCurrentStep(*state);
  currentState_ = state;
}

void ListController::navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&, const State& state) {
  lastCompletedStep_ = state->currentStep();
  rebuild(state);
}

void ListController::rebuild(const State& state) {
  if (!contentController_) return;
  if (lastCompletedStep_ != currentState_->currentStep()) lastCompletedStep_ = nullptr;
  updateLighting();
  dataSource_ = std::make_shared<TKVx_DRUXMutableCollectionViewModel>(rowsForState(*state), contentController_);
  contentController_->setModel(dataSource_);
  currentState_ = state;
}

ListController::Rows ListController::rowsForState(const TKVNavGuidanceState& state) {
  Rows rows;
  if (!state.hasRoute()) return rows;
  bool isAhead = !state.currentStep();
  int64_t legIndex = 0;
  for (const auto& leg : state.currentRoute()->paths) {
    const auto destination = TKVNavigationDestinationWaypoint(state, legIndex++);
    if (!destination) break;
    for (const auto& step : leg->steps) {
      isAhead = isAhead || step == state.currentStep();
      if (isAhead) std::ranges::move(rowsForStep(state, step, *leg, *destination), std::back_inserter(rows));
    }
  }
  return rows;
}

ListController::Rows ListController::rowsForStep(const TKVNavGuidanceState& state, const TKVDStep::Ptr& step,
                                                 const TKVDPath& leg, const TKVDWaypoint& destination) {
  const bool isFirst = step == leg.steps.front();
  const bool isCurrent = step == state.currentStep();
  const bool isCompleted = step == lastCompletedStep_;
  Rows rows;
  if (!isFirst && !(isCompleted && step == leg.steps.back())) {
    rows.push_back(std::make_shared<TKVNavigationDistanceContentViewObject>(
        *step, std::trunc(state.metersToNextStep()), isFirst, isCurrent, lightingMode_, *distanceFormatter_));
  }
  rows.push_back(std::make_shared<TKVNavigationStepContentViewObject>(*step, destination, isFirst, isCurrent,
                                                                      isCompleted, lightingMode_));
  return rows;
}

void ListController::updateCurrentStep(const TKVNavGuidanceState& state) {
  constexpr NSIndexPath kDistanceRow = {0, 0};
  constexpr NSIndexPath kStepRow = {0, 1};
  const auto first = dataSource_->objectAtIndexPath(kDistanceRow);
  if (!state.currentStep() || !dynamic_cast<TKVNavigationDistanceContentViewObject*>(first.get())) return;
  const auto leg = state.routeState()->selectedPathOfSelectedRoute();
  const auto destination =
      TKVNavigationDestinationWaypoint(state, state.routeState()->selectedPathIndexOfSelectedRoute());
  if (!leg || leg->steps.empty() || !destination) return;

  const Rows rows = rowsForStep(state, state.currentStep(), *leg, *destination);
  if (rows.size() != 2) return;  // The step has changed, and the event that says so rebuilds the list.
  dataSource_->removeObjectAtIndexPath(kStepRow);
  dataSource_->removeObjectAtIndexPath(kDistanceRow);
  dataSource_->insertObject(rows[0], kDistanceRow);
  dataSource_->insertObject(rows[1], kStepRow);
  contentController_->collectionView()->reloadItemsAtIndexPaths({kDistanceRow, kStepRow}, /*animated=*/false);
}

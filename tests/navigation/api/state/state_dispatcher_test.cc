#include "navigation/api/state/state_dispatcher.h"

#include <gmock/gmock.h>

#include "navigation/directions/service/response.h"
#include "navigation/guidance/guidance_state.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;

struct Recorder : TKVNavigationGuidanceStateListener {
  std::vector<std::string> events;
  std::function<void()> onState = [] {};

  void stateProviderDidChangeJourneyPlan(Provider&, const TKVNavigationJourneyPlan::Ptr&) override {
    events.push_back("plan");
  }
  void stateProviderDidChangeGuidanceActive(Provider&, bool active) override {
    events.push_back(active ? "on" : "off");
  }
  void stateProviderDidChangeNavigationState(Provider&, const TKVNavGuidanceState::Ptr& state) override {
    events.push_back(state ? "state" : "no state");
    onState();
  }
  void stateProviderDidChangeTravelMode(Provider&, XEJTravelMode mode) override {
    events.push_back("mode " + std::to_string(static_cast<int>(mode)));
  }
  void stateProviderDidChangeRoutingOptions(Provider&,
                                            const std::optional<TKVNavigationRoutingOptions>& options) override {
    events.push_back(options ? "options" : "no options");
  }
};

TKVNavGuidanceState::Ptr NewState() { return TKVNavMutableGuidanceState().copy(); }

TEST(StateDispatcher, NotifiesByIdentityAndOfActivityAfterTheState) {
  TKVNavigationGuidanceStateDispatcher dispatcher;
  const auto recorder = std::make_shared<Recorder>();
  dispatcher.addNavGuidanceStateListener(recorder);
  const auto plan = TKVNavigationJourneyPlan::create({});
  for (const auto& each : {plan, plan, TKVNavigationJourneyPlan::create({})}) dispatcher.setJourneyPlan(each);
  for (const auto& each : {NewState(), NewState(), TKVNavGuidanceState::Ptr()}) dispatcher.setNavGuidanceState(each);
  EXPECT_THAT(recorder->events, ElementsAre("plan", "plan", "state", "on", "state", "no state", "off"));
}

TEST(StateDispatcher, NotifiesATravelModeAndRoutingOptionsThatChanged) {
  TKVNavigationGuidanceStateDispatcher dispatcher;
  const auto recorder = std::make_shared<Recorder>();
  dispatcher.addNavGuidanceStateListener(recorder);
  for (const auto mode : {XEJTravelMode::kDriving, XEJTravelMode::kWalking, XEJTravelMode::kWalking})
    dispatcher.setTravelMode(mode);
  const TKVNavigationRoutingOptions shorter{.routingStrategy = TKVNavigationRoutingStrategy::kShorter};
  for (const auto& options :
       {std::optional(shorter), std::optional(shorter), std::optional<TKVNavigationRoutingOptions>()})
    dispatcher.setRoutingOptions(options);
  EXPECT_THAT(recorder->events, ElementsAre("mode 2", "options", "no options"));
  EXPECT_EQ(dispatcher.travelMode(), XEJTravelMode::kWalking);
  EXPECT_FALSE(dispatcher.routingOptions());
}

TEST(StateDispatcher, DoesNotDeliverAValueThatAListenerHasReplaced) {
  TKVNavigationGuidanceStateDispatcher dispatcher;
  const auto first = std::make_shared<Recorder>();
  const auto second = std::make_shared<Recorder>();
  first->onState = [&] { dispatcher.setNavGuidanceState(nullptr); };
  dispatcher.addNavGuidanceStateListener(first);
  dispatcher.addNavGuidanceStateListener(second);
  dispatcher.setNavGuidanceState(NewState());
  EXPECT_THAT(second->events, ElementsAre("no state"));
}

TEST(StateDispatcher, HoldsItsListenersWeaklyAndOnce) {
  TKVNavigationGuidanceStateDispatcher dispatcher;
  const auto kept = std::make_shared<Recorder>();
  auto dropped = std::make_shared<Recorder>();
  for (const auto& each : {kept, dropped, kept}) dispatcher.addNavGuidanceStateListener(each);
  EXPECT_THAT(dispatcher.listeners(), ElementsAre(kept, dropped));

  dropped.reset();
  dispatcher.setJourneyPlan(TKVNavigationJourneyPlan::create({}));
  EXPECT_THAT(dispatcher.listeners(), ElementsAre(kept));
  EXPECT_THAT(kept->events, ElementsAre("plan"));
  dispatcher.removeNavGuidanceStateListener(kept.get());
  EXPECT_THAT(dispatcher.listeners(), ElementsAre());
}

TEST(JourneyPlan, DropsDestinationsUntilOneIsLeft) {
  const auto trip =
      TripBuilder().depart("A").drive(100).arrive("Mill").depart("B").drive(100).arrive("Harbour").build();
  const auto harbour = *TKVNavigationWaypoint::create({2, 2});
  const TKVNavigationJourneyPlan plan{{*TKVNavigationWaypoint::create({1, 1}), harbour},
                                      TKVDSearch::create({}),
                                      nullptr,
                                      TKVx_RouteState::stateWithRoute(trip)};
  const auto next = plan.journeyPlanByRemovingFirstDestination();
  EXPECT_THAT(next->waypoints, ElementsAre(harbour));
  EXPECT_THAT(next->directionsSearch->waypoints, ElementsAre(trip->toWaypoint()));
  EXPECT_EQ(next->routeState->selectedPathIndexOfSelectedRoute(), 1);
  EXPECT_EQ(next->journeyPlanByRemovingFirstDestination(), nullptr);
}

TEST(JourneyPlan, KeepsItsWaypointsWhileTakingAGuidanceStatesRoutesOrSelectingAnother) {
  const auto first = TripBuilder().depart("A").drive(100).arrive("Mill").build();
  const auto second = TripBuilder().depart("A").drive(200).arrive("Mill").build();
  const auto routes = TKVx_RouteState::stateWithRoutes({first, second});
  const TKVNavigationWaypoints waypoints = {*TKVNavigationWaypoint::create({1, 1})};
  const auto search = TKVDSearch::create({});
  const auto response = std::make_shared<TKVDResponse>();
  const TKVNavigationJourneyPlan plan{waypoints, search, response, routes};

  const auto selected = plan.journeyPlanBySelectingRoute(second);
  EXPECT_EQ(selected->selectedRoute(), second);
  EXPECT_EQ(selected->directionsSearch, search);
  EXPECT_EQ(selected->directionsResponse, response);
  EXPECT_EQ(selected->waypoints.size(), 1u);

  TKVNavMutableGuidanceState guided;
  guided.routeState = TKVx_RouteState::stateWithRoute(second);
  guided.directionsSearch = TKVDSearch::create({});
  guided.directionsResponse = std::make_shared<TKVDResponse>();
  const auto state = guided.copy();
  const auto updated = plan.journeyPlanWithUpdatedNavGuidanceState(*state);
  EXPECT_EQ(updated->routeState, state->routeState());
  EXPECT_EQ(updated->directionsSearch, state->directionsSearch());
  EXPECT_EQ(updated->directionsResponse, state->directionsResponse());
  EXPECT_EQ(updated->waypoints.size(), 1u);
}

}  // namespace

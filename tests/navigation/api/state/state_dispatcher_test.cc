#include "navigation/api/state/state_dispatcher.h"

#include <gmock/gmock.h>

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

}  // namespace

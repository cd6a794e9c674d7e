#include "navigation/map/integration/route_renderer.h"

#include <gmock/gmock.h>

#include "map_framework/map_view/marker.h"
#include "map_framework/map_view/scene.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "session_on_map.h"

namespace {

struct Overlay : TKVNavigationUIBoundsProvider, TKVNavigationRouteRendererDelegate {
  CGRect calloutViewport() const override { return {0, 100, 390, 600}; }
  CGRect headerExtraBounds() const override { return {}; }
  CGRect recenterButtonBounds() const override { return recenterButton; }
  CGRect speedLimitBounds() const override { return {}; }
  CGRect compassBounds() const override { return compass; }
  void userDidTapRoute(const TKVDTrip::Ptr& route) override { tapped = route; }

  CGRect recenterButton;
  CGRect compass;
  TKVDTrip::Ptr tapped;
};

struct EventSource : TKVNavEventDispatcher {
  void addNavigationEventListener(const std::shared_ptr<TKVNavEventListener>& listener) override {
    listeners.push_back(listener.get());
  }
  void removeNavigationEventListener(const TKVNavEventListener* listener) override { std::erase(listeners, listener); }
  std::vector<const TKVNavEventListener*> listeners;
};

class RouteRenderer : public SessionOnMap {
 protected:
  RouteRenderer() { mapView->setCamera({trip->polyline->pointAtIndex(0), 15}); }

  size_t linesOnMap() const {
    dispatch::RunUntilIdle();
    return mapView->map()->scene().lines.size();
  }

  std::shared_ptr<Overlay> overlay = std::make_shared<Overlay>();
  std::shared_ptr<TKVNavigationRouteRenderer> renderer =
      TKVNavigationRouteRenderer::create(mapView, services, state, overlay, pipeline, nullptr);
};

TEST_F(RouteRenderer, ShowsRoutesAndTheNextStopOnlyWhileEnabled) {
  const auto twoStops = TownTrip().depart("Quay").drive(400).arrive().build();
  plan({twoStops});
  EXPECT_EQ(linesOnMap(), 0);
  renderer->setEnabled(true);
  EXPECT_GT(linesOnMap(), 0);
  const auto marker = renderer->destinationMarker();
  EXPECT_EQ(marker->position(), twoStops->waypoints[1]->coordinate);
  renderer->setLightingMode(TKVNavigationLightingMode::kLowLight);
  EXPECT_THAT(mapView->map()->markers(), testing::ElementsAre(marker));

  renderer->setEnabled(false);
  EXPECT_EQ(linesOnMap(), 0);
  EXPECT_THAT(mapView->map()->markers(), testing::IsEmpty());
  EXPECT_THAT(mapView->map()->calloutManager().callouts(), testing::IsEmpty());
}

TEST_F(RouteRenderer, CalloutsFollowAStrategySetBeforeEnablingUnlessTheHostChooses) {
  state->setRoutingOptions(TKVNavigationRoutingOptions{.routingStrategy = TKVNavigationRoutingStrategy::kShorter});
  renderer->setEnabled(true);
  EXPECT_EQ(renderer->routePresentationOptions().routeCalloutFormat, TKVDRouteCalloutFormat::kDistance);
  renderer->setRouteCalloutFormat(TKVNavigationRouteCalloutFormat::kTime);
  EXPECT_EQ(renderer->routePresentationOptions().routeCalloutFormat, TKVDRouteCalloutFormat::kTime);
  EXPECT_NE(renderer->routePresentationOptions().sharedRoutePresentationOptions.decorationPresenter, nullptr);
  state->setTravelMode(XEJTravelMode::kWalking);
  EXPECT_EQ(renderer->routePresentationOptions().sharedRoutePresentationOptions.decorationPresenter, nullptr);
}

TEST_F(RouteRenderer, CalloutsCompareWhatTheHostChoseOrElseWhatTheStrategyFavours) {
  using enum TKVNavigationRouteCalloutFormat;
  using enum TKVNavigationRoutingStrategy;
  const auto time = TKVDRouteCalloutFormat::kTime, distance = TKVDRouteCalloutFormat::kDistance;
  const struct {
    TKVNavigationRouteCalloutFormat chosen;
    std::optional<TKVNavigationRoutingStrategy> strategy;
    TKVDRouteCalloutFormat shown;
  } cases[] = {
      {kDefault, std::nullopt, time},
      {kDefault, kShorter, distance},
      {kDefault, kDefaultBest, time},
      {kDefault, kTargetDistance, time},
      {kTime, kShorter, time},
      {kDistance, std::nullopt, distance},
      {kDistance, kDefaultBest, distance},
      {TKVNavigationRouteCalloutFormat{7}, kShorter, time},
  };
  for (const auto& [chosen, strategy, shown] : cases) {
    state->setRoutingOptions(strategy ? std::optional(TKVNavigationRoutingOptions{.routingStrategy = *strategy})
                                      : std::nullopt);
    renderer->setRouteCalloutFormat(chosen);
    EXPECT_EQ(renderer->routePresentationOptions().routeCalloutFormat, shown)
        << static_cast<int>(chosen) << " " << (strategy ? static_cast<int>(*strategy) : -1);
  }
}

TEST_F(RouteRenderer, DuringGuidanceTheRoutesAreDrawnNavigatingWithoutTheMainRoutesCallout) {
  const TKVNRouteCalloutProvider provider(nullptr, nullptr);
  plan({trip});
  renderer->setLightingMode(TKVNavigationLightingMode::kLowLight);
  for (const bool guidance : {false, true}) {
    if (guidance) startGuidance();
    const TKVNRoutePresentationOptions options = renderer->routePresentationOptions().sharedRoutePresentationOptions;
    EXPECT_EQ(options.navigating, guidance);
    EXPECT_TRUE(options.nightMode);
    EXPECT_FALSE(options.darkMode);
    EXPECT_EQ(options.routeWaypointDisplayStyle, TKVNRouteWaypointDisplayStyle::kPlain);
    EXPECT_EQ(renderer->shouldShowMainRouteCalloutForProvider(provider), !guidance);
  }
}

TEST_F(RouteRenderer, RouteCalloutsGiveWayToThePromptOnScreenUntilItGoes) {
  const TKVNRouteCalloutProvider provider(nullptr, nullptr);
  const auto first = TKVNPromptModel::create(NSAttributedString("Faster route"), {}, {});
  const auto second = TKVNPromptModel::create(NSAttributedString("Road closed ahead"), {}, {});
  renderer->updateCalloutWithAppearedNavPromptModel(first);
  renderer->updateCalloutWithAppearedNavPromptModel(second);
  renderer->updateCalloutWithDismissedNavPromptModel(first);  // The first ends its slide-out after the second came.
  EXPECT_EQ(renderer->currentlyVisibleNavPromptModelForCalloutProvider(provider), second);
  renderer->updateCalloutWithDismissedNavPromptModel(second);
  EXPECT_EQ(renderer->currentlyVisibleNavPromptModelForCalloutProvider(provider), nullptr);
}

TEST_F(RouteRenderer, TheRoutesHearNavigationEventsForAsLongAsTheRendererLives) {
  const auto events = std::make_shared<EventSource>();
  auto listening = TKVNavigationRouteRenderer::create(mapView, services, state, overlay, pipeline, events);
  listening->setEnabled(true);
  listening->setEnabled(false);
  EXPECT_EQ(events->listeners.size(), 1);
  listening.reset();
  EXPECT_THAT(events->listeners, testing::IsEmpty());
}

TEST_F(RouteRenderer, KeepsCalloutsClearOfTheViewsThatAreShown) {
  overlay->recenterButton = {10, 600, 120, 48};
  overlay->compass = {336, 110, 44, 44};
  overlay->navUIBoundsProviderDelegate()->navUIBoundsProviderDidUpdateBounds(*overlay);
  EXPECT_EQ(mapView->map()->calloutState()->callout_viewport, overlay->calloutViewport());
  EXPECT_THAT(mapView->map()->calloutState()->callout_exclusion_frames,
              testing::ElementsAre(overlay->recenterButton, overlay->compass));
}

TEST_F(RouteRenderer, ReportsATapOnAnAlternate) {
  const auto alternate = TripBuilder(TripBuilder::kOrigin, 180).depart("South Street").drive(900).arrive().build();
  renderer->setDelegate(overlay);
  renderer->setEnabled(true);
  plan({trip, alternate});
  screen.render();
  dispatch::RunFor(1);
  screen.tap(CGPoint{195, 422 + 100});
  EXPECT_EQ(overlay->tapped, alternate);
}

}  // namespace

#include "navigation/map/integration/route_renderer.h"

#include <gmock/gmock.h>

#include "map_framework/map_view/marker.h"
#include "map_framework/map_view/scene.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/map/callouts/route/route_callout_renderers.h"
#include "session_on_map.h"

namespace {

struct Overlay : TKVNavigationUIBoundsProvider, TKVNavigationRouteRendererDelegate {
  CGRect calloutViewport() const override { return {0, 100, 390, 600}; }
  CGRect headerExtraBounds() const override { return header; }
  CGRect recenterButtonBounds() const override { return recenterButton; }
  CGRect speedLimitBounds() const override { return speedLimit; }
  CGRect compassBounds() const override { return compass; }
  void userDidTapRoute(const TKVDTrip::Ptr& route) override { tapped = route; }

  CGRect header;
  CGRect recenterButton;
  CGRect speedLimit;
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

TEST_F(RouteRenderer, MarksTheNextStopAndMovesTheMarkerOnlyWhenTheStopMoves) {
  const auto threeStops =
      TripBuilder().depart("Quay").drive(400).arrive("Baker").depart("Baker").drive(300).arrive("Home").build();
  ASSERT_EQ(threeStops->waypoints.size(), 3);
  plan({threeStops});
  renderer->setEnabled(true);
  const auto marker = renderer->destinationMarker();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->position(), threeStops->waypoints[1]->coordinate);

  renderer->setDestinationMarker(TKVMarker::markerWithPosition(threeStops->waypoints[1]->coordinate));
  EXPECT_EQ(renderer->destinationMarker(), marker);
  state->setJourneyPlan(TKVNavigationJourneyPlan::create(
      {.routeState = state->journeyPlan()->routeState->stateBySelectingNextPathIndices()}));
  const auto next = renderer->destinationMarker();
  EXPECT_EQ(next->position(), threeStops->waypoints[2]->coordinate);
  EXPECT_THAT(mapView->map()->markers(), testing::ElementsAre(next));

  renderer->setShowsDestinationMarkers(false);
  EXPECT_EQ(renderer->destinationMarker(), nullptr);
  EXPECT_THAT(mapView->map()->markers(), testing::IsEmpty());
}

TEST_F(RouteRenderer, RedrawsTheCalloutsOnceForTheSameFormatSetTwice) {
  const auto alternate = TripBuilder(TripBuilder::kOrigin, 180).depart("South Street").drive(900).arrive().build();
  plan({trip, alternate});
  renderer->setEnabled(true);
  dispatch::RunUntilIdle();
  const auto callouts = [&] { return mapView->map()->calloutManager().callouts(); };
  const auto before = callouts();
  ASSERT_FALSE(before.empty());
  renderer->setRouteCalloutFormat(TKVNavigationRouteCalloutFormat::kTime);
  dispatch::RunUntilIdle();
  const auto redrawn = callouts();
  EXPECT_NE(redrawn, before);
  renderer->setRouteCalloutFormat(TKVNavigationRouteCalloutFormat::kTime);
  dispatch::RunUntilIdle();
  EXPECT_EQ(callouts(), redrawn);
}

TEST_F(RouteRenderer, RedrawsTheRoutesAsTheLightingAndStrategyChange) {
  // A walk is dotted, in dots of their own by night.
  const auto walk = TownTrip().edit(OnFoot);
  const auto alternate = TripBuilder(TripBuilder::kOrigin, 180).depart("South Street").drive(900).arrive().build();
  plan({walk.build(), alternate});
  renderer->setEnabled(true);
  const auto textures = [&] {
    dispatch::RunUntilIdle();
    std::set<std::string> drawn;
    for (const TKVSceneLine& line : mapView->map()->scene().lines) drawn.insert(line.style->textureKey);
    return drawn;
  };
  const auto formats = [&] {
    dispatch::RunUntilIdle();
    std::vector<TKVDRouteCalloutFormat> shown;
    for (const auto& callout : mapView->map()->calloutManager().callouts()) {
      if (const auto model = std::dynamic_pointer_cast<const TKVDRouteCalloutModel>(callout->model()))
        shown.push_back(model->routeCalloutFormat());
    }
    return shown;
  };
  const std::set<std::string> byDay = textures();
  renderer->setLightingMode(TKVNavigationLightingMode::kLowLight);
  EXPECT_NE(textures(), byDay);

  ASSERT_THAT(formats(), testing::Not(testing::IsEmpty()));
  EXPECT_THAT(formats(), testing::Each(TKVDRouteCalloutFormat::kTime));
  state->setRoutingOptions(TKVNavigationRoutingOptions{.routingStrategy = TKVNavigationRoutingStrategy::kShorter});
  EXPECT_THAT(formats(), testing::Each(TKVDRouteCalloutFormat::kDistance));
}

TEST_F(RouteRenderer, HidesTheMainRoutesCalloutWhenGuidanceStarts) {
  const auto alternate = TripBuilder(TripBuilder::kOrigin, 180).depart("South Street").drive(900).arrive().build();
  reportFix(TripBuilder::kOrigin, 0);
  plan({trip, alternate});
  renderer->setEnabled(true);
  const auto mainCalloutShown = [&] {
    dispatch::RunUntilIdle();
    for (const auto& callout : mapView->map()->calloutManager().callouts()) {
      const auto model = std::dynamic_pointer_cast<const TKVDRouteCalloutModel>(callout->model());
      if (model && model->isCalloutOnSelectedRoute()) return callout->contentSource()->isVisible();
    }
    return false;
  };
  EXPECT_TRUE(mainCalloutShown());
  startGuidance();
  EXPECT_FALSE(mainCalloutShown());
}

TEST_F(RouteRenderer, PlacesRouteCalloutsByHowFarAlongEachRouteGuidanceIs) {
  const auto alternate = TripBuilder(TripBuilder::kOrigin, 180).depart("South Street").drive(900).arrive().build();
  plan({trip, alternate});
  renderer->setEnabled(true);
  reportFix(TripBuilder::kOrigin, 0);
  ASSERT_NE(pipeline->lastLocation(), nullptr);
  startGuidance();
  state->setNavGuidanceState(TKVNavMutableGuidanceState{.routeState = state->journeyPlan()->routeState,
                                                        .currentStep = trip->allSteps()[1],
                                                        .metersFromStartForAllRoutes = {120, 40},
                                                        .segmentIndicesForAllRoutes = {0, 0}}
                                 .copy());
  const double unitsPerMeter = TKVPoint2DWorldUnitsPerMeterAtPoint(pipeline->lastLocation()->point());
  EXPECT_THAT(mapView->map()->calloutState()->route_offsets,
              testing::ElementsAre(testing::FloatEq(static_cast<float>(120 * unitsPerMeter)),
                                   testing::FloatEq(static_cast<float>(40 * unitsPerMeter))));
}

TEST_F(RouteRenderer, WorksWithoutStateOrLocations) {
  const auto alone = TKVNavigationRouteRenderer::create(mapView, services, nullptr, nullptr, nullptr, nullptr);
  alone->setEnabled(true);
  alone->setLightingMode(TKVNavigationLightingMode::kLowLight);
  alone->setRouteCalloutFormat(TKVNavigationRouteCalloutFormat::kDistance);
  alone->updateCalloutWithAppearedNavPromptModel(nullptr);
  EXPECT_EQ(linesOnMap(), 0);
  EXPECT_EQ(alone->destinationMarker(), nullptr);
  const RoutePresentationOptions options = alone->routePresentationOptions();
  EXPECT_EQ(options.routeCalloutFormat, TKVDRouteCalloutFormat::kDistance);
  EXPECT_FALSE(options.sharedRoutePresentationOptions.navigating);
  EXPECT_NE(options.sharedRoutePresentationOptions.decorationPresenter, nullptr);
  EXPECT_TRUE(alone->shouldShowMainRouteCalloutForProvider(TKVNRouteCalloutProvider(nullptr, nullptr)));
  alone->setEnabled(false);
}

TEST_F(RouteRenderer, DrawsThroughTheCalloutsAndRoutesItIsGiven) {
  const auto callouts = std::make_shared<TKVDCalloutManager>(mapView->map());
  const auto calloutProvider = std::make_shared<TKVNRouteCalloutProvider>(
      callouts, std::make_shared<TKVDDistanceFormatter>(services->userDefaults()));
  const auto routes = TKVx_RoutesEntityProvider::create({.map = mapView->map(), .calloutManager = callouts});
  const auto given = TKVNavigationRouteRenderer::create(mapView, services, state, overlay, pipeline, callouts,
                                                        calloutProvider, routes);
  EXPECT_EQ(calloutProvider->delegate(), given);
  EXPECT_EQ(overlay->navUIBoundsProviderDelegate(), given);
  plan({trip});
  given->setEnabled(true);
  EXPECT_GT(linesOnMap(), 0);
  EXPECT_EQ(routes->routeState(), state->journeyPlan()->routeState);
  EXPECT_EQ(routes->calloutRendererSource(), calloutProvider);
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
    EXPECT_TRUE(options.tappable && options.showTrafficOnRoute && options.showIncidentsOnSelectedRoute &&
                options.parkingWalkingRoutesDrawWithSelectedPathStyle && options.drawIndeterminateWalkingSegments);
    EXPECT_FALSE(options.animatedReveal);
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

  overlay->header = {0, 100, 390, 40};
  overlay->speedLimit = {320, 560, 60, 60};
  overlay->navUIBoundsProviderDelegate()->navUIBoundsProviderDidUpdateBounds(*overlay);
  EXPECT_THAT(mapView->map()->calloutState()->callout_exclusion_frames,
              testing::ElementsAre(overlay->header, overlay->recenterButton, overlay->speedLimit, overlay->compass));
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

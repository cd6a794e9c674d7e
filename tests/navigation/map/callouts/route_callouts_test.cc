#include "navigation/map/callouts/route_callouts.h"

#include <gmock/gmock.h>

#include "kits/style/appearance/style_constants.h"
#include "kits/style/renderable/renderable_component.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/text.h"
#include "map_framework/map_view/map.h"
#include "map_framework/map_view/map_view.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/services/services.h"
#include "map_framework/services/storage.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/guidance/guidance_state.h"
#include "navigation/guidance/prompts/prompt_model.h"
#include "navigation/map/callouts/decoration_callout.h"
#include "navigation/map/callouts/incident/incident_label_selection.h"
#include "navigation/map/callouts/maneuver/maneuver_callouts.h"
#include "navigation/map/callouts/route/route_callout_provider.h"
#include "navigation/map/callouts/route/route_callout_renderers.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "platform/graphics/context.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace tkvcore::vector;

struct Delegate : TKVNRouteCalloutProviderDelegate {
  bool shouldShowMainRouteCalloutForProvider(const TKVNRouteCalloutProvider&) override { return !guiding; }
  std::shared_ptr<const TKVNPromptModel> currentlyVisibleNavPromptModelForCalloutProvider(
      const TKVNRouteCalloutProvider&) override {
    return prompt;
  }
  bool guiding = false;
  TKVNPromptModel::Ptr prompt;
};

TKVDTrip::Ptr Route(double meters, double seconds, double bearing = 0) {
  return TripBuilder(TripBuilder::kOrigin, bearing)
      .depart("Road")
      .drive(meters, seconds)
      .arrive()
      .edit([](TKVDTripValues& trip) { trip.recommendedDistanceUnits = XEJDistanceUnit::kMetric; })
      .build();
}

const CalloutPolylineSpans& SpansOf(const TKVCallout::Ptr& callout) {
  return dynamic_cast<const PolylineCalloutStrategy&>(*callout->strategy()).spans();
}

/// The texts of the visible ones, with their lines joined by "/".
std::vector<std::string> Texts(const std::vector<TKVCallout::Ptr>& callouts) {
  std::vector<std::string> texts;
  for (const auto& callout : callouts) {
    const auto& renderer = dynamic_cast<const TKVDCalloutRenderer&>(*callout->contentSource());
    if (!renderer.isVisible()) continue;
    std::string& text = texts.emplace_back();
    for (const auto& line : renderer.textLines()) text += (text.empty() ? "" : "/") + line.string();
  }
  return texts;
}

class RouteCalloutsTest : public PlatformTest {
 protected:
  RouteCalloutsTest() { provider->setDelegate(delegate); }

  void present(TKVx_RouteState::Ptr state, TKVDRouteCalloutFormat format = TKVDRouteCalloutFormat::kTime) {
    callouts.setRoutes({.routeState = state,
                        .location = at(TripBuilder::kOrigin),
                        .rendererSource = provider,
                        .routeCalloutFormat = format});
    callouts.refreshRouteCallouts();
  }
  void present(TKVx_RouteState::Routes routes, TKVDRouteCalloutFormat format = TKVDRouteCalloutFormat::kTime) {
    present(TKVx_RouteState::stateWithRoutes(routes), format);
  }
  static TKVDLocation::Ptr at(TKVCoordinate coordinate) {
    return TKVDLocation::locationWithCoordinate(coordinate, false);
  }
  std::vector<std::string> shown() { return Texts(view->map()->calloutManager().callouts()); }

  std::shared_ptr<TKVMapView> view = MakeView<TKVMapView>();
  std::shared_ptr<TKVDCalloutManager> manager = std::make_shared<TKVDCalloutManager>(view->map());
  std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
  std::shared_ptr<TKVNRouteCalloutProvider> provider =
      std::make_shared<TKVNRouteCalloutProvider>(manager, std::make_shared<TKVDDistanceFormatter>(nullptr));
  RouteCallouts callouts{manager, nullptr, false, TKVDCalloutColorPalette::kStandard};
};

TEST_F(RouteCalloutsTest, AlternatesCompareWithTheSelectedRoute) {
  const TKVx_RouteState::Routes routes = {Route(6000, 600), Route(6900, 780, 30), Route(8000, 840, 60),
                                          Route(3000, 300, 90)};
  present(routes);
  EXPECT_THAT(shown(), ElementsAre("10 min", "Similar time", "4 min/slower", "5 min/faster"));
  EXPECT_THAT(manager->routeCallouts()[1]->strategy()->options().other_route_indices, ElementsAre(0, 2, 3));
  present(routes, TKVDRouteCalloutFormat::kDistance);
  EXPECT_THAT(shown(), ElementsAre(testing::StartsWith("6"), "Similar distance", testing::EndsWith("km/longer"),
                                   testing::EndsWith("km/shorter")));
  present(TKVx_RouteState::Ptr());
  EXPECT_THAT(shown(), IsEmpty());
}

/// The colour of an image's first solid pixel.
uint32_t InkOf(const UIImage& image) {
  const CGImage bitmap = image.bitmap();
  for (int y = 0; y < bitmap->height(); ++y) {
    for (int x = 0; x < bitmap->width(); ++x) {
      if (bitmap->alphaAt(x, y) == 0xff) return bitmap->argbAt(x, y);
    }
  }
  return 0;
}

TEST_F(RouteCalloutsTest, TheSelectedRouteShowsItsClosuresAndACloudWhenOfflineAndHidesANoughtMinuteDrive) {
  const auto car = std::make_shared<TKVx_XEJCRenderableComponentIcon>(XEJTravelMode::kDriving, "");
  const auto route = [&](double seconds) {
    return TripBuilder(TripBuilder::kOrigin)
        .depart("Road")
        .drive(6000, seconds)
        .arrive()
        .edit([&](TKVDTripValues& trip) {
          trip.isOffline = true;
          trip.notices = {TKVx_DirectionsNotice::create({.type = TKVDNoticeType::kToll, .calloutIcon = car}),
                          TKVx_DirectionsNotice::create({.type = TKVDNoticeType::kRoadClosure, .calloutIcon = car})};
        })
        .build();
  };
  const auto show = [&](const TKVx_RouteState::Ptr& state) {
    auto renderer = std::make_shared<TKVx_RouteAbsoluteTimeCalloutRenderer>(manager->screenInfo(), false, false);
    renderer->updateWithCalloutModel(TKVDRouteCalloutModel(state, 0, {}, TKVDRouteCalloutFormat::kTime, 0), *state,
                                     nullptr);
    return renderer;
  };

  const auto shown = show(TKVx_RouteState::stateWithRoute(route(600)));
  ASSERT_TRUE(shown->isVisible());
  ASSERT_EQ(shown->textLines().size(), 1u);
  const NSAttributedString& line = shown->textLines()[0];
  EXPECT_EQ(line.string(), "10 min " + std::string(NSAttributedString::kAttachmentCharacter))
      << "the closure's icon, not the toll's";
  EXPECT_EQ(InkOf(line.runs().back().attributes.attachment->image), 0xffffffffu);
  EXPECT_EQ(InkOf(shown->icon()), 0xffffffffu) << "a white cloud on the blue bubble";

  EXPECT_FALSE(show(TKVx_RouteState::stateWithRoute(route(29)))->isVisible()) << "29 s is 0 minutes";
}

/// Compares by a number that the test gives.
struct Comparison final : TKVx_RouteRelativeCalloutRenderer {
  Comparison() : TKVx_RouteRelativeCalloutRenderer(TKVScreenInfo(), false, false) {}
  void updateWithCalloutModel(const TKVDRouteCalloutModel&, const TKVx_RouteState&, const TKVDLocation::Ptr&) override {
  }
  using TKVx_RouteRelativeCalloutRenderer::updateDiffText;
};

TEST(RouteCalloutComparison, TheNumbersLineIsLargerAndWithoutANumberTheTextStays) {
  Comparison comparison;
  comparison.updateDiffText(nullptr, directions_strings::kNavigationCalloutFasterRouteFormat, "4 min");
  const auto fonts = [&] {
    std::vector<std::pair<std::string, UIFont>> lines;
    for (const auto& line : comparison.textLines()) lines.emplace_back(line.string(), line.runs()[0].attributes.font);
    return lines;
  };
  const auto shown = fonts();
  EXPECT_THAT(shown, ElementsAre(std::pair("4 min", TKVx_InjectWEFFont()->bodyLarge()),
                                 std::pair("faster", TKVx_InjectWEFFont()->bodyMedium())));
  comparison.updateDiffText(nullptr, directions_strings::kNavigationCalloutFasterRouteFormat, "");
  EXPECT_EQ(fonts(), shown);
}

TEST(RouteCalloutIcons, ATallIconShrinksToTheLettersAndASmallOneSitsOnTheDescender) {
  const UIFont font = TKVx_XEJStyleCalloutAbsoluteContentFont();
  const CGFloat tallest = font.capHeight() - font.descender();
  ASSERT_LT(tallest, 40);
  const struct {
    CGSize size;
    CGRect bounds;
  } cases[] = {
      {{40, 80}, {0, tallest - font.lineHeight(), 40 * tallest / 80, tallest}},
      {{8, 4}, {0, font.descender(), 8, 4}},
  };
  for (const auto& [size, bounds] : cases) {
    const UIImage image = RenderImage(size, 1, [](CGContext&) {});
    const NSAttributedString icon = TKVDIconAttributedString(image, font, UIColor::whiteColor());
    EXPECT_EQ(icon.string(), " " + std::string(NSAttributedString::kAttachmentCharacter));
    EXPECT_EQ(icon.runs().back().attributes.attachment->bounds, bounds) << size.height;
  }
  EXPECT_EQ(TKVDIconAttributedString(UIImage(), font, UIColor::whiteColor()).string(), "");
}

/// The callout provider's renderers, with placement settings unlike its own and unlike the options' defaults.
struct Settings : TKVx_RouteCalloutRendererSource {
  explicit Settings(std::shared_ptr<TKVx_RouteCalloutRendererSource> renderers) : renderers(std::move(renderers)) {}
  std::shared_ptr<TKVx_RouteCalloutRenderer> calloutRendererForModel(const TKVDRouteCalloutModel& model) override {
    return renderers->calloutRendererForModel(model);
  }
  bool shouldAllowPolylineOverlap() const override { return true; }
  bool shouldAllowUpdateOnCameraMovement() const override { return true; }
  bool shouldAllowOccludedRegionOverlap() const override { return true; }
  bool shouldHideOnRelativeRouteSize() const override { return true; }
  float minDistanceFromOtherPolylines() const override { return 12.5; }
  std::shared_ptr<TKVx_RouteCalloutRendererSource> renderers;
};

TEST_F(RouteCalloutsTest, TheSelectedRoutesCalloutTakesTheSourcesSettingsAndTheOthersKeepOffTheRest) {
  const auto settings = std::make_shared<Settings>(provider);
  callouts.setRoutes({.routeState = TKVx_RouteState::stateWithRoutes(
                          {Route(6000, 600), Route(6900, 780, 30), Route(8000, 840, 60)}, 1),
                      .location = at(TripBuilder::kOrigin),
                      .rendererSource = settings});
  callouts.refreshRouteCallouts();
  ASSERT_EQ(manager->routeCallouts().size(), 3u);
  struct Expected {
    size_t route;
    bool occluded, hides;
    float minDistance;
    std::vector<int32_t> others;
  };
  for (const Expected& e : {Expected{0, false, false, 12.5, {1, 2}}, Expected{1, true, true, 0, {}},
                            Expected{2, false, false, 12.5, {0, 1}}}) {
    const CalloutOptions& options = manager->routeCallouts()[e.route]->strategy()->options();
    EXPECT_TRUE(options.allow_polyline_overlap) << e.route;
    EXPECT_TRUE(options.update_on_camera_movement) << e.route;
    EXPECT_EQ(options.allow_occluded_region_overlap, e.occluded) << e.route;
    EXPECT_EQ(options.hide_on_relative_route_size, e.hides) << e.route;
    EXPECT_EQ(options.min_distance_from_other_polylines, e.minDistance) << e.route;
    EXPECT_THAT(options.other_route_indices, testing::ElementsAreArray(e.others)) << e.route;
  }
}

TEST_F(RouteCalloutsTest, ATaxisCalloutMayGoAnywhereOnItsLineAndAnotherRoutesOnlyOnTheLegShown) {
  for (const auto mode : {XEJTravelMode::kTaxi, XEJTravelMode::kDriving}) {
    const auto trip = TownTrip()
                          .depart("Quay")
                          .drive(700)
                          .arrive()
                          .edit([&](TKVDTripValues& values) { values.travelMode = mode; })
                          .build();
    present(TKVx_RouteState::stateWithRoutes({trip}, 0, {1}));
    const double expected = mode == XEJTravelMode::kTaxi ? trip->polyline->lengthInMeters() : 700;
    EXPECT_NEAR(SpansOf(manager->routeCallouts()[0]).polyline()->lengthInMeters(), expected, 1) << int(mode);
  }
}

TEST_F(RouteCalloutsTest, DrivingOnCountsDownAndHidesARouteLeftBehind) {
  const auto route = Route(6000, 600);
  present({route, Route(6000, 600, 90)});
  const auto before = manager->routeCallouts();
  callouts.refreshRoutesWithLocation(at(CoordinateAlongTrip(*route, 1800)));
  EXPECT_THAT(shown(), ElementsAre("7 min"));
  EXPECT_EQ(manager->routeCallouts(), before) << "the same callouts, only their texts change";
}

TEST_F(RouteCalloutsTest, GuidanceHidesTheMainCalloutAndAPromptLabelsTheRoutes) {
  const auto state = TKVx_RouteState::stateWithRoutes({Route(6000, 600), Route(4000, 600, 90)}, 1);
  delegate->guiding = true;
  present(state);
  EXPECT_THAT(shown(), ElementsAre("Similar time"));

  delegate->prompt = TKVNPromptModel::create(NSAttributedString("Save 5 min"), {}, {.routeStateToDisplay = state});
  delegate->prompt->routeLabels = {"Faster route", "Current route"};
  provider->updateCalloutRendererVisibility();
  EXPECT_THAT(shown(), IsEmpty());
  callouts.refreshRouteCallouts();
  EXPECT_THAT(shown(), ElementsAre("Current route", "Faster route"));
  delegate->prompt->routeLabels = {"Faster route"};
  callouts.refreshRouteCallouts();
  EXPECT_THAT(shown(), ElementsAre("Faster route")) << "the other route has no label, so no callout";

  TKVNavMutableGuidanceState guidance;
  guidance.routeState = TKVx_RouteState::stateWithRoute((*state)[0]);
  guidance.metersFromStartForAllRoutes = {300};
  provider->updateRouteOffsetsWithNavGuidanceState(*guidance.copy(), *at(TripBuilder::kOrigin));
  const float scale = TKVPoint2DWorldUnitsPerMeter(TripBuilder::kOrigin.latitude);
  EXPECT_THAT(manager->calloutState()->route_offsets,
              ElementsAre(testing::FloatNear(300 * scale, 5), testing::FloatNear(1000 * scale, 5)));
}

TEST_F(RouteCalloutsTest, OnASecondLegTheCalloutKeepsToThatLeg) {
  present(TKVx_RouteState::stateWithRoutes({TownTrip().depart("Quay").drive(700).arrive().build()}, 0, {1}));
  EXPECT_NEAR(SpansOf(manager->routeCallouts()[0]).polyline()->lengthInMeters(), 700, 1);
}

TEST_F(RouteCalloutsTest, JamsGetCalloutsThatTheRoutesOwnKeepsOff) {
  const auto trip = TownTrip().build();
  callouts.setTrafficJams({std::make_shared<TKVDTrafficIncidentCalloutModel>(
                              TKVx_DirectionsNotice::create({.delay = 120}), 1, 2, 0, false, nullptr, false, true)},
                          trip->polyline);
  present({trip});
  EXPECT_THAT(shown(), ElementsAre("2 min", "2 min delay"));
  const auto isExcluded = [&](double meters) {
    return SpansOf(manager->routeCallouts()[0])
        .IsExcluded(trip->polyline->interpolatedPointAtMetersAlongPolyline(meters));
  };
  EXPECT_TRUE(isExcluded(650));
  EXPECT_FALSE(isExcluded(250));

  for (const int votes : {1, 2}) {  // At the very end of the route; the second replaces the first.
    callouts.showTrafficIncidentCallout(std::make_shared<TKVDTrafficIncidentCalloutModel>(
        at(trip->toCoordinate()), votes, nullptr, UIImage(), "", false, true));
  }
  EXPECT_THAT(shown(), ElementsAre("2 min", "2 min delay", "2 reports"));
  EXPECT_NEAR(SpansOf(manager->trafficJamCallouts()[1]).polyline()->lengthInMeters(), 200, 1);
  // A report has no stretch of its own: the route's callout keeps off the segment that the report's callout sits on,
  // and not off the route's first vertex.
  callouts.refreshRouteCallouts();
  const double length = trip->polyline->lengthInMeters();
  EXPECT_TRUE(isExcluded(length - 50));
  EXPECT_TRUE(isExcluded(650));
  EXPECT_FALSE(isExcluded(0));

  manager->setSearchResultCallouts({std::make_shared<TKVCallout>(*manager->trafficJamCallouts()[0])});
  manager->updateCalloutStateAndVisibility();
  EXPECT_THAT(shown(), ElementsAre("2 min delay"));
}

TEST_F(RouteCalloutsTest, ADecorationsCalloutStaysOnItsStretchAndItsSide) {
  const auto trip = TownTrip().build();
  const auto make = [&](TKVDRouteDecorationLocation location) {
    return TKVDCreateTKVCalloutWithModel(
        {}, std::make_shared<TKVDCalloutModel>(TKVDCalloutModel::Values{.location = location}), *trip->polyline,
        {.has_placement = true, .arrow_position = ArrowPosition::kTopRight, .anchor = {}});
  };
  const auto callout = make({450, 100});
  EXPECT_EQ(SpansOf(callout).polyline()->numberOfVertices(), 3);
  EXPECT_NEAR(SpansOf(callout).polyline()->lengthInMeters(), 100, 1);
  EXPECT_EQ(callout->strategy()->options().arrow_positions.front(), ArrowPosition::kTopRight);
  EXPECT_THAT(SpansOf(make({900, -800})).ranges(), IsEmpty());
}

TEST_F(RouteCalloutsTest, ADecorationsCalloutPrefersTheArrowItHadAndShowsOnlyItsTexts) {
  const auto trip = TownTrip().build();
  const auto make = [&](TKVDCalloutModel::Ptr model, std::optional<ArrowPosition> last) {
    TKVCallout::StrategyResult result;
    if (last) result = {.has_placement = true, .arrow_position = *last, .anchor = {}};
    return TKVDCreateTKVCalloutWithModel({}, std::move(model), *trip->polyline, result);
  };
  const auto titled =
      std::make_shared<TKVDCalloutModel>(TKVDCalloutModel::Values{.location = {450, 100}, .title = "T"});
  const std::vector<ArrowPosition> usual = CalloutOptions().arrow_positions;
  using enum ArrowPosition;
  ASSERT_THAT(usual, ElementsAre(kBottomLeft, kBottomRight, kTopLeft, kTopRight, kBottom, kTop));
  const std::pair<std::optional<ArrowPosition>, std::vector<ArrowPosition>> cases[] = {
      {std::nullopt, usual},
      {kTopLeft, {kTopLeft, kTopRight, kBottom, kTop, kBottomLeft, kBottomRight}},
      {kBottomLeft, usual},
  };
  for (const auto& [last, preferred] : cases) {
    EXPECT_EQ(make(titled, last)->strategy()->options().arrow_positions, preferred);
  }

  const auto renderer = [&](TKVDCalloutModel::Ptr model) {
    return std::dynamic_pointer_cast<const TKVDCalloutRenderer>(make(std::move(model), std::nullopt)->contentSource());
  };
  EXPECT_EQ(renderer(titled)->textLines().size(), 1u);
  EXPECT_EQ(renderer(titled)->layoutStyleOverrideRightPadding(), 8);
  EXPECT_TRUE(renderer(titled)->isVisible());
  auto repressed = std::make_shared<TKVDCalloutModel>(TKVDCalloutModel::Values{.location = {450, 100}});
  repressed->setVisibilityRepressed(true);
  EXPECT_THAT(renderer(repressed)->textLines(), IsEmpty());
  EXPECT_EQ(renderer(repressed)->layoutStyleOverrideRightPadding(), std::nullopt);
  EXPECT_FALSE(renderer(repressed)->isVisible());
}

TEST_F(RouteCalloutsTest, ShortRoutesAreMatchedByWhereTheyLieAndLongOnesByTheirVertices) {
  const auto withVertices = [](int count) {
    std::vector<TKVPoint2D> points;
    for (int i = 0; i < count; ++i) points.push_back(TKVPoint2DMakeWithLatLong(48, 11 + i * 0.0001));
    return TKVPolyline2D::create(std::move(points))->vertices();
  };
  using Mode = PolylineSpanCalculator::Mode;
  manager->setCalloutPolylines({withVertices(99), withVertices(20)}, nullptr);
  EXPECT_EQ(manager->calloutState()->calculator.mode(), Mode::kProximity);
  manager->setCalloutPolylines({withVertices(100), withVertices(20)}, nullptr);
  EXPECT_EQ(manager->calloutState()->calculator.mode(), Mode::kMatchingVertices);
}

TEST_F(RouteCalloutsTest, SearchResultsHideEveryOtherCategoryAndManeuversShowOnlyWhenThereAreAny) {
  using Callouts = TKVDCalloutManager::Callouts;
  const auto one = [] { return Callouts{std::make_shared<TKVCallout>(nullptr, nullptr, nullptr)}; };
  const Callouts maneuver = one(), route = one(), search = one(), jam = one(), decoration = one();
  const auto onMap = [&] { return view->map()->calloutManager().callouts(); };
  struct Case {
    bool maneuvers, searching;
    std::vector<Callouts> shown;
  };
  for (const Case& c : {Case{true, false, {maneuver, route, decoration, jam}},
                        Case{false, false, {route, decoration, jam}}, Case{true, true, {search}},
                        Case{false, true, {search}}, Case{true, false, {maneuver, route, decoration, jam}}}) {
    manager->setManeuverCallouts(c.maneuvers ? maneuver : Callouts());
    manager->setRouteCallouts(route);
    manager->setSearchResultCallouts(c.searching ? search : Callouts());
    manager->setTrafficJamCallouts(jam);
    manager->setRouteDecorationCallouts(decoration);
    manager->updateCalloutStateAndVisibility();
    Callouts expected;
    for (const Callouts& category : c.shown) expected.push_back(category[0]);
    EXPECT_EQ(onMap(), expected) << c.maneuvers << c.searching;
  }

  // Adding a category replaces what the map shows for it; an empty list shows nothing.
  manager->addFeaturesForCallouts(search, TKVDCalloutManager::kRoute);
  EXPECT_EQ(onMap(), (Callouts{maneuver[0], decoration[0], jam[0], search[0]}));
  manager->addFeaturesForCallouts({}, TKVDCalloutManager::kRoute);
  manager->removeAllFeaturesInCategory(TKVDCalloutManager::kTrafficJam);
  EXPECT_EQ(onMap(), (Callouts{maneuver[0], decoration[0]}));

  // Without a shared state nothing is added, but what is on the map can still be taken off.
  TKVDCalloutManager stateless(view->map(), nullptr);
  EXPECT_EQ(stateless.calloutManager(), &view->map()->calloutManager());
  stateless.addFeaturesForCallouts(route, TKVDCalloutManager::kRoute);
  stateless.setSearchResultCallouts(search);
  stateless.updateCalloutStateAndVisibility();
  EXPECT_EQ(onMap(), (Callouts{maneuver[0], decoration[0]}));
  EXPECT_EQ(TKVDCalloutManager(nullptr).calloutManager(), nullptr);
}

/// Out of a station, into the street, round a corner and back.
TKVDTrip::Ptr Walk(int32_t seconds) {
  using enum TKVDManeuverType;
  const auto group = TKVDStepGroup::create(
      {.travelMode = XEJTravelMode::kWalking, .stepGroupSummary = TKVx_StepGroupSummary{.durationSeconds = seconds}});
  TKVDPath path{.stepGroups = {group}};
  const auto add = [&](TKVDManeuverType type, StepCueType cue, std::string name) {
    TKVDStepValues step;
    step.travelMode = XEJTravelMode::kWalking;
    step.maneuverType = type;
    step.coordinate = {48, 11 + 0.001 * path.steps.size()};
    step.cues = {TKVDStepCue::cueWithType(cue, name)};
    path.steps.push_back(TKVDStep::create(step));
    path.steps.back()->setParentStepGroup(group);
  };
  add(kStraight, StepCueType::kTransitExitName, "North Gate");
  add(kDepart, StepCueType::kToRoadName, "High Street");
  add(kUTurn, StepCueType::kToRoadName, "High Street");
  add(kTurn, StepCueType::kToRoadName, "Mill Lane");
  group->setFirstStep(path.steps.front());
  group->setLastStep(path.steps.back());
  return TownTrip().edit([&](TKVDTripValues& trip) { trip.paths = {TKVDPath::create(path)}; }).build();
}

TEST_F(RouteCalloutsTest, ShortWalksShowTheirTurnsAndStationExits) {
  const auto clock = TKVServices::sharedServicesSync()->clock();
  const auto defaults = std::make_shared<TKVNUserDefaults>(TKVx_InjectStandardUserDefaults());
  const auto transport = TKVCreateUserEvent3Transport(TKVServices::sharedServicesSync()->connection(), clock);
  const auto logger = std::make_shared<TKVUserEvent3Logger>(
      clock, defaults, TKVUserEventLogger::create(clock, defaults, transport), transport);

  const auto walk = TKVDWalkingManeuverRouteCallouts(*Walk(1200), {}, logger, nullptr, false);
  ASSERT_THAT(Texts(walk), ElementsAre("Exit via North Gate", "Mill Lane"));
  EXPECT_EQ(dynamic_cast<const GroundPointCalloutStrategy&>(*walk[0]->strategy()).point(),
            TKVPoint2DMakeWithLatLong(48, 11.001));
  for (const auto& callout : walk)
    callout->contentSource()->imageWithArrowPosition(ArrowPosition::kBottom, 18, false, nullptr);
  EXPECT_EQ(logger->pendingImpressions().count(), 1u) << "only the station's exit is logged when it is drawn";
  EXPECT_TRUE(logger->pendingImpressions().indexOfImpression("", "", 84528));
  EXPECT_THAT(Texts(TKVDWalkingManeuverRouteCallouts(
                  *Walk(1200), {}, nullptr, [](const auto&) { return false; }, false)),
              ElementsAre("Mill Lane"));
  EXPECT_THAT(TKVDWalkingManeuverRouteCallouts(*Walk(1201), {}, nullptr, nullptr, false), IsEmpty());
}

TEST_F(RouteCalloutsTest, AManeuversLabelIsTheExitOrTheRoadAndWithoutTextItIsHidden) {
  using enum TKVDManeuverType;
  const auto step = [](TKVDManeuverType type, std::vector<TKVDStepCue::Ptr> cues) {
    TKVDStepValues values;
    values.travelMode = XEJTravelMode::kWalking;
    values.maneuverType = type;
    values.cues = std::move(cues);
    return TKVDStep::create(values);
  };
  const std::vector cues = {TKVDStepCue::cueWithType(StepCueType::kToRoadName, "High Street"),
                            TKVDStepCue::cueWithType(StepCueType::kExitNumber, "12")};
  const auto label = [](const TKVDStep::Ptr& step) {
    return TKVDManeuverCalloutModel(step, false, false, TKVx_kDRUXTypeForLoggingNone).content().labels;
  };
  EXPECT_EQ(label(step(kOffRamp, cues)), std::vector<std::string>{"12"});
  EXPECT_EQ(label(step(kTurn, cues)), std::vector<std::string>{"High Street"});

  const auto callout = [](const TKVDManeuverCalloutModel::Ptr& model) {
    return TKVDManeuverCalloutRenderer(model, {}, nullptr);
  };
  EXPECT_FALSE(callout(TKVDManeuverCalloutModelForWalkingStyle(step(kTurn, {}), false)).isVisible());
  EXPECT_TRUE(callout(TKVDManeuverCalloutModelForWalkingStyle(step(kTurn, cues), false)).isVisible());
  EXPECT_TRUE(callout(std::make_shared<TKVDManeuverCalloutModel>(
                          step(kTurn, {}), UIColor::whiteColor(), false, TKVx_kDRUXTypeForLoggingNone,
                          TKVDManeuverCalloutModelOptions{.labels = std::vector<std::string>(),
                                                          .isVisibleWithEmptyLabel = true}))
                  .isVisible());

  const TKVDManeuverCalloutModel bare(step(kTurn, cues), {.isVisibleWithEmptyLabel = true}, UIColor(), 5);
  EXPECT_FALSE(bare.content().labels) << "no defaults";
  EXPECT_FALSE(bare.content().icon);
  EXPECT_FALSE(bare.content().labelColor);
  EXPECT_FALSE(bare.content().labelFont);
  EXPECT_EQ(bare.rank(), 0);
  EXPECT_EQ(bare.veType(), 5);
  EXPECT_TRUE(callout(std::make_shared<TKVDManeuverCalloutModel>(bare)).isVisible());
}

TEST_F(RouteCalloutsTest, AManeuverCalloutsShortFormsKeepTheirContentInTheSmallTitleFont) {
  const auto step = TKVDStep::create({.cues = {TKVDStepCue::cueWithType(StepCueType::kToRoadName, "High Street")}});
  const UIFont font = TKVx_InjectWEFFont()->titleSmall();
  const UIImage icon = CGContext({2, 2}).makeImage();
  const UIColor red(1, 0, 0), green(0, 1, 0);
  const auto shadows = TKVDCalloutShadowMetrics::shallowShadowMetrics();
  const NSAttributedString line = TKVCreateAttributedString("Platform 2", green, UIFont());
  using Model = TKVDManeuverCalloutModel;
  struct Case {
    const char* name;
    Model::Ptr model;
    std::optional<std::vector<std::string>> labels;
    std::vector<NSAttributedString> attributedLabels;
    UIColor labelColor;
    bool visible;
  };
  const Case cases[] = {
      {"labels",
       Model::modelWithLabels(step, std::vector<std::string>{"A", "B"}, icon, red, green, shadows, false, 0, 7),
       std::vector<std::string>{"A", "B"},
       {},
       green,
       true},
      {"a label",
       Model::modelWithLabel(step, "A", icon, red, green, shadows, false, 0, 7),
       std::vector<std::string>{"A"},
       {},
       green,
       true},
      {"no label",
       Model::modelWithLabel(step, std::nullopt, icon, red, green, shadows, false, 0, 7),
       std::nullopt,
       {},
       green,
       false},
      {"no label, shown",
       Model::modelWithLabel(step, std::nullopt, icon, red, green, shadows, true, 0, 7),
       std::nullopt,
       {},
       green,
       true},
      {"an attributed label",
       Model::modelWithAttributedLabel(step, line, icon, red, shadows, false, 0, 7),
       std::nullopt,
       {line},
       UIColor(),
       true},
  };
  for (const Case& c : cases) {
    const TKVDManeuverCalloutModelOptions& content = c.model->content();
    EXPECT_EQ(c.model->navStep(), step) << c.name;
    EXPECT_EQ(content.title, "") << c.name;
    EXPECT_EQ(content.labels, c.labels) << c.name;
    EXPECT_EQ(content.attributedLabels, c.attributedLabels) << c.name;
    EXPECT_EQ(content.labelColor, c.labelColor) << c.name;
    EXPECT_EQ(content.titleFont, font) << c.name;
    EXPECT_EQ(content.labelFont, font) << c.name;
    EXPECT_EQ(content.icon, icon) << c.name;
    EXPECT_EQ(c.model->backgroundColor(), red) << c.name;
    EXPECT_EQ(content.shadowMetrics, shadows) << c.name;
    EXPECT_EQ(c.model->rank(), 0) << c.name << ": kept as given";
    EXPECT_EQ(c.model->veType(), 7) << c.name;
    EXPECT_EQ(TKVDManeuverCalloutRenderer(c.model, {}, nullptr).isVisible(), c.visible) << c.name;
  }

  // The maneuver's own content, at a given rank or before all others.
  const Model ranked(step, 12, red, false, 7);
  EXPECT_EQ(ranked.content().labels, std::vector<std::string>{"High Street"});
  EXPECT_EQ(ranked.content().labelColor, UIColor::whiteColor());
  EXPECT_EQ(ranked.content().labelFont, font);
  EXPECT_FALSE(ranked.content().shadowMetrics);
  EXPECT_EQ(ranked.rank(), 12);
  EXPECT_EQ(Model(step, red, false, 7).rank(), 32767);
  EXPECT_EQ(Model(step, red, false, 7, {}).rank(), 32766);
}

TEST(RouteCalloutModel, FindsItsRouteOnlyWhereThereIsOne) {
  const auto state = TKVx_RouteState::stateWithRoutes({Route(100, 10), Route(200, 20)}, 1);
  const auto model = [&](int64_t index, TKVx_RouteState::Ptr kept) {
    return TKVDRouteCalloutModel(std::move(kept), index, {}, {}, 0);
  };
  EXPECT_EQ(model(0, state).calloutRouteFromRouteState(*state), (*state)[0]);
  EXPECT_EQ(model(0, state).selectedRouteFromRouteState(*state), (*state)[1]);
  EXPECT_TRUE(model(1, state).isCalloutOnSelectedRoute());
  EXPECT_FALSE(model(0, state).isCalloutOnSelectedRoute());
  EXPECT_EQ(model(2, state).calloutRouteFromRouteState(*state), nullptr);
  EXPECT_EQ(model(-1, state).calloutRouteFromRouteState(*state), nullptr);
  EXPECT_FALSE(model(1, nullptr).isCalloutOnSelectedRoute());
  EXPECT_EQ(model(1, nullptr).selectedRouteFromRouteState(*state), nullptr);
}

TEST_F(RouteCalloutsTest, SelectingAnIncidentEnlargesOnlyItsLabel) {
  const auto label = [](uint64_t id, bool isIncident) {
    auto info = std::make_shared<TKVx_PRWRenderOpInfo>();
    info->mutable_feature_metadata()->mutable_incident_metadata()->set_incident_id(id);
    return TKVPointOfInterest{.isIncident = isIncident, .renderOpInfo = info};
  };
  auto& labels = view->map()->labelsEntityProvider();
  TKVDIncident incident;
  incident.incidentID = 7;
  selectIncident(labels, &incident);
  EXPECT_TRUE(labels.isEnlarged(label(7, true)));
  EXPECT_FALSE(labels.isEnlarged(label(8, true)));
  EXPECT_FALSE(labels.isEnlarged(label(7, false)));
  incident.incidentID = 8;
  selectIncident(labels, &incident);
  EXPECT_TRUE(labels.isEnlarged(label(8, true)));
  EXPECT_FALSE(labels.isEnlarged(label(7, true))) << "only the latest incident";
  selectIncident(labels, nullptr);
  EXPECT_FALSE(labels.isEnlarged(label(8, true)));
  EXPECT_FALSE(labels.isEnlarged(label(7, true)));
}

}  // namespace

#include <array>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kits/style/images/svg_images.h"
#include "kits/style/renderable/renderable_component.h"
#include "map_framework/map_view/accessibility_monitor.h"
#include "map_framework/map_view/entities/markup_provider.h"
#include "map_framework/map_view/map_view.h"
#include "map_framework/messages/traffic.pb.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/map/callouts/route/route_callout_provider.h"
#include "navigation/map/routes/routes_entity_provider.h"
#include "navigation/map/routes/turn_arrow_entity_provider.h"
#include "platform/dispatch/run_loop.h"
#include "platform/graphics/context.h"
#include "support/trips/trip_builder.h"
#include "support/views/test_window.h"

namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pair;
using Routes = RouteSelection::Routes;

TKVDTrip::Ptr Straight(double bearing) {
  return TripBuilder(TripBuilder::kOrigin, bearing).depart("Road").drive(400).arrive().build();
}
TripBuilder TwoLegs() { return TripBuilder().depart("A").drive(300).arrive().depart("B").drive(500).arrive(); }

TKVx_DirectionsNotice::Ptr Jam(int32_t offset, int32_t length) {
  return TKVx_DirectionsNotice::create(
      {.incidentType = TKVDNoticeIncidentType::kJam, .jamStretch = {{offset, length}}});
}

auto SlowFor(int meters, std::vector<TKVx_DirectionsNotice::Ptr> jams = {}) {
  return [=](TKVDTripValues& trip) {
    trip.trafficData = ShareMessage(MessageFromText<TKVx_QELVDTrafficData>(
        "speed_reading {} speed_reading { offset_meters: 100 elapsed_time_seconds: 10 }"
        "visual_traffic_report_polyline_rendering { road_stretch { style: SLOWER_TRAFFIC length_meters: " +
        std::to_string(meters) + " } }"));
    trip.useTrafficProblemNotices = true;
    trip.onRouteTrafficProblemNotices = jams;
  };
}

/// A jam that the map marks with a callout.
TKVx_DirectionsNotice::Ptr JamWithCallout(int32_t offset, int32_t length) {
  return TKVx_DirectionsNotice::create(
      {.incidentType = TKVDNoticeIncidentType::kJam,
       .calloutIcon = std::make_shared<TKVx_XEJCRenderableComponentIcon>(XEJTravelMode::kDriving, ""),
       .calloutBodyStyle = 1,
       .delay = 120,
       .jamStretch = {{offset, length}}});
}

/// A walk whose steps lie on these floors; the last floor goes on to the end.
auto Indoors(std::vector<TKVFeatureID> levels) {
  return [=](TKVDTripValues& trip) {
    TKVDPath path = *trip.paths[0];
    for (size_t i = 0; i < path.steps.size(); ++i) {
      TKVDStepValues step = *path.steps[i];
      step.levelID = levels[std::min(i, levels.size() - 1)];
      path.steps[i] = TKVDStep::create(std::move(step));
    }
    trip.paths = {TKVDPath::create(path)};
    OnFoot(trip);
  };
}

struct Presenter : TKVDDecorationPresenter {
  void generateModelsFromResolvedTripDecorations(const TKVDResolvedDecorations&, TKVx_RouteState::Ptr) override {}
};

struct Guidance : TKVNavEventDispatcher, RoutesEntityProviderDelegate {
  void addNavigationEventListener(const std::shared_ptr<TKVNavEventListener>&) override {}
  void removeNavigationEventListener(const TKVNavEventListener*) override {}
  void routesEntityProviderDidTapRoute(TKVx_RoutesEntityProvider&, const TKVDTrip::Ptr& route) override {
    tapped = route;
  }

  TKVDTrip::Ptr tapped;
};

class RoutesTest : public ViewTest {
 protected:
  RoutesTest() {
    map().addEntityProvider(routes);
    dispatch::RunUntilIdle();
  }
  TKVMapRendering& map() { return *view->map(); }
  /// How far from the trip's start each untitled label, a route fixture's, stands.
  std::vector<double> fixtureMetersFromStartOf(const TKVDTrip& trip) {
    std::vector<double> meters;
    for (const auto& ops : map().clientVectorOpsEntityProvider().clientVectorOps()) {
      for (const auto& label : ops->labels)
        if (label->title.empty()) meters.push_back(label->location.distanceToPoint(trip.polyline->pointAtIndex(0)));
    }
    return meters;
  }
  TKVNRoutePresentationOptions& shared() { return options.sharedRoutePresentationOptions; }
  void show(TKVx_RouteState::Ptr state) { routes->setRouteState(std::move(state), location, options, source); }
  void show(Routes trips) { show(TKVx_RouteState::stateWithRoutes(std::move(trips))); }
  void progress(int32_t meters) {
    routes->navGuidanceManagerDidProgressWithState(
        *guidance,
        TKVNavMutableGuidanceState{.routeState = routes->routeState(), .metersFromStartForAllRoutes = {meters}}.copy());
  }
  void moveChevron(const TKVDTrip& trip, double meters) {
    map().gestureHandlerView()->setUserLatitude(CoordinateAlongTrip(trip, meters).latitude);
    map().gestureHandlerView()->setUserLongitude(CoordinateAlongTrip(trip, meters).longitude);
  }
  /// From the bottom up: each line's style, negative when consumed, and its length in whole metres.
  std::vector<std::pair<int, int>> lines() {
    std::vector<std::pair<int, int>> found;
    for (const TKVSceneLine& line : map().scene().lines) {
      const double meters = (line.end - line.start) / TKVPoint2DWorldUnitsPerMeter(TripBuilder::kOrigin.latitude);
      if (meters > 0.5)
        found.emplace_back(static_cast<int>(line.style->namedStyle) * (line.consumed ? -1 : 1), std::lround(meters));
    }
    return found;
  }

  /// From the bottom up: each line's texture or named style, and its length in whole metres.
  std::vector<std::pair<std::string, int>> looks() {
    std::vector<std::pair<std::string, int>> found;
    for (const TKVSceneLine& line : map().scene().lines) {
      const double meters = (line.end - line.start) / TKVPoint2DWorldUnitsPerMeter(TripBuilder::kOrigin.latitude);
      const std::string& texture = line.style->textureKey;
      if (meters > 0.5)
        found.emplace_back(texture.empty() ? std::to_string(static_cast<int>(line.style->namedStyle)) : texture,
                           std::lround(meters));
    }
    return found;
  }

  std::shared_ptr<Guidance> guidance = std::make_shared<Guidance>();
  std::shared_ptr<TKVMapView> view = screen.show(MakeView<TKVMapView>(
      TKVMapViewOptions{{0, 0, 390, 844}, {TKVPoint2D::MakeWithCoordinate(TripBuilder::kOrigin), 17}}));
  std::shared_ptr<TKVDCalloutManager> callouts = std::make_shared<TKVDCalloutManager>(view->map());
  std::shared_ptr<TKVNRouteCalloutProvider> source =
      std::make_shared<TKVNRouteCalloutProvider>(callouts, std::make_shared<TKVDDistanceFormatter>(nullptr));
  std::shared_ptr<TKVx_RoutesEntityProvider> routes =
      TKVx_RoutesEntityProvider::create({.map = view->map(), .calloutManager = callouts, .delegate = guidance});
  TKVDLocation::Ptr location;
  RoutePresentationOptions options{.sharedRoutePresentationOptions = {.tappable = true, .showTrafficOnRoute = true}};
};

TEST(RoutePresentationOptions, EveryFieldCountsInEqualityAndAllButThePresenterAreWritten) {
  using Options = TKVNRoutePresentationOptions;
  const std::function<void(Options&)> changes[] = {
      [](Options& o) { o.tappable = true; },
      [](Options& o) { o.animatedReveal = true; },
      [](Options& o) { o.navigating = true; },
      [](Options& o) { o.nightMode = true; },
      [](Options& o) { o.darkMode = true; },
      [](Options& o) { o.showTrafficOnRoute = true; },
      [](Options& o) { o.showIncidentsOnSelectedRoute = true; },
      [](Options& o) { o.parkingWalkingRoutesDrawWithSelectedPathStyle = true; },
      [](Options& o) { o.drawIndeterminateWalkingSegments = true; },
      [](Options& o) { o.routeWaypointDisplayStyle = TKVNRouteWaypointDisplayStyle::kPlain; },
      [](Options& o) { o.decorationPresenter = std::make_shared<Presenter>(); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    Options changed;
    changes[i](changed);
    EXPECT_FALSE(TKVNRoutePresentationOptionsAreEqual(changed, Options())) << i;
    EXPECT_TRUE(TKVNRoutePresentationOptionsCompare(changed, changed)) << i;
  }
  const auto presenter = std::make_shared<Presenter>();
  EXPECT_TRUE(
      TKVNRoutePresentationOptionsAreEqual({.decorationPresenter = presenter}, {.decorationPresenter = presenter}));
  EXPECT_FALSE(TKVNRoutePresentationOptionsAreEqual({.decorationPresenter = presenter},
                                                    {.decorationPresenter = std::make_shared<Presenter>()}));

  EXPECT_EQ(
      TKVNRoutePresentationOptionsToString("  ", {.tappable = true,
                                                  .showTrafficOnRoute = true,
                                                  .routeWaypointDisplayStyle = TKVNRouteWaypointDisplayStyle::kCounted,
                                                  .decorationPresenter = presenter}),
      "  TKVNRoutePresentationOptions {\n"
      "  \trouteWaypointDisplayStyle 1\n"
      "  \tdrawIndeterminateWalkingSegments 0\n"
      "  \ttappable 1\n"
      "  \tanimatedReveal 0\n"
      "  \tnavigating 0\n"
      "  \tnightMode 0\n"
      "  \tdarkMode 0\n"
      "  \tshowTrafficOnRoute 1\n"
      "  \tshowIncidentsOnSelectedRoute 0\n"
      "  \tparkingWalkingRoutesDrawWithSelectedPathStyle 0\n"
      "  }\n}");
  EXPECT_TRUE(TKVNRoutePresentationOptionsToString({}, {}).starts_with("TKVNRoutePresentationOptions {\n"));
}

TEST_F(RoutesTest, ColoursTrafficAndJamsAboveAnAlternate) {
  show({TownTrip().edit(SlowFor(1000, {Jam(100, 100), Jam(500, 100)})).build(), Straight(90)});
  EXPECT_THAT(lines(),
              ElementsAre(Pair(10, 400), Pair(7, 100), Pair(8, 100), Pair(7, 300), Pair(8, 100), Pair(7, 400)));
  EXPECT_EQ(map().scene().lines.front().priority, 1u);
  EXPECT_EQ(map().scene().lines.back().priority, 65535u);

  show({TwoLegs().edit(SlowFor(450)).build()});
  EXPECT_THAT(lines(), ElementsAre(Pair(293, 150), Pair(292, 350), Pair(7, 300)));
}

TEST(RoadStretches, AJamReplacesWhatItCovers) {
  using enum RoadStretchStyle;
  EXPECT_THAT(TKVx_RoutePresentationProvider::roadStretchesByAddingJams(
                  {Jam(0, 400)}, {{0, 100, kSlow}, {100, 300, kNormal}, {300, 500, kSlow}}),
              ElementsAre(RoadStretch{0, 400, kJam}, RoadStretch{400, 500, kSlow}));

  EXPECT_THAT(TKVx_RoutePresentationProvider::roadStretchesByAddingJams(
                  {Jam(100, 100), TKVx_DirectionsNotice::create({.jamStretch = {{300, 50}}}), Jam(500, 100)},
                  {{0, 1000, kSlow}}),
              ElementsAre(RoadStretch{0, 100, kSlow}, RoadStretch{100, 200, kJam}, RoadStretch{200, 500, kSlow},
                          RoadStretch{500, 600, kJam}, RoadStretch{600, 1000, kSlow}))
      << "a notice of another kind is no jam";

  // A style that the server has added since has no style of its own and is drawn as free-flowing traffic.
  EXPECT_EQ(TKVNPolylineStyleForDrivingRoadStretch(static_cast<RoadStretchStyle>(3), true, true), nullptr);
  EXPECT_EQ(TKVNPolylineStyleForDrivingRoadStretch(static_cast<RoadStretchStyle>(-1), false, true), nullptr);
  maps_prw_geometry::TKVx_PolylineStyler styler(*TownTrip().build(), true, 0);
  styler.SetWorkingRange(0, styler.polyline()->numberOfVertices() - 1);
  styler.ApplyStylesForRoadStretches({{0, 300, static_cast<RoadStretchStyle>(5)}, {300, 400, kSlow}});
  EXPECT_THAT(styler.draw_style()->styleList, ElementsAre(TKVNPolylineStyleForDrivingRoadStretch(kNormal, true, true),
                                                          TKVNPolylineStyleForDrivingRoadStretch(kSlow, true, true),
                                                          TKVNPolylineStyleForDrivingRoadStretch(kNormal, true, true)));
}

TEST(PolylineStyler, StylesStretchesOfVerticesWithinItsWorkingRange) {
  using enum RoadStretchStyle;
  using Styler = maps_prw_geometry::TKVx_PolylineStyler;
  const auto trip = TripBuilder()
                        .depart("A")
                        .drive(100)
                        .turnRight("B")
                        .drive(100)
                        .turnLeft("C")
                        .drive(100)
                        .arrive()
                        .depart("D")
                        .drive(100)
                        .turnRight("E")
                        .drive(100)
                        .turnLeft("F")
                        .drive(100)
                        .arrive()
                        .build();
  const int32_t pathEnd = trip->paths[0]->endPointIndex();
  const int32_t last = trip->polyline->numberOfVertices() - 1;
  ASSERT_GT(pathEnd, 2);
  ASSERT_GT(last, pathEnd + 2);
  Styler styler(*trip, true, 0);
  styler.SetWorkingRange(1, last - 1);
  const auto stretch = [&](int32_t first, int32_t to) { return std::pair(first, to); };
  const auto of = [](const Styler::Stretch& s) { return std::pair(s.first, s.last); };
  EXPECT_EQ(of(Styler::Stretch(styler, -3, 2)), stretch(1, 2));
  EXPECT_EQ(of(Styler::Stretch(styler, 2, last + 5)), stretch(2, last - 1));
  EXPECT_EQ(of(Styler::Stretch(styler, last, 1)), stretch(last - 1, last - 1)) << "never ends before it starts";
  const double atTwo = trip->polyline->metersAlongPolylineToVertexIndex(2);
  EXPECT_EQ(of(Styler::Stretch(styler, 0, atTwo + 0.5)), stretch(1, 2)) << "the vertex not beyond";
  EXPECT_EQ(of(Styler::Stretch(styler, 2, 0.0)), stretch(2, 2));
  EXPECT_EQ(of(Styler::Stretch(styler, 2, 1e9)), stretch(2, last - 1));

  // The same style again lengthens the last run; only a new run fixes its first vertex.
  const auto slow = TKVNPolylineStyleForDrivingRoadStretch(kSlow, true, true);
  EXPECT_TRUE(styler.AddPolylineDrawStyle(slow, 1));
  EXPECT_FALSE(styler.AddRoadStretchStyle(kSlow, 2, true));
  EXPECT_EQ(styler.AddPolylineDrawStyleAcrossStretch(slow, Styler::Stretch(styler, 1, 2)), 2);
  EXPECT_EQ(styler.AddRoadStretchStyleAcrossStretch(kJam, Styler::Stretch(styler, 2, 2)), 2) << "an empty stretch";
  EXPECT_FALSE(styler.AddPolylineDrawStyle(nullptr, 1));
  EXPECT_EQ(styler.AddPolylineDrawStyleAcrossStretch(nullptr, Styler::Stretch(styler, 2, 3)), 2) << "no style";
  EXPECT_TRUE(styler.fixed_indices().empty());

  // A stretch across the end of the selected path, not the last, splits there, the end taking the later legs' style.
  EXPECT_EQ(styler.AddRoadStretchStyleAcrossStretch(kSlow, Styler::Stretch(styler, 2, pathEnd + 1)), pathEnd + 1);
  EXPECT_EQ(styler.AddRoadStretchStyleAcrossStretch(static_cast<RoadStretchStyle>(7),
                                                    Styler::Stretch(styler, pathEnd + 1, last)),
            last - 1);
  EXPECT_THAT(styler.draw_style()->styleList,
              ElementsAre(slow, TKVNPolylineStyleForDrivingRoadStretch(kSlow, true, false),
                          TKVNPolylineStyleForDrivingRoadStretch(kNormal, true, false)));
  EXPECT_THAT(styler.draw_style()->sizeList, ElementsAre(1 + 2 + 1 + pathEnd - 2, 1, last - pathEnd - 2));
  EXPECT_THAT(styler.fixed_indices(), ElementsAre(pathEnd, pathEnd + 1));

  // On the last path, or on an alternate, the whole stretch takes one style.
  for (const auto& [isSelectedRoute, path] : {std::pair(true, 1), std::pair(false, 0)}) {
    Styler other(*trip, isSelectedRoute, path);
    other.SetWorkingRange(0, last);
    EXPECT_EQ(other.AddRoadStretchStyleAcrossStretch(kJam, Styler::Stretch(other, 0, last)), last);
    EXPECT_THAT(other.draw_style()->sizeList, ElementsAre(last)) << isSelectedRoute;
    EXPECT_THAT(other.fixed_indices(), ElementsAre(0)) << isSelectedRoute;
  }
}

TEST(PolylineStyler, AddsVerticesOnlyBetweenVerticesAndKeepsTrackedIndicesOnTheirVertices) {
  const auto trip = Straight(0);
  const TKVPolyline2D& line = *trip->polyline;
  ASSERT_EQ(line.numberOfVertices(), 2);
  int32_t first = 0, last = 1;
  int32_t* const tracked[] = {&first, &last};
  const auto added = maps_prw_geometry::TKVx_PolylineStyler::AddVerticesToExistingPolyline(
      line, {0, 100, 250, line.metersAlongPolylineToVertexIndex(1)}, tracked);
  ASSERT_EQ(added->numberOfVertices(), 4) << "none at either end";
  EXPECT_EQ(added->pointAtIndex(0), line.pointAtIndex(0));
  EXPECT_EQ(added->pointAtIndex(3), line.pointAtIndex(1));
  EXPECT_NEAR(added->metersAlongPolylineToVertexIndex(1), 100, 0.5);
  EXPECT_NEAR(added->metersAlongPolylineToVertexIndex(2), 250, 0.5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
}

TEST_F(RoutesTest, AStretchEndingBeforeItStartsIsReported) {
  maps_prw_geometry::TKVx_PolylineStyler styler(*TownTrip().build(), true, 0);
  styler.SetWorkingRange(0, styler.polyline()->numberOfVertices() - 1);
  maps_prw_geometry::TKVx_PolylineStyler::Stretch stretch(styler, 1, 1);
  stretch.first = 2;
  EXPECT_EQ(styler.AddPolylineDrawStyleAcrossStretch(
                TKVNPolylineStyleForDrivingRoadStretch(RoadStretchStyle::kJam, true, true), stretch),
            2);
  EXPECT_EQ(styler.AddRoadStretchStyleAcrossStretch(RoadStretchStyle::kJam, stretch), 2);
  EXPECT_EQ(styler.draw_style(), nullptr) << "a stretch of less than no segments is not styled";
  const std::string reversed =
      "Start index (2) is larger than the end index (1). This should not happen, maybe the styles' location are not "
      "sorted?";
  EXPECT_THAT(platform.reportedErrors(), ElementsAre(reversed, reversed));
}

TEST_F(RoutesTest, TexturedStylesMakeOnlyTheTexturesTheRendererHasNotGot) {
  // Red on the left, blue on the right: its dots show which way round they are.
  CGContext context({10, 10});
  context.setFillColor(UIColor(1, 0, 0));
  context.fillRect({0, 0, 5, 10});
  context.setFillColor(UIColor(0, 0, 1));
  context.fillRect({5, 0, 5, 10});
  const UIImage halves = context.makeImage();
  const TKVDotTexture kept{.fill = 0x00ff00};
  TKVRendererResources renderer{.textureCache = {{"kept", kept}}};

  const auto style = TKVNDrawStyleWithTextureAndImage("halves", "kept", 3, &renderer, halves, 12);
  EXPECT_EQ(*style, *TKVPolylineDrawStyle::styleWithTextureKey(12, "halves", "kept", 3));
  EXPECT_EQ(renderer.textureCache.at("halves").picture, halves.bitmap());
  EXPECT_EQ(renderer.textureCache.at("kept").fill, kept.fill) << "a texture it has is kept";
  EXPECT_EQ(renderer.textureCache.at("kept").picture, nullptr);

  // The map draws each dot as the picture.
  struct Pictured : TKVMarkupProvider {
    using TKVMarkupProvider::TKVMarkupProvider;
    void didCreateRenderer(TKVRendererResources& resources,
                           std::shared_ptr<const tkvcore::vector::Camera> camera) override {
      TKVMarkupProvider::didCreateRenderer(resources, std::move(camera));
      style = TKVNDrawStyleWithTextureAndImage("halves", "", 0, &resources, picture, 40);
    }
    UIImage picture;
    TKVPolylineDrawStyle::Ptr style;
  };
  const auto pictured = std::make_shared<Pictured>(1);
  pictured->picture = halves;
  map().addEntityProvider(pictured);
  ASSERT_TRUE(pictured->style);
  view->setCamera({{0, 0}, 17});
  pictured->setPolylines(
      {.polylines = {{.polyline = TKVPolyline2D::create({{0, -6400}, {0, 6400}}), .style = pictured->style}}},
      tkvcore::vector::kMarkupItemIDNew);
  dispatch::RunFor(0.1);
  const CGPoint middle = view->bounds().center();
  int halvesSeen = 0;
  for (double y = middle.y - 150; y < middle.y + 150; ++y) {
    halvesSeen += screen.pixel({middle.x - 10, y}) == 0xffff0000 && screen.pixel({middle.x + 10, y}) == 0xff0000ff;
  }
  EXPECT_GT(halvesSeen, 20);
  map().removeEntityProvider(pictured);

  // From the directions resources, a picture of that name, and none for a name without one.
  InstallSVGRenderer();
  const TKVDResources& resources = TKVDResources::shared();
  ASSERT_TRUE(resources.imageNamed("ic_qu_turn_right"));
  TKVRendererResources fresh;
  EXPECT_EQ(*TKVx_TKVNDrawStyleWithTexture("ic_qu_turn_right", "", 0, &fresh, resources, 8),
            *TKVPolylineDrawStyle::styleWithTextureKey(8, "ic_qu_turn_right", "", 0));
  EXPECT_THAT(fresh.textureCache, testing::ElementsAre(testing::Key("ic_qu_turn_right")));
  TKVx_TKVNDrawStyleWithTexture("no such picture", "", 0, &fresh, resources, 8);
  EXPECT_EQ(fresh.textureCache.size(), 1u);
  EXPECT_EQ(*TKVx_TKVNDrawStyleWithTexture("dot", "", 1, nullptr, resources, 8),
            *TKVPolylineDrawStyle::styleWithTextureKey(8, "dot", "", 1))
      << "without a renderer";
}

TEST(WalkingDots, EachSelectionHasItsTexturesAndOnlyTheSelectedPathIsDrawnOnTop) {
  // By slot: selected route, selected path, night, ghost.
  const std::array<std::pair<const char*, const char*>, 16> textures = {{
      {"walking_dot_alt", ""},
      {"walking_dot_alt_ghost", ""},
      {"walking_dot_alt_night", ""},
      {"walking_dot_alt_night_ghost", ""},
      {"walking_dot_alt", "walking_dot_alt"},
      {"walking_dot_alt_ghost", "walking_dot_alt_ghost"},
      {"walking_dot_alt_night", "walking_dot_alt_night"},
      {"walking_dot_alt_night_ghost", "walking_dot_alt_night_ghost"},
      {"walking_dot_unselected", "walking_dot_alt"},
      {"walking_dot_unselected_ghost", "walking_dot_alt_ghost"},
      {"walking_dot_unselected_night", "walking_dot_alt_night"},
      {"walking_dot_unselected_night_ghost", "walking_dot_alt_night_ghost"},
      {"walking_dot", "walking_dot_alt"},
      {"walking_dot_ghost", "walking_dot_alt_ghost"},
      {"walking_dot_night", "walking_dot_alt_night"},
      {"walking_dot_night_ghost", "walking_dot_alt_night_ghost"},
  }};
  for (int slot = 0; slot < 16; ++slot) {
    RoutePresentationOptions options;
    options.sharedRoutePresentationOptions.nightMode = slot & 2;
    const auto style =
        TKVx_RoutePresentationProvider::dotDrawStyleForSelectedRoute(slot & 8, slot & 4, options, slot & 1);
    EXPECT_EQ(style->textureKey, textures[slot].first) << slot;
    EXPECT_EQ(style->consumedTextureKey, textures[slot].second) << slot;
    EXPECT_EQ(style->relativeDrawPriority, (slot & 4) ? 1 : 0) << slot;
    EXPECT_EQ(style->strokeWidth, 12) << slot;
  }
}

TEST(RoutePresentations, AnAlternateIsCutToItsSelectedPathAndTheSelectedRouteRunsOnToTheEnd) {
  const auto trip = TripBuilder()
                        .depart("A")
                        .drive(300)
                        .arrive()
                        .depart("B")
                        .drive(500)
                        .arrive()
                        .depart("C")
                        .drive(200)
                        .arrive()
                        .build();
  const TKVPolyline2D& line = *trip->polyline;
  const TKVDPath& second = *trip->paths[1];
  const TKVx_RoutePresentationProvider provider;
  for (const bool selected : {false, true}) {
    const auto presentation = provider.presentationForRoute(*trip, selected, 1, {});
    const TKVPolyline2D& drawn = *presentation.polyline;
    const int32_t lastVertex = selected ? line.numberOfVertices() - 1 : second.endPointIndex();
    EXPECT_EQ(drawn.pointAtIndex(0), line.pointAtIndex(second.startPointIndex())) << selected;
    EXPECT_EQ(drawn.lastVertex(), line.pointAtIndex(lastVertex)) << selected;
    EXPECT_EQ(presentation.selectedPathStartIndex, 0) << selected;
    EXPECT_EQ(presentation.selectedPathEndIndex, second.endPointIndex() - second.startPointIndex()) << selected;
  }
}

TEST_F(RoutesTest, AReportJustMadeShowsOnlyOnARouteDrawnWithItsTraffic) {
  const auto report = [](const TKVDTrip& trip) {
    return std::make_shared<TKVDTrafficIncidentCalloutModel>(
        TKVDLocation::locationWithCoordinate(trip.toCoordinate(), false), 2, nullptr, UIImage(), "", false, true);
  };
  const auto withTraffic = TownTrip().edit(SlowFor(1000)).build();
  show({withTraffic});
  routes->showTrafficIncidentCallout(report(*withTraffic));
  EXPECT_EQ(callouts->trafficJamCallouts().size(), 1u);
  routes->refreshRoutesWithOptions(options);
  EXPECT_EQ(callouts->trafficJamCallouts().size(), 1u) << "kept on a new presentation";

  shared().showTrafficOnRoute = false;
  routes->refreshRoutesWithOptions(options);
  EXPECT_TRUE(callouts->trafficJamCallouts().empty());
  shared().showTrafficOnRoute = true;
  show({TownTrip().build()});
  EXPECT_TRUE(callouts->trafficJamCallouts().empty()) << "a route without traffic readings";
}

TEST_F(RoutesTest, StretchesOutOfOrderAreReportedAndLeftOut) {
  using enum RoadStretchStyle;
  maps_prw_geometry::TKVx_PolylineStyler styler(*TownTrip().build(), true, 0);
  styler.SetWorkingRange(0, styler.polyline()->numberOfVertices() - 1);
  styler.ApplyStylesForRoadStretches({{200, 300, kSlow}, {0, 100, kJam}});
  EXPECT_THAT(styler.draw_style()->styleList, ElementsAre(TKVNPolylineStyleForDrivingRoadStretch(kNormal, true, true),
                                                          TKVNPolylineStyleForDrivingRoadStretch(kSlow, true, true),
                                                          TKVNPolylineStyleForDrivingRoadStretch(kNormal, true, true)));
  ASSERT_EQ(platform.reportedErrors().size(), 2u);
  EXPECT_THAT(platform.reportedErrors()[0], testing::StartsWith("Start index ("));

  // A working range given in metres starts and ends at the vertices before.
  maps_prw_geometry::TKVx_PolylineStyler byMeters(*TownTrip().build(), true, 0);
  const TKVPolyline2D& line = *byMeters.polyline();
  byMeters.set_start_point_meters(line.metersAlongPolylineToVertexIndex(1) + 1);
  byMeters.set_end_point_meters(line.metersAlongPolylineToVertexIndex(2) + 1);
  byMeters.ApplyStylesForRoadStretches({});
  EXPECT_EQ(byMeters.draw_style()->sizeList, std::vector<int32_t>{1});
  EXPECT_THAT(byMeters.fixed_indices(), ElementsAre(1));
}

TEST_F(RoutesTest, RoutesKeepTheirItemsAndAnAlternateCanBeTapped) {
  shared().animatedReveal = true;
  const auto a = Straight(0), c = Straight(180), d = Straight(270);
  show({a, Straight(90), c});
  const auto ids = routes->routeIDs();
  EXPECT_NEAR(routes->timeBeforeRevealStartsForItemWithID(ids[2]), 1.0, 1e-6);
  dispatch::RunFor(2);

  show({a, d, c});
  EXPECT_EQ(routes->routeIDs(), ids);
  EXPECT_EQ(routes->timeBeforeRevealCompletesForItemWithID(ids[2]), 0);
  EXPECT_NEAR(routes->timeBeforeRevealCompletesForItemWithID(ids[1]), 0.64, 1e-6);
  screen.tap(CGPoint{80, 430});
  EXPECT_EQ(guidance->tapped, d);

  TKVAccessibilityMonitor::sharedInstance().setReduceMotionEnabled(true);
  show({Straight(45), Straight(135), Straight(225), Straight(315)});
  TKVAccessibilityMonitor::sharedInstance().setReduceMotionEnabled(false);
  for (const auto id : routes->routeIDs()) {
    EXPECT_EQ(routes->timeBeforeRevealCompletesForItemWithID(id), 0) << "nothing moves, not even a recycled item";
  }

  show({TripBuilder()
            .depart("Road")
            .drive(9)
            .arrive()
            .edit([](auto& trip) { trip.travelMode = XEJTravelMode::kMixed; })
            .build()});
  EXPECT_EQ(routes->itemCount(), 0u) << "a route that cannot be drawn leaves nothing behind";
}

TEST_F(RoutesTest, AlternatesAreRevealedOneAfterAnotherOnceTheSelectedRouteIsNearlyDrawn) {
  shared().animatedReveal = true;
  const struct {
    double secondsShownAlone;  // Negative: the selected route is new too.
    std::vector<double> alternateDelays;
  } cases[] = {{-1, {0.8, 1.0, 1.2}}, {0.5, {0.3, 0.5, 0.7}}, {5, {0, 0, 0.2}}};
  for (const auto& [alone, delays] : cases) {
    show(TKVx_RouteState::Ptr());
    const auto selected = Straight(0);
    if (alone >= 0) {
      show({selected});
      dispatch::RunFor(alone);
    }
    show({selected, Straight(90), Straight(180), Straight(270)});
    const auto& ids = routes->routeIDs();
    EXPECT_NEAR(routes->timeBeforeRevealStartsForItemWithID(ids[0]), 0, 1e-6);
    if (alone < 0) {
      EXPECT_NEAR(routes->timeBeforeRevealCompletesForItemWithID(ids[0]), 1, 1e-6);
    }
    for (size_t i = 0; i < delays.size(); ++i) {
      const auto id = ids[i + 1];
      EXPECT_NEAR(routes->timeBeforeRevealStartsForItemWithID(id), delays[i], 1e-6) << alone << " " << i;
      EXPECT_NEAR(routes->timeBeforeRevealCompletesForItemWithID(id) - routes->timeBeforeRevealStartsForItemWithID(id),
                  0.64, 1e-6)
          << alone << " " << i;
    }
  }
}

TEST_F(RoutesTest, ANewRouteUnlikeTheOldOnesTakesTheirSmallestItem) {
  show({Straight(0), Straight(90)});
  const auto ids = routes->routeIDs();
  ASSERT_EQ(ids.size(), 2u);
  show({Straight(180)});
  EXPECT_THAT(routes->routeIDs(), ElementsAre(std::min(ids[0], ids[1])));
  EXPECT_EQ(routes->itemCount(), 1u);
}

TEST_F(RoutesTest, ARouteWithoutALineLeavesTheRoutesAsTheyWere) {
  const auto state = TKVx_RouteState::stateWithRoutes({Straight(0), Straight(90)});
  show(state);
  const auto ids = routes->routeIDs();
  const auto drawn = lines();
  show({Straight(180),
        TripBuilder().depart("Road").drive(9).arrive().edit([](auto& trip) { trip.polyline = nullptr; }).build()});
  EXPECT_EQ(routes->routeState().get(), state.get());
  EXPECT_EQ(routes->routeIDs(), ids);
  EXPECT_EQ(lines(), drawn);
}

/// Two legs with route fixtures 100, 350, 500 and 600 m ahead.
TKVDTrip::Ptr TwoLegsWithFixtures() {
  return TwoLegs()
      .edit([](TKVDTripValues& values) {
        for (int meters : {100, 350, 500, 600})
          values.routeFixtureNotices.push_back(TKVx_DirectionsNotice::create({.routeFixtureMetersAhead = meters}));
      })
      .build();
}

TEST_F(RoutesTest, TheSameRoutesAgainChangeNothingButARefreshPresentsThemAfresh) {
  const auto trip = TwoLegsWithFixtures();
  const auto state = TKVx_RouteState::stateWithRoutes({trip});
  show(state);
  routes->navGuidanceManagerDidChangeRouteWithState(
      *guidance, TKVNavMutableGuidanceState{.routeState = state, .metersFromStartForAllRoutes = {200}}.copy(), {});
  show(state);
  EXPECT_THAT(fixtureMetersFromStartOf(*trip), ElementsAre(DoubleNear(100, 1), DoubleNear(350, 1), DoubleNear(500, 1)));
  routes->refreshRoutesWithOptions(options);
  EXPECT_THAT(fixtureMetersFromStartOf(*trip), ElementsAre(DoubleNear(350, 1), DoubleNear(500, 1), DoubleNear(600, 1)));
}

TEST_F(RoutesTest, RouteCalloutsLastUntilTheSelectionOrTheLightChanges) {
  const auto state = TKVx_RouteState::stateWithRoutes({Straight(0), Straight(180)});
  show(state);
  const auto first = map().calloutManager().callouts();
  ASSERT_EQ(first.size(), 2u);
  shared().navigating = true;
  show(state);
  EXPECT_EQ(map().calloutManager().callouts(), first);
  shared().nightMode = true;
  show(state);
  const auto second = map().calloutManager().callouts();
  EXPECT_NE(second, first);
  show(state->stateWithSelectedRouteIndex(1));
  EXPECT_NE(map().calloutManager().callouts(), second);
  show(TKVx_RouteState::Ptr());
  EXPECT_TRUE(map().calloutManager().callouts().empty());
}

TEST_F(RoutesTest, TheLatestChangeWaitsForARenderer) {
  map().destroyRenderer();
  show({Straight(0), Straight(90)});
  show({Straight(180)});
  EXPECT_EQ(routes->itemCount(), 0u);
  map().createRenderer();
  EXPECT_EQ(routes->itemCount(), 1u);
  show(TKVx_RouteState::Ptr());
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(map().scene().points.empty());
}

TEST_F(RoutesTest, TheConsumedPartFollowsTheChevronOnASecondLeg) {
  const auto trip = TwoLegs().build();
  show(TKVx_RouteState::stateWithRoutes({trip}, 0, {1}));
  progress(100);
  EXPECT_THAT(lines(), ElementsAre(Pair(-6, 100), Pair(6, 400)));
  moveChevron(*trip, 420);
  EXPECT_THAT(lines(), ElementsAre(Pair(-6, 120), Pair(6, 380)));

  routes->navGuidanceManagerDidCancelRoute(*guidance, TKVNavGuidanceState::emptyNavGuidanceState());
  moveChevron(*trip, 600);
  EXPECT_THAT(lines(), ElementsAre(Pair(-6, 120), Pair(6, 380)));
  routes->refreshRoutesWithOptions(options);
  EXPECT_THAT(lines(), ElementsAre(Pair(6, 500)));

  moveChevron(*trip, 500);
  routes->liveTripsSetConsumedDistances({{trip->tripId, 200}});
  EXPECT_THAT(lines(), ElementsAre(Pair(-6, 200), Pair(6, 300)));
  routes->liveTripsDidStop();
  EXPECT_THAT(lines(), ElementsAre(Pair(6, 500)));
}

TEST_F(RoutesTest, GuidanceOrLiveTripsSayHowMuchOfEachRouteIsConsumed) {
  const auto trip = Straight(0), other = Straight(180);
  show({trip, other});
  const auto consumed = [&] {
    int meters = 0;
    for (const auto& [style, length] : lines())
      if (style < 0) meters += length;
    return meters;
  };
  const auto guide = [&](TKVx_RouteState::Ptr state, std::vector<int32_t> meters) {
    routes->navGuidanceManagerDidProgressWithState(
        *guidance,
        TKVNavMutableGuidanceState{.routeState = std::move(state), .metersFromStartForAllRoutes = meters}.copy());
  };
  guide(routes->routeState(), {100, 30});
  EXPECT_EQ(consumed(), 130);
  guide(routes->routeState(), {-1, 30});
  EXPECT_EQ(consumed(), 30) << "no metres known: from the start";
  guide(TKVx_RouteState::stateWithRoutes({other}), {60});
  EXPECT_EQ(consumed(), 60) << "a route that guidance does not follow starts again";
  guide(TKVx_RouteState::stateWithRoutes({}), {});
  EXPECT_EQ(consumed(), 0);

  routes->liveTripsSetConsumedDistances({{other->tripId, 50}});
  EXPECT_EQ(consumed(), 50) << "a trip not listed is at its start";
  routes->liveTripsDidStop();
  EXPECT_EQ(consumed(), 0);
}

TEST_F(RoutesTest, MarksTheNextThreeFixturesAndThePathEnds) {
  shared().routeWaypointDisplayStyle = TKVNRouteWaypointDisplayStyle::kCountedUntilDestination;
  const auto trip =
      TwoLegs()
          .edit([](TKVDTripValues& values) {
            for (int meters : {100, 350, 500, 600, 900})
              values.routeFixtureNotices.push_back(TKVx_DirectionsNotice::create({.routeFixtureMetersAhead = meters}));
            values.landmarks = {{.isAtTurn = true, .name = "Mill", .coordinate = {48.0027, 11.0}},
                                {.name = "Tower", .coordinate = {48.0009, 11.0}}};
          })
          .build();
  const auto fixtures = [&] { return fixtureMetersFromStartOf(*trip); };
  show({trip});
  EXPECT_THAT(fixtures(), ElementsAre(DoubleNear(100, 1), DoubleNear(350, 1), DoubleNear(500, 1)));
  std::vector<int> styles;
  for (const auto& point : map().scene().points) styles.push_back(static_cast<int>(point.style));
  EXPECT_THAT(styles, ElementsAre(1, 5, 4));
  const auto landmarks = [&] {
    std::vector<std::string> titles;
    for (const TKVSceneLabel& label : map().scene().labels)
      if (!label.feature->title.empty()) titles.push_back(label.feature->title);
    return titles;
  };
  EXPECT_THAT(landmarks(), ElementsAre("Mill", "Tower"));
  view->setCamera({TKVPoint2D::MakeWithCoordinate(TripBuilder::kOrigin), 12});
  EXPECT_THAT(landmarks(), ElementsAre("Mill")) << "one at a turn shows from further out";

  show(TKVx_RouteState::stateWithRoutes({trip}, 0, {1}));
  progress(100);
  EXPECT_THAT(fixtures(), ElementsAre(DoubleNear(500, 1), DoubleNear(600, 1)));
  show({TownTrip().edit(OnFoot).build()});
  EXPECT_TRUE(fixtures().empty());
}

TEST_F(RoutesTest, PathEndsAreMarkedAsTheWaypointStyleSays) {
  const auto legs = [](int count) {
    TripBuilder builder;
    for (int i = 0; i < count; ++i) builder.depart("Leg " + std::to_string(i)).drive(200).arrive();
    return builder.build();
  };
  const auto styles = [&] {
    std::vector<int> found;
    for (const auto& point : map().scene().points) found.push_back(static_cast<int>(point.style));
    return found;
  };
  using enum TKVNRouteWaypointDisplayStyle;
  struct Case {
    TKVNRouteWaypointDisplayStyle style;
    int legs;
    std::vector<int> styles;
  };
  for (const Case& c :
       {Case{kCountedUntilDestination, 3, {1, 5, 6, 4}}, Case{kCounted, 3, {1, 5, 6, 7}}, Case{kPlain, 3, {1, 1, 1, 1}},
        Case{kDestinations, 3, {1, 4, 4, 4}}, Case{kCounted, 11, {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1}}}) {
    shared().routeWaypointDisplayStyle = c.style;
    show({legs(c.legs)});
    EXPECT_EQ(styles(), c.styles) << static_cast<int>(c.style) << " with " << c.legs << " legs";
  }
  show({TownTrip().edit([](TKVDTripValues& trip) { trip.travelMode = XEJTravelMode::kTransit; }).build()});
  EXPECT_THAT(styles(), testing::IsEmpty()) << "a transit route has no markers, and the last route's are gone";
}

TEST_F(RoutesTest, ARefreshLabelsTheFixturesAfresh) {
  const auto trip = TwoLegsWithFixtures();
  const auto fixtures = [&] { return fixtureMetersFromStartOf(*trip); };
  show({trip});
  // A new route with progress on it moves no label by itself.
  routes->navGuidanceManagerDidChangeRouteWithState(
      *guidance,
      TKVNavMutableGuidanceState{.routeState = routes->routeState(), .metersFromStartForAllRoutes = {200}}.copy(), {});
  EXPECT_THAT(fixtures(), ElementsAre(DoubleNear(100, 1), DoubleNear(350, 1), DoubleNear(500, 1)));
  routes->refreshRouteCallouts();
  EXPECT_THAT(fixtures(), ElementsAre(DoubleNear(350, 1), DoubleNear(500, 1), DoubleNear(600, 1)));
}

TEST_F(RoutesTest, AWalkFromParkingIsDottedUnderTheRouteAndLeavesItsJams) {
  shared().parkingWalkingRoutesDrawWithSelectedPathStyle = shared().nightMode = true;
  const auto trip = TwoLegs()
                        .edit(SlowFor(800, {JamWithCallout(400, 100)}))
                        .edit([](TKVDTripValues& trip) {
                          trip.parkingDetails.setParkingDetails({{.walkingRoute = TownTrip().edit(OnFoot).build()}},
                                                                trip.waypoints.back());
                        })
                        .build();
  show(TKVx_RouteState::stateWithRoutes({trip}, 0, {1}));  // The walk has one path, the trip two.
  progress(100);
  const TKVSceneLine walk = map().scene().lines.at(0);
  EXPECT_EQ(walk.style->textureKey, "walking_dot_night");
  EXPECT_EQ(walk.style->relativeDrawPriority, 0);
  EXPECT_FALSE(walk.consumed);

  ASSERT_EQ(callouts->trafficJamCallouts().size(), 1u) << "the walk has no jams to replace the route's";
  view->setCamera({TKVPoint2D::MakeWithCoordinate(CoordinateAlongTrip(*trip, 450)), 17});
  const TKVMapScene scene = map().scene();
  EXPECT_TRUE(std::ranges::any_of(scene.callouts, [&](const TKVSceneCallout& shown) {
    return shown.callout == callouts->trafficJamCallouts()[0];
  }));
}

TEST_F(RoutesTest, AWalkIndoorsDimsTheFloorsThatTheMapHides) {
  const TKVFeatureID ground = TKVFeatureIDMake(1, 1), upstairs = TKVFeatureIDMake(1, 2),
                     cellar = TKVFeatureIDMake(1, 3);
  map().indoorState().setVisibleLevels({ground});
  shared().nightMode = true;
  show({TownTrip().edit(Indoors({ground, upstairs, ground})).build(),
        TripBuilder(TripBuilder::kOrigin, 90).depart("Hall").drive(400).arrive().edit(Indoors({cellar})).build()});
  EXPECT_THAT(looks(), ElementsAre(Pair("walking_dot_alt_night_ghost", 400), Pair("walking_dot_night", 500),
                                   Pair("walking_dot_night_ghost", 300), Pair("walking_dot_night", 200)));

  // The floors of every route count, not only those of the last one drawn.
  map().indoorState().setVisibleLevels({ground, upstairs});
  EXPECT_THAT(looks(), ElementsAre(Pair("walking_dot_alt_night_ghost", 400), Pair("walking_dot_night", 500),
                                   Pair("walking_dot_night", 300), Pair("walking_dot_night", 200)));
  map().indoorState().setVisibleLevels({ground, upstairs, cellar});
  EXPECT_THAT(looks().front(), Pair("walking_dot_alt_night", 400));
}

TEST_F(RoutesTest, DecorationsRestyleTheirStretches) {
  const auto presenter = std::make_shared<Presenter>();
  shared().decorationPresenter = presenter;
  const auto trip = TownTrip().edit([](TKVDTripValues& trip) { trip.travelMode = XEJTravelMode::kBicycling; }).build();
  show({trip});
  const auto height = TKVPolylineDrawStyle::styleWithNamedStyle(TKVNamedStyle::kRouteJam, TKVNamedStyle::kNone, 1);
  routes->decorationPresenterDidGeneratePolylineModels(
      *presenter,
      {{trip->tripId,
        {TKVDResolvedPolylineModel{{{200, 100}}, height}, TKVDUnresolvedPolylineModel{{{600, 100}}, true},
         TKVDResolvedPolylineModel{{{800, 100}}, nullptr}}}},
      TKVDDecorationModelReason::kDecorationsResolved);
  EXPECT_THAT(looks(),
              ElementsAre(Pair("6", 200), Pair("8", 100), Pair("6", 300), Pair("walking_dot", 100), Pair("6", 300)))
      << "a model without a style keeps the plain line";
}

TEST_F(RoutesTest, ADecorationDeliveredAgainKeepsWhereItsCalloutStood) {
  const auto presenter = std::make_shared<Presenter>();
  const auto trip = TownTrip().build();
  show({trip});
  const auto deliver = [&](std::vector<std::string> ids) {
    std::vector<TKVDCalloutModel::Ptr> models;
    for (const auto& id : ids)
      models.push_back(std::make_shared<TKVDCalloutModel>(
          TKVDCalloutModel::Values{.location = {150, 100}, .title = "Low bridge", .sourceID = id}));
    routes->decorationPresenterDidGenerateCalloutModels(*presenter, {{trip->tripId, models}},
                                                        TKVDDecorationModelReason::kDecorationsResolved);
  };
  deliver({"a"});
  // Where it would go first is taken, so that it stands where a new one would not.
  const auto scene = map().scene();
  ASSERT_EQ(scene.callouts.size(), 1u);
  source->setExcludedRegions({scene.callouts[0].body});
  map().scene();
  const TKVCallout::StrategyResult placed = callouts->routeDecorationCallouts().at(0)->lastStrategyResult();
  ASSERT_TRUE(placed.has_placement);
  source->setExcludedRegions({});
  deliver({"b", "a"});
  ASSERT_EQ(callouts->routeDecorationCallouts().size(), 2u);
  const auto arrowsOf = [&](size_t i) {
    return callouts->routeDecorationCallouts()[i]->strategy()->options().arrow_positions;
  };
  EXPECT_EQ(arrowsOf(1).front(), placed.arrow_position) << "the one placed before is tried where it stood first";
  EXPECT_EQ(arrowsOf(0), tkvcore::vector::CalloutOptions().arrow_positions) << "a new one is tried as usual";
  EXPECT_NE(arrowsOf(0), arrowsOf(1));
}

TEST_F(RoutesTest, ArcsJoinWaypointsOffTheRoadToIt) {
  const TKVCoordinate end = CoordinateAlongTrip(*TownTrip().build(), 1000);
  const auto trip = TownTrip()
                        .edit([&](TKVDTripValues& trip) {
                          trip.waypoints = {TKVDWaypoint::waypointWithCoordinate({48.0, 10.9995}),
                                            TKVDWaypoint::waypointWithCoordinate({end.latitude, end.longitude + 5e-4})};
                        })
                        .build();
  const auto arcs = [&] {
    std::vector<int> meters;
    for (const auto& [look, length] : looks())
      if (look == "walking_dot_indeterminate") meters.push_back(length);
    return meters;
  };
  show({trip});
  EXPECT_TRUE(arcs().empty());
  shared().drawIndeterminateWalkingSegments = true;
  show({trip});
  EXPECT_THAT(arcs(), ElementsAre(testing::AllOf(testing::Ge(37), testing::Le(45)),
                                  testing::AllOf(testing::Ge(37), testing::Le(45))));
}

TEST_F(RoutesTest, TheTurnArrowLiesOverTheRoute) {
  const auto trip = TownTrip().build();
  const auto arrow = std::make_shared<TKVDTurnArrowEntityProvider>();
  arrow->setStep(trip->allSteps()[1], trip);
  EXPECT_EQ(arrow->itemCount(), 0u);
  map().addEntityProvider(arrow);
  show({trip});
  view->setCamera({TKVPoint2D::MakeWithCoordinate(trip->allSteps()[1]->coordinate), 17});
  EXPECT_EQ(screen.pixel({195, 440}), 0xffffffff);
  EXPECT_EQ(screen.pixel({199.6, 440}), 0xff00578e);
  EXPECT_EQ(screen.pixel({230, 428}), 0xffffffff) << "the head";
  EXPECT_EQ(screen.pixel({195, 470}), 0xff2f80f5);
  const auto item = arrow->itemID();
  EXPECT_NE(item, tkvcore::vector::kMarkupItemIDNew);
  ASSERT_EQ(arrow->markupPolylines().size(), 2u);
  EXPECT_EQ(arrow->markupPolylines()[0].style->strokeWidth, 12);
  EXPECT_EQ(arrow->markupPolylines()[1].style->strokeWidth, 7);
  EXPECT_EQ(arrow->markupPolylines()[0].polyline, arrow->markupPolylines()[1].polyline);
  arrow->setStep(trip->allSteps()[2], trip);
  EXPECT_EQ(arrow->itemID(), item) << "the next arrow takes the same item";
  arrow->setStep(nullptr, nullptr);
  EXPECT_EQ(screen.pixel({195, 440}), 0xff2f80f5);
  EXPECT_TRUE(arrow->markupPolylines().empty());
  EXPECT_EQ(arrow->itemCount(), 0u);

  // The route comes back into the square around the turn: only the piece through the turn is the arrow.
  const auto loop = TripBuilder()
                        .depart("A")
                        .drive(40)
                        .turnRight("B")
                        .drive(15)
                        .turnRight("C")
                        .drive(5)
                        .turnRight("D")
                        .drive(15)
                        .arrive()
                        .build();
  const TKVDStep& turn = *loop->allSteps()[1];
  const auto radius = static_cast<int32_t>(10 * TKVPoint2DWorldUnitsPerMeter(TripBuilder::kOrigin.latitude));
  const auto piece = TKVDTurnArrowEntityProvider::arrowPolylineFromRoute(*loop, turn, radius);
  ASSERT_TRUE(piece);
  EXPECT_NEAR(piece->lengthInMeters(), 20, 0.5);
  TKVDStepValues beside = turn;
  beside.coordinate.longitude += 1e-5;
  EXPECT_FALSE(TKVDTurnArrowEntityProvider::arrowPolylineFromRoute(*loop, *TKVDStep::create(beside), radius))
      << "no piece passes through it";
}

/// North for 100 m into a ring of 25 m radius, which it leaves that many degrees round onto West Road, then 100 m on.
/// The ring is drawn in chords of 30°; the middle one has a vertex where the line runs straight on.
TKVDTrip::Ptr Roundabout(TKVDDrivingSide side, int degreesRound) {
  const bool keepRight = side == TKVDDrivingSide::kRight;
  const double way = keepRight ? -1 : 1;
  const double chord = 2 * 25 * std::sin(TKVDegreesToRadians(15));
  TripBuilder builder;
  builder.depart("South Road")
      .drive(100)
      .maneuver(TKVDManeuverType::kRoundaboutEnterAndExit, "At the roundabout", "West Road")
      .with("roundabout_turn_angle: " + std::to_string(degreesRound) +
            (keepRight ? "" : " driving_side: DRIVE_ON_LEFT"));
  const int chords = degreesRound / 30;
  for (int i = 0; i < chords; ++i) {
    builder.bend(i == 0 ? -way * 75 : way * 30);
    if (i == chords / 2) builder.drive(chord / 2);
    builder.drive(i == chords / 2 ? chord / 2 : chord);
  }
  return builder.bend(-way * 75).drive(100).arrive().build();
}

TEST_F(RoutesTest, TheTurnArrowGoesRoundARoundaboutToItsWayOut) {
  struct Case {
    TKVDDrivingSide side;
    int degreesRound;
    double bearingOut;
  };
  for (const auto& [side, degreesRound, bearingOut] :
       {Case{TKVDDrivingSide::kRight, 270, 270}, Case{TKVDDrivingSide::kRight, 90, 90},
        Case{TKVDDrivingSide::kLeft, 270, 90}}) {
    SCOPED_TRACE(testing::Message() << "round " << degreesRound << " keeping " << static_cast<int>(side));
    const auto trip = Roundabout(side, degreesRound);
    const TKVDStep& roundabout = *trip->allSteps()[1];
    const auto radius = static_cast<int32_t>(10 * TKVPoint2DWorldUnitsPerMeter(TripBuilder::kOrigin.latitude));
    const auto arrow = TKVDTurnArrowEntityProvider::arrowPolylineFromRoute(*trip, roundabout, radius);
    ASSERT_TRUE(arrow);
    const int out = arrow->numberOfVertices() - 2;
    EXPECT_NEAR(arrow->bearingForSegment(out), bearingOut, 1) << "the head points along the road out";
    const double ring = 2 * 25 * std::sin(TKVDegreesToRadians(15)) * degreesRound / 30;
    EXPECT_NEAR(arrow->lengthInMeters(), 10 + ring + 10, 1) << "from 10 m before the ring to 10 m after it";
  }

  // Drawn: the head lies on West Road, past the ring's west side, and the arrow passes the ring's far side.
  const auto trip = Roundabout(TKVDDrivingSide::kRight, 270);
  const auto arrow = std::make_shared<TKVDTurnArrowEntityProvider>();
  map().addEntityProvider(arrow);
  show({trip});
  arrow->setStep(trip->allSteps()[1], trip);
  view->setCamera({TKVPoint2D::MakeWithCoordinate(CoordinateAlongTrip(*trip, 100)), 17});
  EXPECT_EQ(screen.pixel({195, 358}), 0xffffffff) << "the ring's far side";
  EXPECT_EQ(screen.pixel({125, 390}), 0xffffffff) << "the head";
}

}  // namespace

#include <gmock/gmock.h>

#include "map_framework/messages/trip.pb.h"
#include "maps/prw/decoration/decoration_controller.h"
#include "navigation/map/decorations/callout_model.h"
#include "navigation/map/decorations/driving_decoration_presenter.h"
#include "navigation/map/decorations/polyline_model.h"
#include "navigation/map/decorations/route_decorations_controller.h"
#include "proto/directions/route_decorations.pb.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;
using enum TKVNamedStyle;

/// Passes resolved decorations to a presenter, and keeps what it shows.
struct Pipeline : TKVDRouteDecorationsListener, TKVDDecorationPresenterDelegate {
  void routeDecorationsControllerDidResolveDecorations(TKVDRouteDecorationsController&,
                                                       const TKVDResolvedDecorations& decorations) override {
    presenter.generateModelsFromResolvedTripDecorations(decorations, state);
  }
  void decorationPresenterDidGenerateCalloutModels(TKVDDecorationPresenter&, const TKVDTripCalloutModels& models,
                                                   TKVDDecorationModelReason) override {
    shown = models;
  }
  void decorationPresenterDidGeneratePolylineModels(TKVDDecorationPresenter&, const TKVDTripPolylineModels&,
                                                    TKVDDecorationModelReason) override {}

  TKVNDrivingDecorationPresenter presenter;
  TKVx_RouteState::Ptr state;
  TKVDTripCalloutModels shown;
};

class DecorationsTest : public PlatformTest {
 protected:
  /// Each decoration that is added lies before the previous one.
  auto& add() {
    auto& decoration = *route.add_polyline_decoration();
    decoration.mutable_polyline_stretch()->set_start_offset_meters(900 - 50 * route.polyline_decoration_size());
    decoration.mutable_polyline_stretch()->set_length_meters(40);
    return *decoration.mutable_polyline_decoration_type();
  }
  void addHeight(int32_t millimeters, int32_t severity) {
    auto& height = *add().mutable_height_restriction();
    height.set_height_mm(millimeters);
    height.set_severity(severity);
  }

  TKVDTrip::Ptr decorated(TripBuilder builder) {
    auto message = std::make_shared<TKVx_QELVSHDDRouteDecorations>();
    message->ParseFromString(route.SerializeAsString());
    return builder.edit([=](TKVDTripValues& values) { values.routeDecorations = message; }).build();
  }

  /// The titles and icons on the route at `index`, when the first is selected.
  auto shown(TKVx_RouteState::Routes routes, size_t index = 0) {
    const auto pipeline = std::make_shared<Pipeline>();
    pipeline->state = TKVx_RouteState::stateWithRoutes(routes);
    pipeline->presenter.setPresenterDelegate(pipeline);
    TKVDRouteDecorationsController controller;
    controller.addListener(pipeline);
    controller.resolveRouteDecorationsForRouteState(pipeline->state, std::vector<double>(routes.size()));
    std::vector<std::pair<std::string, TKVNamedStyle>> callouts;
    for (const auto& model : pipeline->shown.at(routes[index]->tripId)) {
      callouts.emplace_back(model->values().title, model->values().iconStyle);
    }
    return callouts;
  }

  maps_ferrow::shared::directions::decorations::RouteDecorations route;
};

TEST_F(DecorationsTest, RestrictionsBecomeCalloutsInTheOrderOfTheRoad) {
  add().mutable_hazardous_goods_restriction();
  add().mutable_trucks_prohibited_restriction();
  add().mutable_unpaved_road();
  add().mutable_weight_restriction();
  add().mutable_weight_restriction()->set_weight_kg(7500);
  addHeight(4100, 1);
  addHeight(0, 3);
  addHeight(4267, 3);
  addHeight(4100, 2);
  EXPECT_THAT(
      shown({decorated(TownTrip())}),
      ElementsAre(Pair("13 ft 5 in", kHeightWarningIcon), Pair("14 ft 0 in", kHeightRestrictionIcon),
                  Pair("Height Restricted", kHeightRestrictionIcon), Pair("8.3 T", kWeightRestrictionIcon),
                  Pair("Weight Restricted", kWeightRestrictionIcon), Pair("Trucks Restricted", kTrucksProhibitedIcon),
                  Pair("Hazardous Goods Restricted", kHazardousGoodsIcon)));
}

TEST_F(DecorationsTest, AlternatesAndTripsOfTwoLegsShowNone) {
  addHeight(4100, 2);
  EXPECT_THAT(shown({decorated(TownTrip()), decorated(TownTrip())}, 1), IsEmpty());
  EXPECT_THAT(shown({decorated(TownTrip().depart("Quay").drive(100).arrive())}), IsEmpty());
}

/// Keeps every set of decorations it hears of.
struct Resolutions : TKVDRouteDecorationsListener {
  void routeDecorationsControllerDidResolveDecorations(TKVDRouteDecorationsController&,
                                                       const TKVDResolvedDecorations& decorations) override {
    heard.push_back(decorations);
  }
  std::vector<TKVDResolvedDecorations> heard;
};

TEST_F(DecorationsTest, DecorationsThatDoNotParseGiveTheRouteNone) {
  addHeight(4100, 2);
  auto message = std::make_shared<TKVx_QELVSHDDRouteDecorations>();
  // A decoration the map framework carries unread, whose contents are no decoration.
  ASSERT_TRUE(message->ParseFromString(route.SerializeAsString() + std::string("\x0a\x02\xff\xff", 4)));
  const auto unreadable = TownTrip().edit([=](TKVDTripValues& values) { values.routeDecorations = message; }).build();
  const auto readable = decorated(TownTrip());
  const auto resolutions = std::make_shared<Resolutions>();
  TKVDRouteDecorationsController controller;
  controller.addListener(resolutions);
  controller.resolveRouteDecorationsForRouteState(TKVx_RouteState::stateWithRoutes({unreadable, readable}), {0, 0});
  EXPECT_THAT(resolutions->heard.back().at(unreadable->tripId), IsEmpty());
  EXPECT_THAT(resolutions->heard.back().at(readable->tripId).at(0), SizeIs(1));
}

TEST_F(DecorationsTest, EachRouteWithAnOffsetIsResolvedWithWhereTheUserIs) {
  addHeight(4100, 2);
  route.mutable_polyline_decoration(0)->mutable_polyline_stretch()->set_start_offset_meters(500);
  route.mutable_polyline_decoration(0)->mutable_polyline_stretch()->set_length_meters(100);
  const auto one = decorated(TownTrip()), other = decorated(TownTrip());
  const auto twoLegs = decorated(TownTrip().depart("Quay").drive(100).arrive());
  const auto plain = TownTrip().build();
  const auto state = TKVx_RouteState::stateWithRoutes({one, other, twoLegs, plain});
  const auto resolutions = std::make_shared<Resolutions>();
  TKVDRouteDecorationsController controller;
  controller.addListener(resolutions);

  const auto relevance = [&](double meters) {
    controller.resolveRouteDecorationsForRouteState(state, {meters});
    const TKVDResolvedDecorations& trips = resolutions->heard.back();
    EXPECT_EQ(trips.size(), 1u) << "only the routes that have an offset";
    return trips.at(one->tripId).at(0).at(0).relevanceState;
  };
  using enum TKVDDecorationRelevance;
  EXPECT_THAT((std::vector{relevance(499), relevance(500), relevance(600.9), relevance(601)}),
              ElementsAre(kUpcoming, kInRange, kInRange, kPassed));

  controller.resolveRouteDecorationsForRouteState(state, {0, 0, 0, 0});
  EXPECT_THAT(resolutions->heard.back().at(plain->tripId), IsEmpty()) << "a route without decorations";
  EXPECT_THAT(resolutions->heard.back().at(twoLegs->tripId), ElementsAre(Pair(0, IsEmpty()), Pair(1, IsEmpty())))
      << "a trip of two legs shows none of the server's decorations";
  EXPECT_EQ(resolutions->heard.back().at(other->tripId).at(0).size(), 1u);

  controller.resolveRouteDecorationsForRouteState(state, {});
  EXPECT_THAT(resolutions->heard.back(), IsEmpty());
  const size_t heard = resolutions->heard.size();
  controller.resolveRouteDecorationsForRouteState(TKVx_RouteState::stateWithRoutes({}), {0});
  controller.filterRouteDecorationsForRouteState(state, {0});
  EXPECT_EQ(resolutions->heard.size(), heard) << "no routes, nothing to tell";
}

TEST_F(DecorationsTest, AControllerCanBeGivenItsDispatcherAndEngine) {
  addHeight(4100, 2);
  const auto state = TKVx_RouteState::stateWithRoutes({decorated(TownTrip())});
  const auto resolutions = std::make_shared<Resolutions>();
  const auto dispatcher = std::make_shared<maps_prw_decoration::DecorationDispatcherImpl>();
  const auto engine = std::make_shared<maps_prw_decoration::DecorationControllerImpl>();

  TKVDRouteDecorationsController unwired(dispatcher, engine);
  unwired.addListener(resolutions);
  unwired.resolveRouteDecorationsForRouteState(state, {0});
  EXPECT_THAT(resolutions->heard, IsEmpty()) << "the engine does not hear the dispatcher until it is registered";
  dispatcher->Register(engine);
  unwired.resolveRouteDecorationsForRouteState(state, {0});
  EXPECT_EQ(resolutions->heard.size(), 1u);

  // One that only sends is answered through the one that listens.
  const auto unheard = std::make_shared<Resolutions>();
  TKVDRouteDecorationsController sender(dispatcher, nullptr);
  sender.addListener(unheard);
  sender.resolveRouteDecorationsForRouteState(state, {0});
  EXPECT_EQ(resolutions->heard.size(), 2u);
  EXPECT_THAT(unheard->heard, IsEmpty());
  TKVDRouteDecorationsController(nullptr, nullptr).resolveRouteDecorationsForRouteState(state, {0});
}

TEST_F(DecorationsTest, AListenerMayDestroyTheControllerAndTheOthersAreThenNotTold) {
  struct Destroyer : TKVDRouteDecorationsListener {
    void routeDecorationsControllerDidResolveDecorations(TKVDRouteDecorationsController&,
                                                         const TKVDResolvedDecorations&) override {
      owned.reset();
    }
    std::unique_ptr<TKVDRouteDecorationsController> owned;
  };
  struct Remover : TKVDRouteDecorationsListener {
    void routeDecorationsControllerDidResolveDecorations(TKVDRouteDecorationsController& controller,
                                                         const TKVDResolvedDecorations&) override {
      controller.removeListener(this);
      ++heard;
    }
    int heard = 0;
  };
  const auto destroyer = std::make_shared<Destroyer>();
  const auto remover = std::make_shared<Remover>();
  destroyer->owned = std::make_unique<TKVDRouteDecorationsController>();
  TKVDRouteDecorationsController& controller = *destroyer->owned;
  controller.addListener(destroyer);
  controller.addListener(remover);
  controller.resolveRouteDecorationsForRouteState(TKVx_RouteState::stateWithRoutes({decorated(TownTrip())}), {0});
  EXPECT_FALSE(destroyer->owned);
  EXPECT_EQ(remover->heard, 0);
}

/// Keeps every set of callout models, by trip and title.
struct Presentations : TKVDDecorationPresenterDelegate {
  void decorationPresenterDidGenerateCalloutModels(TKVDDecorationPresenter&, const TKVDTripCalloutModels& models,
                                                   TKVDDecorationModelReason reason) override {
    EXPECT_EQ(reason, TKVDDecorationModelReason::kDecorationsResolved);
    std::map<int64_t, std::vector<std::string>>& titles = heard.emplace_back();
    for (const auto& [trip, callouts] : models) {
      std::vector<std::string>& tripTitles = titles[trip];
      for (const auto& callout : callouts) tripTitles.push_back(callout->values().title);
    }
  }
  void decorationPresenterDidGeneratePolylineModels(TKVDDecorationPresenter&, const TKVDTripPolylineModels&,
                                                    TKVDDecorationModelReason) override {}
  std::vector<std::map<int64_t, std::vector<std::string>>> heard;
};

TEST(DrivingDecorationPresenter, TellsOnceForEachRouteWithTheSelectedRoutesRestrictionsInTheOrderOfTheRoad) {
  const auto first = TownTrip().build(), second = TownTrip().build(), undecorated = TownTrip().build();
  const auto decoration = [](int32_t start, std::string id, TKVDPolylineDecorationType type) {
    return TKVDRouteDecoration{{start, 10}, std::move(id), TKVDDecorationRelevance::kPassed, std::move(type)};
  };
  using Type = TKVDPolylineDecorationType;
  const TKVDResolvedDecorations decorations = {
      {first->tripId, {{0, {decoration(900, "a", Type(Type::Weight{40000, 1})), decoration(300, "b", Type())}}}},
      {second->tripId,
       {{0,
         {decoration(500, "d", Type(Type::Height{3810, 3})), decoration(500, "c", Type(Type::Weight{7500, 2})),
          decoration(100, "e", Type(Type::Height{4100, 4}))}}}},
      {undecorated->tripId, {}},
  };
  TKVNDrivingDecorationPresenter presenter;
  const auto delegate = std::make_shared<Presentations>();
  presenter.setPresenterDelegate(delegate);
  presenter.generateModelsFromResolvedTripDecorations(
      decorations, TKVx_RouteState::stateWithRoutes({first, second, undecorated}, 1));
  using Titles = std::map<int64_t, std::vector<std::string>>;
  EXPECT_THAT(delegate->heard, ElementsAre(Titles{{first->tripId, {}}},
                                           Titles{{first->tripId, {}}, {second->tripId, {"8.3 T", "12 ft 6 in"}}},
                                           Titles{{first->tripId, {}}, {second->tripId, {"8.3 T", "12 ft 6 in"}}}))
      << "an alternate keeps its key; a trip without paths gets none";

  presenter.generateModelsFromResolvedTripDecorations(decorations, TKVx_RouteState::stateWithRoutes({first}));
  EXPECT_THAT(delegate->heard.back(), ElementsAre(Pair(first->tripId, ElementsAre("44.1 T"))))
      << "a passed restriction keeps its callout";
  const size_t heard = delegate->heard.size();
  presenter.generateModelsFromResolvedTripDecorations(decorations, TKVx_RouteState::stateWithRoutes({}));
  presenter.generateModelsFromResolvedTripDecorations(decorations, nullptr);
  EXPECT_EQ(delegate->heard.size(), heard);
}

TEST(DecorationOverlaps, ALowerKindGetsWhatIsStillFree) {
  const auto trucks = TKVDPolylineDecorationType::trucksProhibited();
  const auto goods = TKVDPolylineDecorationType::hazardousGoods();
  const auto make = [](int32_t start, int32_t length, std::string id, const TKVDPolylineDecorationType& type) {
    return TKVDRouteDecoration{.location = {start, length}, .instanceID = id, .decorationType = type};
  };
  EXPECT_THAT(TKVDRouteDecorationsResolveOverlaps(
                  {make(0, 1000, "long", goods), make(400, 100, "b", trucks), make(100, 100, "a", trucks),
                   make(120, 10, "inside", goods), make(2000, -5, "inverted", trucks), make(3000, 5, "unlisted", {})},
                  {trucks.type(), goods.type()}),
              ElementsAre(make(400, 100, "b-0", trucks), make(100, 100, "a-0", trucks), make(0, 100, "long-0", goods),
                          make(200, 200, "long-1", goods), make(500, 500, "long-2", goods)));
}

TEST(DecorationValues, CompareHashAndDescribeThemselvesByValue) {
  const TKVDRouteDecorationLocation location{100, 50};
  EXPECT_EQ(location.endOffsetMeters(), 150);
  EXPECT_EQ(location.hash(), 3750u);
  EXPECT_EQ(location.description(), "{ startOffsetMeters: 100, lengthMeters: 50 }");

  using Type = TKVDPolylineDecorationType;
  const Type weight2(Type::Weight{7500, 2}), weight3(Type::Weight{7500, 3});
  const Type height(Type::Height{4100, 1, "4.1 m"});
  EXPECT_NE(weight2, weight3);
  EXPECT_NE(weight2.hash(), weight3.hash());
  EXPECT_EQ(Type::trucksProhibited(), Type::trucksProhibited());
  EXPECT_NE(Type(), height);
  EXPECT_EQ(weight2.description(), "Weight Restriction(weightKg: 7500, severity: 2)");
  EXPECT_EQ(height.description(), "Height Restriction(heightMm: 4100, formattedHeight: 4.1 m, severity: 1)");
  EXPECT_EQ(Type::hazardousGoods().description(), "Hazardous Goods Restriction");

  const TKVDRouteDecoration decoration{location, "h", TKVDDecorationRelevance::kInRange, height};
  const TKVDRouteDecoration piece = decoration.overlapResolutionCreatedInstanceForNewLocation({120, 10}, 2);
  EXPECT_EQ(piece, (TKVDRouteDecoration{{120, 10}, "h-2", TKVDDecorationRelevance::kInRange, height}));
  EXPECT_NE(piece.hash(), decoration.hash());
  EXPECT_EQ(decoration.description(),
            "{ location: (100, 50), instanceID: h, relevanceState: 2, decorationType: Height Restriction(heightMm: "
            "4100, formattedHeight: 4.1 m, severity: 1) }");

  TKVDCalloutModel plain({.location = location}), titled({.location = location, .title = "4.1 m"});
  EXPECT_EQ(plain.rank(), 32766);
  EXPECT_EQ(titled.rank(), 32767);
  TKVDCalloutModel repressed = plain;
  repressed.setVisibilityRepressed(true);
  EXPECT_FALSE(repressed.isVisible()) << "and is impressed as not shown";
  EXPECT_TRUE(plain.isVisible());
  EXPECT_NE(repressed, plain);
  EXPECT_NE(repressed.hash(), plain.hash());
  EXPECT_EQ(TKVDCalloutModel(plain.values()).hash(), plain.hash());
  EXPECT_NE(plain.labelingIdentifier(), plain.hash());
}

TEST(DecorationValues, AreMadeOnlyFromAPlaceAnIDAndAType) {
  const TKVDRouteDecoration decoration{
      {100, 50}, "h", TKVDDecorationRelevance::kPassed, TKVDPolylineDecorationType::trucksProhibited()};
  const TKVDRouteDecorationCreationOptions whole = decoration.creationOptions();
  EXPECT_EQ(TKVDRouteDecoration::decorationWithCreationOptions(whole), decoration);
  for (const auto drop : {+[](TKVDRouteDecorationCreationOptions& o) { o.location.reset(); },
                          +[](TKVDRouteDecorationCreationOptions& o) { o.instanceID.reset(); },
                          +[](TKVDRouteDecorationCreationOptions& o) { o.decorationType.reset(); }}) {
    TKVDRouteDecorationCreationOptions partial = whole;
    drop(partial);
    EXPECT_EQ(TKVDRouteDecoration::decorationWithCreationOptions(partial), std::nullopt);
  }
  TKVDRouteDecorationCreationOptions unknown = whole;
  unknown.relevanceState = TKVDDecorationRelevance::kUnspecified;
  EXPECT_TRUE(TKVDRouteDecoration::decorationWithCreationOptions(unknown)) << "the relevance may be unknown";
}

TEST(DecorationValues, PolylineModelsHashByPlaceAndStyle) {
  const TKVDRouteDecorationLocation location{100, 50};
  EXPECT_EQ(TKVDPolylineModel{location}.hash(), 3750u);
  EXPECT_EQ((TKVDUnresolvedPolylineModel{{location}, false}).hash(), 3750u * 37);
  EXPECT_EQ((TKVDUnresolvedPolylineModel{{location}, true}).hash(), 3751u * 37);
  EXPECT_EQ(TKVDResolvedPolylineModel{{location}}.hash(), 3750u * 37) << "without a style";

  const auto dots = TKVPolylineDrawStyle::styleWithTextureKey(6, "dot", "", 2);
  const auto sameDots = TKVPolylineDrawStyle::styleWithTextureKey(6, "dot", "", 2);
  const auto otherDots = TKVPolylineDrawStyle::styleWithTextureKey(6, "dot", "", 3);
  const TKVDResolvedPolylineModel resolved{{location}, dots};
  EXPECT_EQ(resolved.hash(), 3750u * 37 + dots->hash());
  EXPECT_EQ(resolved, (TKVDResolvedPolylineModel{{location}, sameDots}));
  EXPECT_EQ(resolved.hash(), (TKVDResolvedPolylineModel{{location}, sameDots}).hash()) << "equal styles hash alike";
  EXPECT_NE(resolved.hash(), (TKVDResolvedPolylineModel{{location}, otherDots}).hash());
}

TEST(DecorationMerging, SortsEachTripByStartAndThenByID) {
  const auto make = [](int32_t start, std::string id) -> TKVDCalloutModel::Ptr {
    return std::make_shared<TKVDCalloutModel>(TKVDCalloutModel::Values{.location = {start, 1}, .sourceID = id});
  };
  const auto early = make(1, "z"), a = make(5, "a"), b = make(5, "b");
  EXPECT_THAT(TKVDRouteDecorationsMergeAndSortTripDecorationDictionaries({{{7, {b}}, {8, {b}}}, {{7, {a, early}}}}),
              testing::Optional(ElementsAre(Pair(7, ElementsAre(early, a, b)), Pair(8, ElementsAre(b)))));
  EXPECT_THAT(TKVDRouteDecorationsMergeAndSortTripDecorationDictionaries({{}}), testing::Optional(IsEmpty()));
  EXPECT_EQ(TKVDRouteDecorationsMergeAndSortTripDecorationDictionaries({}), std::nullopt);
}

}  // namespace

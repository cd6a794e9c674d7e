#include <array>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/decoration/converter.h"
#include "maps/prw/decoration/decoration_controller.h"

namespace maps_prw_decoration {
namespace {

using testing::ElementsAre;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

models::TripDecorations Convert(int32_t start, int32_t length, std::vector<int64_t> path_starts, int32_t total) {
  maps_ferrow::shared::directions::decorations::RouteDecorations route;
  auto& stretch = *route.add_polyline_decoration()->mutable_polyline_stretch();
  stretch.set_start_offset_meters(start);
  stretch.set_length_meters(length);
  return ConvertRouteToTripDecorations(route, path_starts, total);
}

/// Path, start and length.
using Pieces = std::vector<std::array<int32_t, 3>>;

Pieces PiecesOf(const models::TripDecorations& trip) {
  Pieces pieces;
  for (const auto& path : trip.path_decorations()) {
    for (const auto& piece : path.path_decoration()) {
      EXPECT_THAT(piece.instance_id(),
                  testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
      pieces.push_back({path.path_index(), piece.polyline_stretch().start_offset_meters(),
                        piece.polyline_stretch().length_meters()});
    }
  }
  return pieces;
}

TEST(DecorationConverter, CutsStretchesAtTheEndsOfPaths) {
  EXPECT_EQ(PiecesOf(Convert(900, 300, {0}, 1000)), (Pieces{{0, 900, 100}}));
  EXPECT_EQ(PiecesOf(Convert(800, 2000, {0, 1000, 2500}, 4000)), (Pieces{{0, 800, 200}, {1, 0, 1500}, {2, 0, 300}}));
  EXPECT_EQ(PiecesOf(Convert(1000, 50, {0, 1000}, 2000)), (Pieces{{0, 1000, 0}, {1, 0, 50}}));
  EXPECT_EQ(PiecesOf(Convert(1500, -1000, {0, 1000}, 2000)), Pieces());
  EXPECT_EQ(PiecesOf(Convert(900, kMax, {0}, 1000)), (Pieces{{0, 900, 100}}));
  EXPECT_EQ(PiecesOf(Convert(200, 300, {0}, 0)), (Pieces{{0, 200, -200}})) << "a trip without a line";
}

TEST(DecorationConverter, ADecorationWithoutAStretchLiesAtTheStartAndKeepsItsType) {
  maps_ferrow::shared::directions::decorations::RouteDecorations route;
  route.add_polyline_decoration()->mutable_polyline_decoration_type()->mutable_height_restriction()->set_height_mm(9);
  route.add_polyline_decoration()->mutable_polyline_stretch()->set_length_meters(10);
  const int64_t starts[] = {0, 1000};
  const models::TripDecorations trip = ConvertRouteToTripDecorations(route, starts, 2000);
  EXPECT_EQ(PiecesOf(trip), (Pieces{{0, 0, 0}, {0, 0, 10}}));
  const auto& pieces = trip.path_decorations(0).path_decoration();
  EXPECT_EQ(pieces[0].polyline_decoration_type().height_restriction().height_mm(), 9);
  EXPECT_FALSE(pieces[1].has_polyline_decoration_type());
  EXPECT_NE(pieces[0].instance_id(), pieces[1].instance_id());
  EXPECT_FALSE(trip.has_trip_id());
}

TEST(DecorationMessages, CarrySummariesFromElsewhereUnread) {
  // Field 3 of a trip holds a summary with a field 7 of its own: "\x1a\x02\x38\x01".
  const std::string bytes = std::string("\x08\x05", 2) + std::string("\x1a\x02\x38\x01", 4);
  models::TripDecorations trip;
  ASSERT_TRUE(trip.ParseFromString(bytes));
  EXPECT_TRUE(trip.has_trip_summary_decorations());
  const models::TripDecorations copy = trip;
  EXPECT_EQ(copy.SerializeAsString(), bytes);

  models::PathDecoration placeless;
  placeless.set_instance_id("i");
  EXPECT_EQ(placeless.SerializeAsString(), "\x22\x01i") << "no place is written";
  EXPECT_EQ(placeless.polyline_stretch().length_meters(), 0);
  EXPECT_EQ(models::DecorationRelevanceState_Name(static_cast<models::DecorationRelevanceState>(4)), "");
}

TEST(DecorationController, BothEndsOfAStretchAreInRange) {
  const models::TripDecorations trip = Convert(500, 100, {0}, 1000);
  const auto relevance = [&](int32_t path, int32_t meters) {
    events::UserProgressAlongTrip progress;
    progress.set_path_index(path);
    progress.set_offset_meters(meters);
    return DecorationControllerImpl::GetTripDecorationsRelevanceStates(trip, progress)
        .path_decorations_relevance_states(0)
        .decoration_relevance_states()
        .at(trip.path_decorations(0).path_decoration(0).instance_id());
  };
  EXPECT_THAT(
      (std::vector{relevance(0, 499), relevance(0, 500), relevance(0, 600), relevance(0, 601), relevance(1, 0)}),
      ElementsAre(models::UPCOMING, models::IN_RANGE, models::IN_RANGE, models::PASSED, models::PASSED));
}

struct Listener : maps_nav::SyncListener<int> {
  explicit Listener(std::function<void(int)> handler) : handler(std::move(handler)) {}
  void OnEvent(const int& event) override { handler(event); }
  std::function<void(int)> handler;
};

TEST(SyncDispatcher, DeliversInOrderToLivingListenersThatMaySendAgain) {
  maps_nav::SyncDispatcher<int, char> dispatcher;
  std::vector<int> heard;
  const auto first = std::make_shared<Listener>([&](int event) {
    heard.push_back(event);
    if (event == 2) dispatcher.SendEvent(3);
  });
  auto second = std::make_shared<Listener>([&](int event) { heard.push_back(-event); });
  dispatcher.Register(first);
  dispatcher.Register(second);
  dispatcher.SendEvent(1);
  dispatcher.SendEvent('x');
  second.reset();
  dispatcher.SendEvent(2);
  EXPECT_THAT(heard, ElementsAre(1, -1, 2, 3));
}

struct TwoKinds : maps_nav::SyncListener<int, char> {
  void OnEvent(const int& event) override { heard.push_back(event); }
  void OnEvent(const char& event) override { heard.push_back(-event); }
  std::vector<int> heard;
};

TEST(SyncDispatcher, AListenerRegisteredTwiceHearsTwiceAndEachTypeOnlyThroughItsOwnSend) {
  maps_nav::SyncDispatcher<int, char> dispatcher;
  auto both = std::make_shared<TwoKinds>();
  dispatcher.Register(both);
  dispatcher.Register(both);
  dispatcher.SendEvent(1);
  dispatcher.SendEvent('a');
  EXPECT_THAT(both->heard, ElementsAre(1, 1, -'a', -'a'));

  std::vector<int> heard;
  const auto later = std::make_shared<Listener>([&](int event) { heard.push_back(event); });
  dispatcher.Register(later);
  both.reset();
  dispatcher.SendEvent('b');
  dispatcher.SendEvent(2);
  EXPECT_THAT(heard, ElementsAre(2)) << "the gone listener is passed over on both lists";
}

}  // namespace
}  // namespace maps_prw_decoration

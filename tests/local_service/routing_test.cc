#include <optional>

#include <gmock/gmock.h>

#include "local_service/requests.h"

namespace local_service {
namespace {

using Directions = TKVx_QELVDDirections;
using TravelMode = TKVx_QELVDTravelMode;

/// The short way from A to F is by BE; the long way is round by C and D.
Drawing Block(Tags shortcut = {}) {
  return Drawing(R"(
      A----B-------C
           |       |
           |       |
      F----E-------D )",
                 {{"AB", "High Street"},
                  {"BC", "High Street"},
                  {"BE", "Mill Lane", std::move(shortcut)},
                  {"CD", "Bridge Road"},
                  {"DEF", "Quay"}});
}

std::string RouteOf(const Drawing& drawing, const Request& request) {
  return NodesOf(drawing, Ask(drawing.map(), request));
}

/// Sets the trip off from where the device says it is, in place of the first waypoint.
void SetOffFromTheDevice(Request& request) {
  auto& first = *request.mutable_request()->mutable_waypoint(0);
  first.Clear();
  first.set_query_type(TKVx_QELVDWaypointQuery::USER_LOCATION);
}

/// Has the device report itself at `position`; its heading and speed are the caller's to add.
auto& DeviceAt(Request& request, TKVCoordinate position) {
  auto& device = *request.mutable_user_location_descriptor();
  device.mutable_latlng()->set_latitude_e7(position.latitude * 1e7);
  device.mutable_latlng()->set_longitude_e7(position.longitude * 1e7);
  return device;
}

TEST(Routing, ObeysTheTagsOfEachMode) {
  struct Case {
    Tags tags;
    std::string modesThatTakeIt;  // Drive, cycle, walk.
  };
  const Case cases[] = {
      {{}, "dcw"},
      {{{"oneway", "yes"}}, "dcw"},
      {{{"oneway", "-1"}}, "w"},
      {{{"oneway", "-1"}, {"oneway:bicycle", "no"}}, "cw"},
      {{{"access", "no"}}, ""},
      {{{"access", "no"}, {"motor_vehicle", "yes"}}, "d"},
      {{{"access", "private"}}, ""},
      {{{"motor_vehicle", "destination"}}, "cw"},
      {{{"highway", "footway"}, {"access", "yes"}}, "w"},
      {{{"highway", "cycleway"}}, "cw"},
      {{{"highway", "motorway"}}, "d"},
      {{{"highway", "construction"}}, ""},
      {{{"highway", "service"}, {"area", "yes"}}, ""},
  };
  for (const auto& [tags, modes] : cases) {
    const Drawing block = Block(tags);
    for (const auto& [letter, mode] :
         {std::pair('d', TravelMode::DRIVE), {'c', TravelMode::BICYCLE}, {'w', TravelMode::WALK}}) {
      Request request = RequestFor(block, "AF");
      OptionsOf(request).mutable_travel_mode_options()->set_preferred_travel_mode(mode);
      EXPECT_EQ(RouteOf(block, request), modes.find(letter) != modes.npos ? "ABEF" : "ABCDEF")
          << letter << testing::PrintToString(tags);
    }
  }
  const Drawing motorway = Block({{"highway", "motorway"}});
  EXPECT_EQ(RouteOf(motorway, RequestFor(motorway, "FA")), "FEDCBA") << "A motorway is one-way without saying so";
}

TEST(Routing, KeepsOutOfRestrictedMovesAndBrokenWays) {
  Drawing broken = Block();
  MapData clipped = broken.map();
  clipped.ways[2].nodes = {'B', 999, 'E'};
  EXPECT_EQ(NodesOf(broken, Ask(clipped, RequestFor(broken, "AF"))), "ABCDEF");

  for (const Drawing& block : {Block().restrict("ABE", "no_right_turn"), Block().restrict("ABC", "only_straight_on"),
                               Block().restrict("BEF", "no_right_turn"), Block().restrict("ABEF", "no_u_turn")}) {
    EXPECT_EQ(RouteOf(block, RequestFor(block, "AF")), "ABCDEF");
    EXPECT_EQ(RouteOf(block, RequestFor(block, "FA")), "FEBA");
  }
  const Drawing bollard = Block().tagNode('C', {{"barrier", "bollard"}}).restrict("ABE", "no_right_turn");
  EXPECT_THAT(RouteOf(bollard, RequestFor(bollard, "AF")), testing::Not(testing::HasSubstr("CD")));
}

TEST(Routing, AvoidsWhatItIsAskedToUnlessThereIsNoOtherWay) {
  const Drawing toll = Block({{"toll", "yes"}, {"highway", "motorway"}});
  Request request = RequestFor(toll, "AF");
  EXPECT_EQ(Ask(toll.map(), request).trip(0).summary().notice_size(), 1);
  OptionsOf(request).mutable_driving_options()->set_avoid_tolls(true);
  EXPECT_EQ(RouteOf(toll, request), "ABCDEF");
  OptionsOf(request).mutable_driving_options()->set_avoid_tolls(false);
  OptionsOf(request).mutable_driving_options()->set_avoid_highways(true);
  EXPECT_EQ(RouteOf(toll, request), "ABCDEF");

  const Drawing strait("A---B~~~~~~C---D",
                       {{"AB"}, {"BC", "", {{"route", "ferry"}, {"motorcar", "yes"}}}, {"CD", "Quay"}});
  request = RequestFor(strait, "AD");
  OptionsOf(request).set_avoid_ferries(true);
  EXPECT_EQ(Turns(Ask(strait.map(), request)), Texts({"Take the ferry", "Continue straight onto Quay"}));
}

TEST(Routing, SetsOffFromNoRoadOfAKindThatTheWaypointFilters) {
  using Filters = TKVx_QELVDWaypointQuery::LocationFilters;
  struct Case {
    Tags tags;
    void (Filters::*filter)(bool);
  };
  const Case cases[] = {
      {{{"bridge", "yes"}}, &Filters::set_filter_elevated},
      {{{"tunnel", "yes"}}, &Filters::set_filter_underground},
      {{{"highway", "motorway"}}, &Filters::set_filter_limited_access},
      {{{"route", "ferry"}, {"motorcar", "yes"}}, &Filters::set_filter_ferry},
  };
  for (const auto& [tags, filter] : cases) {
    SCOPED_TRACE(tags.begin()->second);
    const Drawing drawing(R"(
        A-----B
              |
        C-----D )",
                          {{"AB", "", tags}, {"BD"}, {"CD"}});
    // Nearer the filtered road than the other.
    Request request = RequestFor({Moved(drawing.at('A'), {50, -10}), drawing.at('C')});
    EXPECT_EQ(RouteOf(drawing, request), "BDC");
    (request.mutable_request()->mutable_waypoint(0)->mutable_location_filters()->*filter)(true);
    EXPECT_EQ(RouteOf(drawing, request), "C");
  }
}

TEST(Routing, NamesEachWaypointByTheStreetItLiesOn) {
  const auto streets = [](const Drawing& drawing, const std::vector<TKVCoordinate>& waypoints) {
    Texts names;
    const Directions directions = Ask(drawing.map(), RequestFor(waypoints));
    for (const auto& result : directions.waypoint_result()) {
      const auto& address = result.waypoint().address();
      EXPECT_EQ(address.succinct_street_address(), address.single_line_address());
      names.push_back(address.has_single_line_address() ? address.single_line_address() : "none");
    }
    return names;
  };
  const Drawing block = Block();
  EXPECT_THAT(streets(block, {block.at('A'), Moved(block.at('B'), {4, -30}), block.at('F')}),
              testing::ElementsAre("High Street", "Mill Lane", "Quay"));
  const Drawing motorway = Block({{"highway", "motorway"}});
  EXPECT_THAT(streets(motorway, {motorway.at('F'), Moved(motorway.at('B'), {4, -15})}),
              testing::ElementsAre("Quay", "High Street"))
      << "Nobody lives on a motorway";
  const Drawing unnamed("A----------------B-----C", {{"AB"}, {"BC", "", {{"ref", "B 191"}}}});
  EXPECT_THAT(streets(unnamed, {unnamed.at('A'), Moved(unnamed.at('B'), {-60, 0}), unnamed.at('C')}),
              testing::ElementsAre("none", "B 191", "B 191"))
      << "A road without a name or a number is no street";
}

TEST(Routing, AMovingDriverGoesOnAheadRatherThanBack) {
  const Drawing block = Block();
  Request request = RequestFor(block, "AF");
  SetOffFromTheDevice(request);
  EXPECT_EQ(Ask(block.map(), request).status(), Directions::WAYPOINT_FAILURE);

  const TKVCoordinate pastTheTurn = Moved(block.at('B'), {20, 3});
  auto& device = DeviceAt(request, pastTheTurn);
  EXPECT_EQ(RouteOf(block, request), "BEF");
  device.mutable_attributes()->set_bearing_degrees(95);
  device.mutable_attributes()->set_speed_kph(30);
  EXPECT_EQ(RouteOf(block, request), "CDEF");
}

TEST(Routing, TurnsADriverRoundOnlyWhereThereIsRoomAndTimeToDoSo) {
  // The driver is on High Street heading east, away from A. A footpath leaves at G; Mill Lane and Quay are dead ends.
  const Drawing drawing(R"(
      A------G-B-------------C
             | |             |
             H E             F )",
                        {{"AGBC", "High Street", {{"highway", "secondary"}}},
                         {"GH", "", {{"highway", "footway"}}},
                         {"BE", "Mill Lane"},
                         {"CF", "Quay"}});
  Request request = RequestFor(drawing, "AA");
  SetOffFromTheDevice(request);
  auto& device = DeviceAt(request, Moved(drawing.at('G'), {-20, 0}));
  device.mutable_attributes()->set_bearing_degrees(90);

  struct Case {
    std::optional<int> kph;
    std::string nodes;
  };
  // Mill Lane's end is 100 m ahead: no car turns round at a footpath, and turning off to turn round beats turning in
  // the road at B. At 72 km/h it is too near to stop for, and Quay's end is the nearest place that is not.
  const Case cases[] = {{std::nullopt, "GBEBGA"}, {10, "GBEBGA"}, {72, "GBCFCBGA"}};
  for (const auto& [kph, nodes] : cases) {
    if (kph) device.mutable_attributes()->set_speed_kph(*kph);
    EXPECT_EQ(RouteOf(drawing, request), nodes) << (kph ? *kph : -1) << " km/h";
  }

  const Drawing lane("A--G---------B\n   |\n   H", {{"AGB", "Long Lane"}, {"GH", "", {{"highway", "footway"}}}}, 100);
  Request eastwards = RequestFor({Moved(lane.at('G'), {-50, 0}), lane.at('A')});
  eastwards.mutable_request()->mutable_waypoint(0)->set_preferred_segment_heading(90);
  EXPECT_EQ(RouteOf(lane, eastwards), "GBGA")
      << "A kilometre to the end of the lane, as a footpath is no place for a car to turn round";

  // Back Lane leaves High Street at G as sharply as a car can turn without turning round; the driver is 20 m short of
  // it, heading east. A sharp turn needs as much slowing as turning round does.
  const Drawing sharp(R"(
      A-----G-----------------B
           /
        H )",
                      {{"AGB", "High Street"}, {"GH", "Back Lane"}});
  Request toBackLane = RequestFor(sharp, "AH");
  SetOffFromTheDevice(toBackLane);
  auto& driver = DeviceAt(toBackLane, Moved(sharp.at('G'), {-20, 0}));
  driver.mutable_attributes()->set_bearing_degrees(90);
  for (const auto& [kph, nodes] : {Case{10, "GH"}, Case{72, "GBGH"}}) {
    driver.mutable_attributes()->set_speed_kph(*kph);
    EXPECT_EQ(RouteOf(sharp, toBackLane), nodes) << *kph << " km/h";
  }
}

TEST(Routing, TurnsADriverRoundOnlyWhereADriverWould) {
  // Vista Road parts in two one-way arms that end at the Corniche, 30 m apart. A driver heading south at A is to go
  // back to N: going down one arm, 30 m along the Corniche and up the other turns round as a U-turn does, but only into
  // the Corniche's traffic and straight back out of it; the Corniche ends 90 m on, at H, where there is room to turn
  // round.
  const std::vector<DrawnWay> fork = {{"NAB", "Vista Road"},
                                      {"BCF", "Vista Road", {{"oneway", "yes"}}},
                                      {"GDB", "Vista Road", {{"oneway", "yes"}}},
                                      {"FGH", "Corniche"}};
  const std::string picture = R"(
         N
         |
         |
         A
         |
         |
         B
        / \
       C  D
       |  |
       |  |
       F--G--------H )";
  std::vector<DrawnWay> forkAlone = fork;
  forkAlone.back() = {"FG", "Corniche"};
  struct Case {
    std::string picture;
    std::vector<DrawnWay> ways;
    std::string nodes;
  };
  const Case cases[] = {
      {picture, fork, "ABCFGHGDBAN"},
      // Turning round across the Corniche is the only way back.
      {picture, forkAlone, "ABCFGDBAN"},
  };
  for (const auto& [picture, ways, nodes] : cases) {
    const Drawing drawing(picture, ways, 10);
    Request request = RequestFor(drawing, "AN");
    request.mutable_request()->mutable_waypoint(0)->set_preferred_segment_heading(180);
    EXPECT_EQ(RouteOf(drawing, request), nodes);
  }

  // A driver heading east at A is to go back to W. Turning round in the road at G beats going down Long Lane to turn
  // round at its end, but not on a slip road, nor where the lanes are marked for other turns.
  struct Road {
    Tags tags;
    std::string nodes;
  };
  const Road roads[] = {
      {{}, "GAW"},
      {{{"highway", "primary_link"}}, "GHGAW"},
      {{{"turn:lanes:forward", "left|through"}}, "GHGAW"},
      {{{"turn:lanes:forward", "left;reverse|through"}}, "GAW"},
  };
  for (const auto& [tags, nodes] : roads) {
    const Drawing drawing(
        R"(
        W-A--G---------B
             |
             |
             |
             |
             H )",
        {{"WA", "High Street"}, {"AG", "High Street", tags}, {"GB", "High Street"}, {"GH", "Long Lane"}}, 100);
    Request request = RequestFor({Moved(drawing.at('A'), {10, 0}), drawing.at('W')});
    request.mutable_request()->mutable_waypoint(0)->set_preferred_segment_heading(90);
    EXPECT_EQ(RouteOf(drawing, request), nodes) << testing::PrintToString(tags);
  }
}

// Main Road is a divided road, its carriageways 20 m apart, with gaps in the median at J and L. A driver on it at A,
// heading north, is to go to B on the other carriageway.
TEST(Routing, TurnsRoundAcrossAMedianAsInTheRoad) {
  const std::vector<DrawnWay> gaps = {
      {"YAJLT", "Main Road", {{"oneway", "yes"}}}, {"SMKBZ", "Main Road", {{"oneway", "yes"}}}, {"JK"}, {"LM"}};
  const Drawing twoGaps(R"(
      T S
      | |
      | |
      | |
      | |
      L-M
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      J-K
      | |
      A B
      | |
      Y Z )",
                        gaps, 10);
  // The carriageways are joined at their ends by a loop 220 m long, which takes half a minute more than the gap.
  const Drawing loop(R"(
      U-V
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      T S
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      | |
      J-K
      | |
      A B
      | |
      Y Z )",
                     {{"YAJT", "Main Road", {{"oneway", "yes"}}},
                      {"TUVS", "Main Road", {{"oneway", "yes"}}},
                      {"SKBZ", "Main Road", {{"oneway", "yes"}}},
                      {"JK"}},
                     10);
  struct Case {
    const Drawing& drawing;
    std::optional<int> kph;
    std::string nodes;
  };
  const Case cases[] = {
      {twoGaps, std::nullopt, "AJKB"},
      // At 72 km/h the gap at J is too near to stop for.
      {twoGaps, 72, "AJLMKB"},
      // Turning round in the gap costs what it would in the road.
      {loop, std::nullopt, "AJTUVSKB"},
  };
  for (const auto& [drawing, kph, nodes] : cases) {
    Request request = RequestFor(drawing, "AB");
    if (kph) {
      SetOffFromTheDevice(request);
      auto& device = DeviceAt(request, drawing.at('A'));
      device.mutable_attributes()->set_bearing_degrees(0);
      device.mutable_attributes()->set_speed_kph(*kph);
    }
    EXPECT_EQ(RouteOf(drawing, request), nodes) << (kph ? *kph : 0) << " km/h";
  }
}

TEST(Routing, FollowsARoadRoundABendOrARoundaboutAsNoUTurn) {
  // Hill Road bends round on itself through B and C, 30 m apart, where Mill Lane and a drive leave it; Mill Lane goes
  // the long way round to D.
  const Drawing hairpin(R"(
      F--------------G
      |              |
      |              |
      |              |
      |              |
      D-----C--H     |
            |        |
            |        |
      A-----B--------E )",
                        {{"ABCD", "Hill Road"}, {"BEGFD", "Mill Lane"}, {"CH", "Hotel Drive"}}, 10);
  // Going three quarters round Market Circle, whose sides are ways of their own, leads from North Road to East Road;
  // Long Way goes round it.
  const Tags roundabout = {{"junction", "roundabout"}};
  const Drawing circle(R"(
      X-----------------------Y
      |                       |
      |                       |
      |                       |
      |                       |
      N                       |
      |                       |
      |                       |
      P-Q---------------------E
      | |
      R-S )",
                       {{"XNP", "North Road"},
                        {"PR", "Market Circle", roundabout},
                        {"RS", "Market Circle", roundabout},
                        {"SQ", "Market Circle", roundabout},
                        {"QP", "Market Circle", roundabout},
                        {"QE", "East Road"},
                        {"XYE", "Long Way"}},
                       10);
  EXPECT_EQ(RouteOf(hairpin, RequestFor(hairpin, "AD")), "ABCD");
  EXPECT_EQ(RouteOf(circle, RequestFor(circle, "NE")), "NPRSQE");
}

// Where every way on turns round or turns sharply within the distance a driver needs to stop, the driver is routed as
// one who has stopped: there is no other way.
TEST(Routing, AMovingDriverWithNoWayOnButToTurnIsRoutedAsIfStopped) {
  struct Case {
    Drawing drawing;
    std::string nodes;
  };
  const Case cases[] = {
      // The road ends 50 m ahead, where a driver at 14 m/s needs 64 m to stop.
      {Drawing("A-----------B", {{"AB", "Dead End"}}), "BA"},
      // The only road on from B turns back sharply.
      {Drawing(R"(
      A-----------B
                 /
              C )",
               {{"AB", "High Street"}, {"BC", "Back Lane"}}),
       "BC"},
  };
  for (const auto& [drawing, nodes] : cases) {
    Request request = RequestFor(drawing, std::string(2, nodes.back()));
    SetOffFromTheDevice(request);
    auto& device = DeviceAt(request, Moved(drawing.at('B'), {-50, 0}));
    device.mutable_attributes()->set_bearing_degrees(90);
    device.mutable_attributes()->set_speed_kph(14 * 3.6);
    EXPECT_EQ(RouteOf(drawing, request), nodes);
  }
}

TEST(Routing, OffersASensibleAlternateAndReturnsToItOnceChosen) {
  const Drawing drawing(R"(
          B-------------C
      A---D             E---F
          |             |
          |             |
          |             |
          G-------------H )",
                        {{"AD"}, {"DBCE", "North"}, {"DGHE", "South"}, {"EF"}});
  Request request = RequestFor(drawing, "AF");
  const Directions directions = Ask(drawing.map(), request);
  EXPECT_EQ(NodesOf(drawing, directions, 0), "ADBCEF");
  ASSERT_EQ(NodesOf(drawing, directions, 1), "ADGHEF");
  OptionsOf(request).mutable_reroute_input()->set_reroute_token(directions.trip(1).reroute_token());
  EXPECT_EQ(RouteOf(drawing, request), "ADGHEF");
  EXPECT_EQ(Ask(Block().map(), RequestFor(Block(), "AF")).trip_size(), 1) << "The long way round is too long";
}

TEST(Routing, SaysWhyThereIsNoRoute) {
  const Drawing islands("A---B                    C---D", {{"AB"}, {"CD"}});
  EXPECT_EQ(Ask(islands.map(), RequestFor(islands, "AD")).status(), Directions::NO_ROUTES_FOUND);
  EXPECT_EQ(Ask(islands.map(), RequestFor({islands.at('A'), {0, 0}})).status(), Directions::WAYPOINT_FAILURE);
  Request request = RequestFor(islands, "AB");
  OptionsOf(request).mutable_travel_mode_options()->set_preferred_travel_mode(TravelMode::TRANSIT);
  EXPECT_EQ(Ask(islands.map(), request).status(), Directions::TRAVEL_MODE_UNSUPPORTED);

  const Drawing stub("A---------B  C-D", {{"AB"}, {"CD"}});
  EXPECT_EQ(RouteOf(stub, RequestFor(stub, "AC")), "AB") << "A stop on a road that is cut off is served from nearby";
  EXPECT_EQ(Ask(stub.map(), RequestFor(stub, "CA")).status(), Directions::NO_ROUTES_FOUND)
      << "A route that begins 60 m from the traveller is no route for them";
  const Drawing nearStub("A---------B  C-D", {{"AB"}, {"CD"}}, 10);
  EXPECT_EQ(RouteOf(nearStub, RequestFor(nearStub, "CA")), "BA");
}

// An alley and a parking aisle that only Orchard Row joins to the other streets, and Orchard Row is closed to cars.
Drawing Backyard() {
  return Drawing(R"(
      A-----------B-----------------------------E
      |           |
      |           |
      |           |
      |           |
      |           |
      |   P       |
      |   |       |
      M---N       |
      |           |
      |           |
      |           |
      |           |
      |           |
      |           |
      |           |
      |           |
      |           |
      |           |
      |           |
      C-----------D )",
                 {{"ABE", "High Street"},
                  {"BD", "Mill Lane"},
                  {"CD", "Quay"},
                  {"AMC", "Orchard Row", {{"motor_vehicle", "no"}}},
                  {"MN", "", {{"highway", "service"}, {"service", "alley"}}},
                  {"NP", "", {{"highway", "service"}, {"service", "parking_aisle"}}}},
                 10);
}

TEST(Routing, BeginsAndEndsOnARoadThatLeadsSomewhereRatherThanOnOneCutOffBesideIt) {
  const Drawing backyard = Backyard();
  // A car on Orchard Row, heading north at 14 m/s, 10 m short of the alley and 40 m from the aisle: High Street is the
  // nearest road that leads anywhere, 70 m ahead.
  Request request = RequestFor(backyard, "EE");
  SetOffFromTheDevice(request);
  auto& device = DeviceAt(request, Moved(backyard.at('M'), {0, 10}));
  device.mutable_attributes()->set_bearing_degrees(0);
  device.mutable_attributes()->set_speed_kph(14 * 3.6);
  EXPECT_EQ(RouteOf(backyard, request), "ABE");

  const auto lastPoint = [](const Directions& directions) {
    const auto line = TKVPolylineFromCompactPolyline(directions.compact_polyline(0));
    return line->coordinateAtIndex(line->numberOfVertices() - 1);
  };
  const Directions toTheAisle = Ask(backyard.map(), RequestFor(backyard, "EP"));
  ASSERT_EQ(toTheAisle.status(), Directions::SUCCESS);
  EXPECT_LT(Meters(lastPoint(toTheAisle), Moved(backyard.at('A'), {40, 0})), 1) << "Brought to the nearest road";
  EXPECT_EQ(RouteOf(backyard, RequestFor(backyard, "NP")), "NP") << "A journey among the cut-off roads stays there";

  // A car park 320 m from High Street that a one-way drive only enters sets nobody off, and one that it only leaves is
  // reached by nobody: the trip sets off from, or ends on, High Street.
  const auto carPark = [](const char* drive) {
    return Drawing(R"(
        A-----------B-----------C
                    |
                    |
                    |
                    |
                    |
                    |
                    |
                    P-----Q )",
                   {{"ABC", "High Street"},
                    {drive, "", {{"highway", "service"}, {"oneway", "yes"}}},
                    {"PQ", "", {{"highway", "service"}, {"service", "parking_aisle"}}}},
                   40);
  };
  const Drawing entered = carPark("BP");
  const Drawing left = carPark("PB");
  EXPECT_EQ(RouteOf(entered, RequestFor(entered, "QA")), "BA");
  EXPECT_EQ(RouteOf(left, RequestFor(left, "AQ")), "AB");
}

TEST(Routing, FindsNoDestinationFarFromEveryRoadOneMayStopOn) {
  // A street, and 1 km south of it a motorway, its slip road joining the street far to the east.
  const Drawing drawing(R"(
      A---------B
                |
                |
                |
                |
                |
      C---------D )",
                        {{"AB", "Shore Road"},
                         {"BD", "Slip Road", {{"highway", "motorway_link"}}},
                         {"CD", "Coast Motorway", {{"highway", "motorway"}}}},
                        200);
  struct Case {
    Offset fromA;
    Directions::Status status;
  };
  const Case cases[] = {
      {{0, -450}, Directions::SUCCESS},
      {{0, -600}, Directions::WAYPOINT_FAILURE},
      {{0, -1100}, Directions::WAYPOINT_FAILURE},  // 100 m from the motorway, where nobody stops.
      {{0, 1000}, Directions::WAYPOINT_FAILURE},   // Out at sea.
  };
  for (const auto& [fromA, status] : cases) {
    const Directions directions = Ask(drawing.map(), RequestFor({drawing.at('B'), Moved(drawing.at('A'), fromA)}));
    EXPECT_EQ(directions.status(), status) << fromA.north << " m north";
    ASSERT_EQ(directions.waypoint_result_size(), 2);
    EXPECT_EQ(directions.waypoint_result(0).status(), TKVx_QELVDWaypointResult::FOUND);
    EXPECT_EQ(directions.waypoint_result(1).status() == TKVx_QELVDWaypointResult::FOUND, status == Directions::SUCCESS);
  }
}

TEST(Routing, ReachesEachStopOnARoadOneMayStopOnWhereverOneIsWithinReach) {
  // High Street above, North Motorway below, joined by slip roads at both ends.
  const std::vector<DrawnWay> roads = {{"AB", "High Street"},
                                       {"BD", "", {{"highway", "motorway_link"}}},
                                       {"DC", "North Motorway", {{"highway", "motorway"}}},
                                       {"CA", "", {{"highway", "motorway_link"}}}};
  // A street, and 550 m south of it a motorway westwards, with slip roads on at B and off at C.
  const Drawing far(R"(
      A---------B
      |         |
      |         |
      |         |
      |         |
      |         |
      |         |
      |         |
      |         |
      |         |
      |         |
      C---------D )",
                    roads, 50);
  // A street, and 15 m south of it a motorway joined to it at both ends.
  const Drawing near(R"(
      A---------B
      |         |
      C---------D )",
                     roads, 7.5);
  const auto endOf = [](const Directions& directions, int leg) {
    const auto& path = directions.trip(0).path(leg);
    const auto line =
        TKVPolylineFromCompactPolyline(directions.compact_polyline(directions.trip(0).compact_polyline_index()));
    return line->coordinateAtIndex(path.step_group(0).step().rbegin()->compact_polyline_vertex_offset());
  };
  struct Case {
    const Drawing& drawing;
    Offset stopFromA;
    Offset streetFromA;  // Where the stop is reached.
  };
  const Case cases[] = {
      {far, {250, -450}, {250, 0}},  // 100 m from the motorway.
      {near, {35, -5}, {35, 0}},     // 10 m from the motorway.
  };
  for (const auto& [drawing, stopFromA, streetFromA] : cases) {
    SCOPED_TRACE(testing::Message() << stopFromA.north << " m north");
    const TKVCoordinate stop = Moved(drawing.at('A'), stopFromA);
    const TKVCoordinate street = Moved(drawing.at('A'), streetFromA);
    const Directions toIt = Ask(drawing.map(), RequestFor({drawing.at('A'), stop}));
    ASSERT_EQ(toIt.status(), Directions::SUCCESS);
    EXPECT_LT(Meters(endOf(toIt, 0), street), 1);
    // A stop on the way is a stop too.
    const Directions byIt = Ask(drawing.map(), RequestFor({drawing.at('A'), stop, drawing.at('B')}));
    ASSERT_EQ(byIt.status(), Directions::SUCCESS);
    EXPECT_LT(Meters(endOf(byIt, 0), street), 1);
  }
  // The traveller is where they are: one on the motorway sets off along it.
  EXPECT_EQ(RouteOf(near, RequestFor({Moved(near.at('A'), {35, -15}), near.at('B')})), "CAB");
}

TEST(TripUpdate, GivesWhatIsLeftOfTheSameRoute) {
  const Drawing block = Block();
  const Directions first = Ask(block.map(), RequestFor(block, "ACF"));
  ASSERT_EQ(NodesOf(block, first), "ABCDEF");
  EXPECT_EQ(StepsOf(first, 1)[0].compact_polyline_vertex_offset(),
            StepsOf(first, 0).rbegin()->compact_polyline_vertex_offset());

  Request request = RequestFor(block, "DF");
  auto& input = *OptionsOf(request).mutable_trip_update_input();
  input.set_trip_update_token(first.trip(0).trip_update_token());
  input.set_distance_from_start_meters(290);
  const Directions update = Ask(block.map(), request);
  EXPECT_EQ(update.trip_update_action().type(), TKVx_QELVDTripUpdateAction::UPDATE_CURRENT_TRIP);
  EXPECT_TRUE(update.trip(0).is_reconstructed_from_requery_token());
  EXPECT_EQ(NodesOf(block, update), "DEF");
  EXPECT_EQ(update.trip(0).summary().distance().meters(), first.trip(0).summary().distance().meters() - 290);

  input.set_trip_update_token("\x0a\x03\x0a\x01\x7f");  // An edge that this map does not have.
  EXPECT_EQ(Ask(block.map(), request).trip_update_action().type(), TKVx_QELVDTripUpdateAction::REPLACE_CURRENT_TRIP);
}

}  // namespace
}  // namespace local_service

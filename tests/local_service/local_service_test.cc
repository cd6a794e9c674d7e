#include "local_service/local_service.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <ranges>
#include <set>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "local_service/maps/town.h"
#include "local_service/requests.h"
#include "map_framework/messages/request_ids.h"
#include "map_framework/messages/road_graph.pb.h"
#include "proto/tiles/snaptile.pb.h"
#include "support/platform/test_platform.h"

namespace local_service {
namespace {

class Service : public PlatformTest {
 protected:
  void send(int requestID, std::string body) {
    reply.reset();
    service.send({requestID, std::move(body)},
                 [this](std::string answer, const auto& error) { reply = error ? "error" : answer; });
  }

  TKVRoadGraphTileResponseProto askForTile(int zoom) {
    TKVRoadGraphTileRequestProto request;
    request.mutable_coords()->set_zoom(zoom);
    request.mutable_coords()->set_x(7);
    send(kTKVRequestIDRoadGraphTile, request.SerializeAsString());
    TKVRoadGraphTileResponseProto response;
    response.ParseFromString(reply.value());
    return response;
  }

  LocalService service{BuiltInTown().map};
  std::optional<std::string> reply;
};

TEST_F(Service, ServesRoadlessTilesUnderAVersionOfItsOwnMap) {
  pathfinder::Snaptile tile;
  ASSERT_TRUE(tile.ParseFromString(askForTile(15).snaptile()));
  EXPECT_EQ(tile.header().tile_id().x(), 7);
  EXPECT_FALSE(askForTile(14).has_snaptile());
  EXPECT_EQ(askForTile(0).version(), LocalService(BuiltInTown().map).tiles().version());
  EXPECT_NE(askForTile(0).version(), LocalService(Drawing("A--B", {{"AB"}}).map()).tiles().version());
}

TEST_F(Service, RefusesNonsenseAndMisbehavesOnDemand) {
  send(kTKVRequestIDDirections, "\xff");
  EXPECT_EQ(reply, "error");
  send(12345, "");
  EXPECT_EQ(reply, "error");

  service.setFault(kTKVRequestIDUserEvents, {.delaySeconds = 5, .body = "garbage"});
  send(kTKVRequestIDUserEvents, "");
  dispatch::RunFor(4);
  EXPECT_FALSE(reply);
  dispatch::RunFor(2);
  EXPECT_EQ(reply, "garbage");
  service.setFault(kTKVRequestIDUserEvents, {});
  send(kTKVRequestIDUserEvents, "");
  EXPECT_EQ(reply, "");
}

TEST(Extract, IsReadOrRefusedWithTheReason) {
  const TemporaryFolder folder;
  const auto open = [&](const char* name, const std::string& content) {
    std::ofstream(folder.path() / name) << content;
    return LocalService::open(folder.path() / name);
  };
  const std::string nodes = R"(<osm version="0.6"><node id="1" lat="1" lon="1"/><node id="2" lat="1" lon="1.001"/>)";
  const std::string way = R"(<way id="1"><nd ref="1"/><nd ref="2"/><nd ref="3"/><tag k="highway" v="primary"/>
                             <tag k="maxspeed" v="30 mph"/></way>)";
  const auto good = open("good.osm", nodes + way + "</osm>");
  ASSERT_TRUE(good.ok()) << good.status();
  EXPECT_EQ((*good)->network().pieces().size(), 1u);
  EXPECT_TRUE((*good)->network().usesMiles());

  using testing::HasSubstr;
  EXPECT_THAT(open("cut.osm", nodes + way).status().ToString(), HasSubstr("cut.osm: not a readable"));
  EXPECT_THAT(open("bad.osm.pbf", nodes).status().ToString(), HasSubstr("bad.osm.pbf: not a readable"));
  EXPECT_THAT(open("bare.osm", nodes + "</osm>").status().ToString(), HasSubstr("bare.osm: the map has no roads"));
  EXPECT_THAT(LocalService::open("absent.osm").status().ToString(), HasSubstr("absent.osm: no such file"));
  // Named for a form the reader does not take, though the words inside would do.
  for (const char* name : {"fixes.csv", "good.osm.gz", "good.opl", "extract"}) {
    EXPECT_THAT(open(name, nodes + way + "</osm>").status().ToString(),
                HasSubstr(std::string(name) + ": the map is read from an uncompressed .osm or .osm.pbf file, and "
                                              "this is named as neither"));
  }
  const auto pipe = folder.path() / "pipe.osm";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THAT(LocalService::open(pipe).status().ToString(), HasSubstr("pipe.osm: not a file"));
  EXPECT_THAT(LocalService::open(folder.path()).status().ToString(), HasSubstr("not a file"));
}

TEST(Network, AWayThatPassesOneStretchAgainMakesOnePieceOfIt) {
  MapData map;
  map.nodes = {{1, {54.1, -3.1}}, {2, {54.101, -3.1}}, {3, {54.102, -3.1}}};
  map.ways.push_back({1, {1, 2, 1, 2, 3, 2}, {{"highway", "residential"}}});
  const RoadNetwork network(map);
  ASSERT_EQ(network.pieces().size(), 2u);
  EXPECT_EQ(network.pieces()[0].line, (Line{map.nodes[1], map.nodes[2]}));
  EXPECT_EQ(network.pieces()[1].line, (Line{map.nodes[2], map.nodes[3]}));
}

/// A star of roads, half of them meeting at one node and half at another too near it for its tiles to tell apart, to
/// which many short ways lead.
TEST(Tiles, LinkEachRoadIntoAJunctionToEveryOtherOutOfIt) {
  constexpr int kRoads = 40;
  constexpr int kShortWays = 60;
  MapData map;
  map.nodes = {{1, {54.1, -3.1}}, {2, {54.100002, -3.1}}};
  for (int way = 0; way < kShortWays; ++way) map.ways.push_back({1000 + way, {1, 2}, {{"highway", "residential"}}});
  for (int road = 0; road < kRoads; ++road) {
    const double angle = 2 * M_PI * road / kRoads;
    map.nodes[10 + road] = {54.1 + 0.002 * std::cos(angle), -3.1 + 0.003 * std::sin(angle)};
    map.ways.push_back({10 + road, {road % 2 + 1, 10 + road}, {{"highway", "residential"}}});
  }
  const RoadNetwork network(map);
  const TileSet tiles(network);
  // Into the junction, and on along each road, its own too by a loop of short ways; each once.
  int intoTheJunction = 0;
  for (const TileSet::Key& key : tiles.keys()) {
    const pathfinder::Snaptile tile = tiles.tile(key);
    for (const auto& segment : tile.segment()) {
      std::set<int> targets;
      for (const auto& arc : segment.outgoing_arc()) targets.insert(arc.target());
      EXPECT_EQ(std::ssize(targets), segment.outgoing_arc_size()) << "An arc is given twice";
      intoTheJunction += segment.outgoing_arc_size() == kRoads;
    }
  }
  EXPECT_EQ(intoTheJunction, kRoads);
}

TEST(Tiles, AnswerEachTileAlikeWhenAskedAgain) {
  // Where hundreds of roads meet, the tile is megabytes, and is kept once written.
  constexpr int kRoads = 320;
  MapData map;
  map.nodes = {{1, {54.1, -3.1}}};
  for (int road = 0; road < kRoads; ++road) {
    const double angle = 2 * M_PI * road / kRoads;
    map.nodes[10 + road] = {54.1 + 0.003 * std::cos(angle), -3.1 + 0.005 * std::sin(angle)};
    map.ways.push_back({10 + road, {1, 10 + road}, {{"highway", "residential"}}});
  }
  const RoadNetwork network(map);
  const TileSet tiles(network);
  std::map<TileSet::Key, std::string> first;
  for (const TileSet::Key& key : tiles.keys()) first[key] = tiles.tile(key).SerializeAsString();
  ASSERT_GT(first.size(), 1u);
  ASSERT_GE(std::ranges::max(first | std::views::values, {}, &std::string::size).size(), size_t{1} << 20);
  for (int round = 0; round < 2; ++round) {
    for (const auto& [key, bytes] : first) EXPECT_EQ(tiles.tileBytes(key), bytes);
  }
}

/// A road that short pieces lead to is linked when it is few enough pieces on along one way there, though another way
/// there passes the same pieces after more, and not when it is more pieces on than may be passed in a row.
TEST(Tiles, LinkThroughShortPiecesAsFewAsTheyCanBe) {
  MapData map;
  const auto road = [&](MapData::Id id, std::vector<MapData::Id> nodes, std::string name = "") {
    Tags tags = {{"highway", "residential"}};
    if (!name.empty()) tags.insert({{"name", name}, {"oneway", "yes"}});
    map.ways.push_back({id, std::move(nodes), std::move(tags)});
  };
  // The junction, and short ways from it to nodes too near it for its tiles to tell apart. "Four on" is four of them
  // on by the way straight to X, and six by the way round by A and B, which is met first; "Five on" is five on.
  map.nodes = {{1, {54.1, -3.1}}};
  for (const MapData::Id node : {2, 3, 4, 5, 6, 7, 8}) map.nodes[node] = {54.1 + 0.0000005 * node, -3.1};
  const MapData::Id kA = 2, kB = 3, kX = 4, kY1 = 5, kY2 = 6, kY3 = 7, kY4 = 8;
  map.nodes[10] = {54.101, -3.1005};
  map.nodes[11] = {54.1, -3.101};
  map.nodes[12] = {54.099, -3.1005};
  road(1, {10, 1}, "In");
  road(2, {1, kA});
  road(3, {kA, kB});
  road(4, {kB, kX});
  road(5, {1, kX});
  road(6, {kX, kY1});
  road(7, {kY1, kY2});
  road(8, {kY2, kY3});
  road(9, {kY3, 11}, "Four on");
  road(10, {kY3, kY4});
  road(11, {kY4, 12}, "Five on");
  const RoadNetwork network(map);
  const TileSet tiles(network);
  ASSERT_EQ(tiles.keys().size(), 1u);
  const pathfinder::Snaptile tile = tiles.tile(tiles.keys().front());
  const auto name = [&](int segment) {
    const auto& names = tile.segment(segment).formatted_name();
    return names.empty() ? std::string() : names[0].text();
  };
  std::vector<std::string> afterIn;
  for (int segment = 0; segment < tile.segment_size(); ++segment) {
    if (name(segment) != "In") continue;
    for (const auto& arc : tile.segment(segment).outgoing_arc()) afterIn.push_back(name(arc.target()));
  }
  EXPECT_THAT(afterIn, testing::ElementsAre("Four on"));
}

}  // namespace
}  // namespace local_service

#include "local_service/local_service.h"

#include <fstream>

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

}  // namespace
}  // namespace local_service

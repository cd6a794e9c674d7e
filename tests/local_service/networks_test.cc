// What must hold on every map. Set VORBEL_TEST_MAPS to a list of extracts, separated by colons, to try more than the
// town.

#include <cstdlib>
#include <random>

#include <absl/strings/str_split.h>
#include <gmock/gmock.h>

#include "local_service/local_service.h"
#include "local_service/maps/town.h"
#include "local_service/requests.h"
#include "local_service/routing/router.h"
#include "support/tiles/loaded_map.h"

namespace local_service {
namespace {

using Event = TKVx_QELVDGuidanceEventProto;
using maps_prw_snapping::TileId;

std::vector<std::string> MapFiles() {
  std::vector<std::string> files = {""};
  if (const char* list = std::getenv("VORBEL_TEST_MAPS")) {
    for (const auto file : absl::StrSplit(list, ':', absl::SkipEmpty())) files.emplace_back(file);
  }
  return files;
}

class EveryMap : public testing::TestWithParam<std::string> {
 protected:
  TKVCoordinate somewhere() {
    const Piece& piece = network.pieces()[random() % network.pieces().size()];
    return network.road(piece).isDrivable() ? PointAlong(piece.line, piece.meters * (random() % 100) / 100)
                                            : somewhere();
  }

  std::shared_ptr<LocalService> service =
      GetParam().empty() ? std::make_shared<LocalService>(BuiltInTown().map) : LocalService::open(GetParam()).value();
  const RoadNetwork& network = service->network();
  std::mt19937 random{1};
};

TEST_P(EveryMap, TilesLoadIntoTheSnaptileMapWithEveryRoadAndArc) {
  support::InMemoryTileProvider provider;
  for (const auto& [x, y] : service->tiles().keys()) {
    provider.snaptiles[{TileId(x, y, 15), 1}] = service->tiles().tile({x, y});
    for (const TileId& id : TileId(x, y, 15).GetAdjacentIds())
      provider.snaptiles[{id, 1}] = service->tiles().tile({id.x, id.y});
  }
  std::vector<maps_prw_geometry::M2CellId> cells;
  for (const auto& [id, tile] : provider.snaptiles) cells.push_back(id.tile.ToM2CellId());
  const maps_prw_geometry::M2CellUnion bounds(cells);
  maps_prw_snapping::PatchworkSnaptileMapSync map(&provider, support::LoadedMap::DefaultOptions(), nullptr);
  map.TouchCellsTouchingBoundsInternal(0, std::nullopt, bounds, /*drop_far_tiles=*/false, /*synchronous=*/true);

  double tiledMeters = 0;
  for (const auto& segment : map.GetSegmentsTouchingBounds(bounds)) {
    tiledMeters += maps_prw_geometry::DistanceBetweenInMercatorMeters(segment->GetStart(), segment->GetEnd());
    for (int i = 0; i < segment.ConnectionCount(); ++i) {
      ASSERT_FALSE(segment.Connection(i).IsNull());
      EXPECT_EQ(segment.Connection(i)->GetStart(), segment->GetEnd());
    }
  }
  double meters = 0;
  for (Edge edge = 0; edge < network.edgeCount(); ++edge)
    meters += network.allows(edge, Mode::kDrive) ? network.piece(edge).meters : 0;
  EXPECT_NEAR(tiledMeters / meters, 1, 0.005);
}

TEST_P(EveryMap, ArcsAcrossTileBordersAreKnownOnBothSides) {
  using Arc = std::array<int, 6>;  // Column, row and index of the two segments.
  std::set<Arc> outgoing, incoming;
  for (const auto& [x, y] : service->tiles().keys()) {
    const pathfinder::Snaptile tile = service->tiles().tile({x, y});
    for (int i = 0; i < tile.segment_size(); ++i) {
      for (const auto& arc : tile.segment(i).outgoing_arc()) {
        if (arc.target() < tile.segment_size()) continue;
        const auto& to = tile.external_ref().at(arc.target() - tile.segment_size());
        outgoing.insert({x, y, i, to.tile_id().x(), to.tile_id().y(), to.segment_index()});
      }
      for (const auto& arc : tile.segment(i).incoming_external_arc()) {
        const auto& from = tile.external_ref().at(arc.target() - tile.segment_size());
        incoming.insert({from.tile_id().x(), from.tile_id().y(), from.segment_index(), x, y, i});
      }
    }
  }
  EXPECT_FALSE(outgoing.empty());
  EXPECT_EQ(outgoing, incoming);
}

TEST_P(EveryMap, RoutesMakeOnlyLegalMoves) {
  int found = 0;
  for (int i = 0; i < 50; ++i) {
    for (const Route& route : FindRoutes(network, {{{somewhere()}, {somewhere()}}})) {
      ++found;
      const Leg& leg = route.front();
      EXPECT_TRUE(network.allows(leg[0].edge, Mode::kDrive));
      for (size_t k = 1; k < leg.size(); ++k)
        EXPECT_TRUE(network.allowsMove(leg[k - 1].edge, leg[k].edge, Mode::kDrive));
    }
  }
  EXPECT_GT(found, 25);
}

TEST_P(EveryMap, AnnouncementsFallDueInOrderAndBetweenTheirManeuverAndTheOneBefore) {
  for (int i = 0; i < 50; ++i) {
    const auto directions = AnswerDirections(network, RequestFor({somewhere(), somewhere()})).response().directions();
    if (directions.trip().empty()) continue;
    double previous = 0, maneuver = 0, lastDue = 0;
    for (const TKVx_QELVDStep& step : StepsOf(directions)) {
      SCOPED_TRACE(step.summary().text());
      EXPECT_EQ(std::ranges::count(step.guidance_event(), Event::ACT, &Event::type), 1);
      for (const Event& event : step.guidance_event()) {
        const double due = maneuver + event.relevance_range_end_meters() - event.min_relevance_meters();
        EXPECT_GE(due, std::max(lastDue, previous) - 1);
        if (event.type() != Event::SUCCESS) {
          EXPECT_LE(event.relevance_range_end_meters(), 0);
        }
        lastDue = due;
      }
      previous = std::exchange(maneuver, maneuver + step.summary().distance().meters());
    }
    EXPECT_EQ(maneuver, directions.trip(0).summary().distance().meters());
  }
}

INSTANTIATE_TEST_SUITE_P(, EveryMap, testing::ValuesIn(MapFiles()));

}  // namespace
}  // namespace local_service

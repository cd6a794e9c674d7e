#include "local_service/maps/town.h"

#include <cmath>

#include "local_service/roads/geometry.h"
#include "map_framework/geometry/angles.h"

namespace local_service {
namespace {

constexpr TKVCoordinate kOrigin = {54.2, 3.1};  // Open sea, so that the town is taken for no real one.

/// Lays out ways in metres from the origin. Ways meet where they share a point.
class Surveyor {
 public:
  void way(const char* highway, const char* name, const std::vector<Offset>& points, Tags tags = {}) {
    tags.emplace("highway", highway);
    if (*name) tags.emplace("name", name);
    MapData::Way way = {std::ssize(map.ways) + 1, {}, std::move(tags)};
    for (const Offset point : points) way.nodes.push_back(node(point));
    map.ways.push_back(std::move(way));
  }

  void exit(Offset point, const char* number) {
    map.nodeTags[node(point)] = {{"highway", "motorway_junction"}, {"ref", number}};
  }

  MapData map;

 private:
  MapData::Id node(Offset point) {
    const auto id = ids_.try_emplace({std::lround(point.east), std::lround(point.north)}, std::ssize(ids_) + 1);
    map.nodes.try_emplace(id.first->second, Moved(kOrigin, point));
    return id.first->second;
  }

  std::map<std::pair<long, long>, MapData::Id> ids_;
};

std::vector<Offset> AnticlockwiseCircle(Offset centre, double radius) {
  std::vector<Offset> points;
  for (double degrees = 0; degrees <= 360; degrees += 22.5) {
    const double angle = TKVDegreesToRadians(degrees);
    points.push_back({centre.east + radius * std::cos(angle), centre.north + radius * std::sin(angle)});
  }
  return points;
}

void LayOldTown(Surveyor& town) {
  const Tags slow = {{"maxspeed", "30"}};
  const Tags oneWay = {{"maxspeed", "30"}, {"oneway", "yes"}};
  const Tags main = {{"maxspeed", "50"}};
  town.way("residential", "Orchard Lane", {{0, -200}, {0, 0}, {0, 200}}, slow);
  town.way("residential", "Weavers Row", {{200, 200}, {200, 0}, {200, -200}}, oneWay);
  town.way("residential", "Chapel Street", {{400, -200}, {400, 0}, {400, 200}}, oneWay);
  town.way("residential", "Mill Lane", {{0, -200}, {200, -200}, {400, -200}, {620, -180}, {700, -120}}, slow);
  town.way("residential", "Garden Street", {{0, 200}, {200, 200}, {400, 200}}, slow);
  town.way("secondary", "High Street", {{-250, 0}, {0, 0}, {200, 0}, {400, 0}, {678, 0}}, main);
  town.way("secondary", "", AnticlockwiseCircle({700, 0}, 22), {{"junction", "roundabout"}, {"maxspeed", "30"}});
  town.way("tertiary", "Station Road", {{700, -22}, {700, -120}, {700, -400}}, main);
  town.way("tertiary", "Meadow Road", {{722, 0}, {1000, 0}, {1150, -40}}, main);
  town.way("secondary", "North Road", {{700, 22}, {700, 350}}, main);
  town.way("secondary", "North Road", {{700, 350}, {700, 480}},
           {{"maxspeed", "50"}, {"lanes", "3"}, {"lanes:forward", "2"}, {"turn:lanes:forward", "through|right"}});
  town.way("secondary", "North Road", {{700, 480}, {700, 720}, {700, 900}}, main);
  town.way("footway", "Market Passage", {{200, 0}, {300, 100}, {400, 200}});
  town.way("cycleway", "Mill Path", {{400, -200}, {550, -350}, {700, -400}});
}

void LayMotorway(Surveyor& town) {
  const auto carriageway = [&](const std::vector<Offset>& points, Tags tags = {}) {
    tags.insert({{"ref", "M7"}, {"maxspeed", "100"}, {"lanes", "2"}});
    town.way("motorway", "Coast Motorway", points, std::move(tags));
  };
  const auto ramp = [&](const char* toward, const std::vector<Offset>& points) {
    town.way("motorway_link", "", points, {{"oneway", "yes"}, {"maxspeed", "60"}, {"destination", toward}});
  };
  carriageway({{-300, 590}, {350, 590}, {1050, 590}, {2000, 590}});
  carriageway({{2000, 590}, {2250, 590}}, {{"lanes", "3"}, {"turn:lanes", "through|through|slight_right"}});
  carriageway({{2250, 590}, {3200, 590}});
  carriageway({{3200, 610}, {2250, 610}, {1050, 610}, {350, 610}, {-300, 610}});
  ramp("Old Town", {{350, 590}, {480, 570}, {600, 500}, {700, 480}});
  ramp("Harbour", {{700, 480}, {800, 490}, {920, 565}, {1050, 590}});
  ramp("Old Town", {{1050, 610}, {920, 635}, {800, 710}, {700, 720}});
  ramp("Westfield", {{700, 720}, {600, 700}, {480, 630}, {350, 610}});
  ramp("Harbour", {{2250, 590}, {2380, 570}, {2500, 500}, {2600, 480}});
  ramp("Old Town", {{2600, 720}, {2500, 700}, {2380, 630}, {2250, 610}});
  town.exit({350, 590}, "4");
  town.exit({1050, 610}, "4");
  town.exit({2250, 590}, "5");
  town.way("service", "Depot Road", {{700, 350}, {950, 400}, {1150, 565}, {2150, 565}, {2350, 400}, {2600, 350}});
}

void LayHarbour(Surveyor& town) {
  const Tags main = {{"maxspeed", "50"}};
  town.way("secondary", "Harbour Road", {{2600, 900}, {2600, 720}, {2600, 480}, {2600, 350}, {2600, 250}}, main);
  town.way("secondary", "Harbour Road", {{2600, 250}, {2610, 120}, {2650, 0}}, {{"maxspeed", "50"}, {"tunnel", "yes"}});
  town.way("secondary", "Harbour Road", {{2650, 0}, {2670, -80}, {2670, -200}}, main);
  town.way("residential", "Quayside", {{2350, -200}, {2670, -200}, {3000, -200}}, {{"maxspeed", "30"}});
}

}  // namespace

Town BuiltInTown() {
  Surveyor town;
  LayOldTown(town);
  LayMotorway(town);
  LayHarbour(town);
  return {std::move(town.map), Moved(kOrigin, {0, -180}), Moved(kOrigin, {2920, -212})};
}

}  // namespace local_service

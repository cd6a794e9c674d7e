// Measures the library on a real road network and prints one JSON object. bench/real_roads/run makes the table.
//
//   real_roads_benchmark replay ROADS.osm.pbf DRIVE.csv
//   real_roads_benchmark journeys ROADS.osm.pbf COUNT SEED
//   real_roads_benchmark long ROADS.osm.pbf HOURS SEED

#include <iostream>
#include <string>

#include "journeys.h"
#include "replay.h"
#include "world.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (arguments.size() == 3 && arguments[0] == "replay") {
      bench::World world(arguments[1]);
      std::cout << bench::ReplayDrive(world, arguments[2]).dump() << '\n';
    } else if (arguments.size() == 4 && arguments[0] == "journeys") {
      bench::World world(arguments[1]);
      std::cout << bench::RandomJourneys(world, std::stoi(arguments[2]), std::stoull(arguments[3])).dump() << '\n';
    } else if (arguments.size() == 4 && arguments[0] == "long") {
      bench::World world(arguments[1]);
      std::cout << bench::LongDrive(world, std::stod(arguments[2]), std::stoull(arguments[3])).dump() << '\n';
    } else {
      std::cerr << "usage: real_roads_benchmark replay ROADS DRIVE.csv | journeys ROADS COUNT SEED | long ROADS HOURS "
                   "SEED\n";
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "real_roads_benchmark: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

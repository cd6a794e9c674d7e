#include "options.h"

#include <iostream>
#include <map>

#include <CLI/CLI.hpp>
#include <absl/strings/numbers.h>
#include <absl/strings/str_split.h>

#include "failure.h"

namespace drive {
namespace {

const std::map<std::string, TKVNavigationTravelMode> kModes = {{"driving", TKVNavigationTravelMode::kDriving},
                                                               {"cycling", TKVNavigationTravelMode::kCycling},
                                                               {"walking", TKVNavigationTravelMode::kWalking},
                                                               {"two-wheeler", TKVNavigationTravelMode::kTwoWheeler},
                                                               {"taxi", TKVNavigationTravelMode::kTaxi}};

CLLocationCoordinate2D ParseCoordinate(const std::string& option, const std::string& text) {
  const std::vector<std::string> parts = absl::StrSplit(text, ',');
  CLLocationCoordinate2D coordinate;
  if (parts.size() != 2 || !absl::SimpleAtod(parts[0], &coordinate.latitude) ||
      !absl::SimpleAtod(parts[1], &coordinate.longitude) || !CLLocationCoordinate2DIsValid(coordinate)) {
    throw Failure(kBadInput, option + ": \"" + text + "\" is not a latitude and a longitude, such as 43.73,7.42");
  }
  return coordinate;
}

void CheckJourney(const Options& options) {
  if (options.hasRecording()) return;
  if (!options.map.empty() && (!options.from || options.to.empty())) {
    throw Failure(kBadInput, "--map needs a journey: --from and --to, or --fixes, or --track");
  }
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  std::string from, mode = "driving";
  std::vector<std::string> to;

  CLI::App app("Drives a route and prints the guidance as it is given. Without options it crosses a built-in town.",
               "drive");
  app.add_option("--map", options.map, "An OpenStreetMap extract (.osm, .osm.pbf) in place of the town")
      ->option_text("FILE");
  auto* fromOption = app.add_option("--from", from, "Where the simulated journey starts")->option_text("LAT,LON");
  app.add_option("--to", to, "A destination; repeat it for several")->option_text("LAT,LON")->allow_extra_args(false);
  app.add_option("--mode", mode, "driving, cycling, walking, two-wheeler or taxi")->option_text("MODE");
  auto* fixesOption =
      app.add_option("--fixes", options.fixes,
                     "Recorded locations in place of the simulator, with the columns time_s, lat, lon and optionally\n"
                     "accuracy_m, speed_mps, bearing_deg. With --to it navigates; without, it only snaps")
          ->option_text("FILE.csv")
          ->excludes(fromOption);
  app.add_option("--track", options.track, "The same from an XML event track")
      ->option_text("FILE.xml")
      ->excludes(fromOption, fixesOption);
  app.add_option("--state", options.state, "Where settings and tiles are kept; by default a temporary folder")
      ->option_text("DIR");
  app.add_flag("--json", options.json, "One JSON object a line in place of the text");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    throw Failure(kBadInput, error.what());
  }

  if (!kModes.contains(mode))
    throw Failure(kBadInput, "--mode: \"" + mode + "\" is none of driving, cycling, walking, two-wheeler, taxi");
  options.mode = kModes.at(mode);
  if (*fromOption) options.from = ParseCoordinate("--from", from);
  for (const std::string& text : to) options.to.push_back(ParseCoordinate("--to", text));
  CheckJourney(options);
  return options;
}

}  // namespace drive

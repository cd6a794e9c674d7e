#include "options.h"

#include <filesystem>
#include <iostream>
#include <map>

#include <CLI/CLI.hpp>
#include <absl/strings/numbers.h>
#include <absl/strings/str_split.h>

#include "failure.h"
#include "output.h"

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

CGSize ParseSize(const std::string& text) {
  const std::vector<std::string> parts = absl::StrSplit(text, 'x');
  int width = 0, height = 0;
  if (parts.size() != 2 || !absl::SimpleAtoi(parts[0], &width) || !absl::SimpleAtoi(parts[1], &height) ||
      std::min(width, height) < 100 || std::max(width, height) > 4000) {
    throw Failure(kBadInput, "--size: \"" + text + "\" is not a width and a height from 100 to 4000, such as 390x844");
  }
  return {static_cast<CGFloat>(width), static_cast<CGFloat>(height)};
}

void AddDisplayOptions(CLI::App& app, DisplayOptions& display) {
  auto* screenshot =
      app.add_option("--screenshot", display.screenshot, "Stops on the way and saves a picture of the display")
          ->option_text("FILE.png");
  app.add_option("--at", display.screenshotSeconds, "How far into the journey the picture is taken; by default 10")
      ->option_text("SECONDS")
      ->needs(screenshot);
  // A blank option text keeps CLI11 from printing "Excludes:" in the option column; the description says it.
  app.add_flag("--window", display.window,
               "The live display, with sound, in place of --screenshot. The mouse acts as a finger; its wheel zooms")
      ->option_text(" ")
      ->excludes(screenshot);
  app.add_option_function<std::string>(
         "--size", [&](const std::string& text) { display.size = ParseSize(text); },
         "Of the display, in points; by default 390x844")
      ->option_text("WxH");
  app.add_option("--scale", display.scale, "Pixels to a point, from 1 to 3; by default 1")->option_text("N");
  app.add_flag("--night", display.night, "The display's colours for low light");
}

void CheckDisplay(const DisplayOptions& display) {
  if (!(display.screenshotSeconds >= 0 && display.screenshotSeconds <= 1e6))
    throw Failure(kBadInput, "--at: the seconds must be from 0 to a million");
  if (!(display.scale >= 1 && display.scale <= 3)) throw Failure(kBadInput, "--scale: it must be from 1 to 3");
  // Found out before the journey rather than at its end.
  const std::filesystem::path folder = display.screenshot.parent_path();
  if (!display.screenshot.empty() && !folder.empty() && !std::filesystem::is_directory(folder))
    throw Failure(kBadInput, "--screenshot: there is no folder " + folder.string());
  if (const std::optional<std::string> why = WhyNotAFile(display.screenshot))
    throw Failure(kBadInput, "--screenshot: " + display.screenshot.string() + ": " + *why);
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
  app.add_flag("--log", options.log,
               "Also prints the library's messages to standard error, among them each tile and setting as it is saved");
  AddDisplayOptions(app, options.display);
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
  CheckDisplay(options.display);
  return options;
}

}  // namespace drive

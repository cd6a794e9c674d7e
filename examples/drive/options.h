#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "navigation/api/values/enums.h"
#include "platform/graphics/geometry.h"
#include "platform/location/coordinate.h"

namespace drive {

struct DisplayOptions {
  bool isWanted() const { return window || !screenshot.empty(); }

  bool window = false;
  std::filesystem::path screenshot;
  /// Into the journey.
  double screenshotSeconds = 10;
  CGSize size = {390, 844};
  /// Pixels to a point.
  double scale = 1;
  bool night = false;
};

/// The command line. An empty path stands for an option that was not given.
struct Options {
  bool hasRecording() const { return !fixes.empty() || !track.empty(); }

  std::filesystem::path map;
  std::optional<CLLocationCoordinate2D> from;
  std::vector<CLLocationCoordinate2D> to;
  TKVNavigationTravelMode mode = TKVNavigationTravelMode::kDriving;
  std::filesystem::path fixes;
  std::filesystem::path track;
  std::filesystem::path state;
  bool json = false;
  /// Prints the library's own messages, of every severity, to standard error.
  bool log = false;
  DisplayOptions display;
};

/// Gives nothing once it has printed the help. Throws `Failure` for a bad command line.
std::optional<Options> ParseOptions(int argc, char** argv);

}  // namespace drive

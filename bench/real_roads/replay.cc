#include "replay.h"

#include <algorithm>
#include <fstream>
#include <set>

#include <absl/strings/numbers.h>
#include <absl/strings/str_split.h>

#include "platform/dispatch/clock.h"
#include "platform/dispatch/run_loop.h"
#include "platform/location/location_device.h"
#include "process.h"

namespace bench {
namespace {

struct Fix {
  double seconds;
  CLLocation location;
};

/// The receiver's columns of a recorded drive; the truth is not read.
std::vector<Fix> ReadFixes(const std::filesystem::path& csv) {
  std::ifstream file(csv);
  std::string line;
  if (!std::getline(file, line)) throw std::runtime_error(csv.string() + " cannot be read");
  const std::vector<std::string> columns = absl::StrSplit(line, ',');
  const auto column = [&](std::string_view name) {
    const auto found = std::ranges::find(columns, name);
    if (found == columns.end()) throw std::runtime_error(csv.string() + " has no column " + std::string(name));
    return found - columns.begin();
  };
  const auto time = column("time_s"), lat = column("lat"), lon = column("lon"), accuracy = column("accuracy_m"),
             speed = column("speed_mps"), bearing = column("bearing_deg");
  std::vector<Fix> fixes;
  while (std::getline(file, line)) {
    const std::vector<std::string> cells = absl::StrSplit(line, ',');
    if (cells.size() != columns.size()) continue;
    const auto number = [&](auto index) {
      double value = 0;
      if (!absl::SimpleAtod(cells[index], &value)) throw std::runtime_error(csv.string() + ": " + line);
      return value;
    };
    fixes.push_back({number(time),
                     {.coordinate = {number(lat), number(lon)},
                      .horizontalAccuracy = number(accuracy),
                      .course = number(bearing),
                      .speed = number(speed)}});
  }
  if (fixes.empty()) throw std::runtime_error(csv.string() + " holds no fixes");
  return fixes;
}

struct Pass {
  std::vector<double> cpuSeconds;  ///< Of each fix, up to the next.
  std::set<size_t> fetchingFixes;
  int locations = 0;
};

Pass Snap(World& world, const std::vector<Fix>& fixes) {
  const auto session = TKVNavigationServices::createNavigationSession();
  const auto watcher = std::make_shared<Watcher>();
  watcher->attach(*session);
  Pass pass;
  for (size_t i = 0; i < fixes.size(); ++i) {
    const double gap = i + 1 < fixes.size() ? fixes[i + 1].seconds - fixes[i].seconds : 1;
    const int tiles = world.tileRequests();
    const double cpu = CpuSeconds();
    CLLocation location = fixes[i].location;
    location.timestamp = dispatch::Now();
    LocationDevice::shared().reportLocation(location);
    dispatch::RunFor(std::clamp(gap, 0.0, 60.0));
    pass.cpuSeconds.push_back(CpuSeconds() - cpu);
    if (world.tileRequests() != tiles) pass.fetchingFixes.insert(i);
  }
  session->setStarted(false);
  dispatch::RunUntilIdle();
  pass.locations = watcher->locations;
  return pass;
}

}  // namespace

nlohmann::ordered_json ReplayDrive(World& world, const std::filesystem::path& csv) {
  const std::vector<Fix> fixes = ReadFixes(csv);
  const double residentBefore = ResidentMiB();
  const Pass fetching = Snap(world, fixes);
  const Pass stored = Snap(world, fixes);

  // Tiles that arrive with one fix are decoded between it and the next.
  const auto loadsTiles = [&](size_t i) {
    return fetching.fetchingFixes.contains(i) || (i > 0 && fetching.fetchingFixes.contains(i - 1));
  };
  double total = 0, worst = 0, worstLoading = 0;
  for (size_t i = 0; i < stored.cpuSeconds.size(); ++i) {
    total += stored.cpuSeconds[i];
    double& slot = loadsTiles(i) ? worstLoading : worst;
    slot = std::max(slot, stored.cpuSeconds[i]);
  }
  return {{"fixes", fixes.size()},
          {"locations", stored.locations},
          {"cpu_ms_per_fix", 1000 * total / static_cast<double>(fixes.size())},
          {"worst_fix_ms", 1000 * worst},
          {"worst_loading_fix_ms", 1000 * worstLoading},
          {"fixes_loading_tiles", fetching.fetchingFixes.size()},
          {"tile_requests_when_stored", stored.fetchingFixes.size()},
          {"resident_mib_with_map", residentBefore},
          {"peak_mib", PeakResidentMiB()}};
}

}  // namespace bench

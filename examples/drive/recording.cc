#include "recording.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <absl/strings/ascii.h>
#include <absl/strings/numbers.h>
#include <absl/strings/str_split.h>

#include "failure.h"
#include "navigation/location/tracks/track_parser.h"

namespace drive {
namespace {

constexpr double kUnknown = -1;
constexpr double kAssumedAccuracyMeters = 10;
// The stepped clock passes through every second of a gap, so a stray timestamp would keep it busy for ever.
constexpr absl::Duration kLongestGap = absl::Hours(24);

[[noreturn]] void Reject(const std::string& where, const std::string& problem) {
  throw Failure(kBadInput, where + ": " + problem);
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells = absl::StrSplit(line, ',');
  for (std::string& cell : cells) absl::StripAsciiWhitespace(&cell);
  return cells;
}

/// One line of a table, read by column name.
struct Row {
  double number(const std::string& column, std::optional<double> fallback = std::nullopt) const {
    const size_t index = std::ranges::find(columns, column) - columns.begin();
    if (fallback && (index == columns.size() || cells[index].empty())) return *fallback;
    if (index == columns.size()) Reject(where, "there is no column \"" + column + "\"");
    double value;
    if (!absl::SimpleAtod(cells[index], &value) || !std::isfinite(value))
      Reject(where, column + " is not a number: \"" + cells[index] + "\"");
    return value;
  }

  const std::vector<std::string>& columns;
  std::vector<std::string> cells;
  std::string where;
};

CLLocation FixOf(const Row& row) {
  if (row.cells.size() != row.columns.size())
    Reject(row.where, absl::StrCat(row.cells.size(), " values for ", row.columns.size(), " columns"));
  const CLLocation fix{.coordinate = {row.number("lat"), row.number("lon")},
                       .horizontalAccuracy = row.number("accuracy_m", kAssumedAccuracyMeters),
                       .course = row.number("bearing_deg", kUnknown),
                       .speed = row.number("speed_mps", kUnknown),
                       .timestamp = absl::UnixEpoch() + absl::Seconds(row.number("time_s"))};
  if (!CLLocationCoordinate2DIsValid(fix.coordinate)) Reject(row.where, "the position is not on the earth");
  return fix;
}

void Append(Recording& recording, const CLLocation& fix, const std::string& where) {
  const absl::Duration gap = recording.empty() ? absl::ZeroDuration() : fix.timestamp - recording.back().timestamp;
  if (gap < absl::ZeroDuration()) Reject(where, "time goes backwards");
  if (gap > kLongestGap) Reject(where, "more than a day passes between two fixes");
  recording.push_back(fix);
}

}  // namespace

Recording ReadFixes(const std::filesystem::path& csv) {
  std::ifstream file(csv);
  if (!file) Reject(csv, "cannot be read");
  std::string line;
  std::getline(file, line);
  const std::vector<std::string> columns = Cells(line);
  for (const char* needed : {"time_s", "lat", "lon"}) {
    if (std::ranges::find(columns, needed) == columns.end())
      Reject(csv.string() + ":1", "there is no column \"" + std::string(needed) + "\"");
  }
  Recording recording;
  for (int number = 2; std::getline(file, line); ++number) {
    if (absl::StripAsciiWhitespace(line).empty()) continue;
    const Row row{columns, Cells(line), absl::StrCat(csv.string(), ":", number)};
    Append(recording, FixOf(row), row.where);
  }
  if (recording.empty()) Reject(csv, "holds no fixes");
  return recording;
}

Recording ReadTrack(const std::filesystem::path& xml) {
  const std::optional<TKVDTrackEvents> events = TKVx_TrackParser::eventsFromLogURL(xml);
  if (!events) Reject(xml, "cannot be read");
  Recording recording;
  for (const TKVDTrackEvent::Ptr& event : *events) {
    std::optional<CLLocation> fix = event->lastLocation();
    if (!fix) continue;
    fix->timestamp = absl::FromUnixMillis(event->timestamp());
    Append(recording, *fix, xml);
  }
  if (recording.empty()) Reject(xml, "holds no fixes");
  return recording;
}

}  // namespace drive

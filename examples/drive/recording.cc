#include "recording.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <absl/strings/ascii.h>
#include <absl/strings/numbers.h>
#include <absl/strings/str_cat.h>
#include <absl/strings/str_split.h>

#include "failure.h"
#include "navigation/location/tracks/track_parser.h"
#include "platform/foundation/files.h"

namespace drive {
namespace {

constexpr double kUnknown = -1;
constexpr double kAssumedAccuracyMeters = 10;
// The stepped clock passes through every second of a gap, so a stray timestamp would keep it busy for ever.
constexpr absl::Duration kLongestGap = absl::Hours(24);
// From 1970, either way; some thirty thousand years is room enough for any clock.
constexpr absl::Duration kFurthestTime = absl::Seconds(int64_t{1'000'000'000'000});
// A day of fixes every second is a few tens of megabytes.
constexpr uint64_t kLargestRecording = uint64_t{256} << 20;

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
  if (absl::AbsDuration(fix.timestamp - absl::UnixEpoch()) > kFurthestTime)
    Reject(where, "the time is out of range: more than 1e12 seconds from 1970");
  const absl::Duration gap = recording.empty() ? absl::ZeroDuration() : fix.timestamp - recording.back().timestamp;
  if (gap < absl::ZeroDuration()) Reject(where, "time goes backwards");
  if (gap > kLongestGap) Reject(where, "more than a day passes between two fixes");
  recording.push_back(fix);
}

/// A recording is refused whole when it is far larger than any drive, before it is read.
void CheckSize(const std::filesystem::path& file) {
  std::error_code unknown;  // Reading it then says what is wrong.
  if (const uintmax_t size = std::filesystem::file_size(file, unknown); !unknown && size > kLargestRecording)
    Reject(file,
           absl::StrCat("is larger than any recording: ", size >> 20, " MiB, more than ", kLargestRecording >> 20));
}

/// A receiver reports a fix it cannot place with a negative accuracy, and such fixes are passed over.
void CheckSomeFixIsPlaced(const Recording& recording, const std::filesystem::path& file) {
  if (recording.empty()) Reject(file, "holds no fixes");
  if (std::ranges::none_of(recording, [](const CLLocation& fix) { return fix.horizontalAccuracy >= 0; }))
    Reject(file, "holds no fix with a known accuracy: every one is negative");
}

}  // namespace

Recording ReadFixes(const std::filesystem::path& csv) {
  CheckSize(csv);
  const std::optional<std::string> text = foundation::ReadFile(csv, kLargestRecording);
  if (!text) Reject(csv, "cannot be read");
  const std::vector<std::string> lines = absl::StrSplit(*text, '\n');
  const std::vector<std::string> columns = Cells(lines.front());
  for (const char* needed : {"time_s", "lat", "lon"}) {
    if (std::ranges::find(columns, needed) == columns.end())
      Reject(csv.string() + ":1", "there is no column \"" + std::string(needed) + "\"");
  }
  Recording recording;
  for (size_t index = 1; index < lines.size(); ++index) {
    if (absl::StripAsciiWhitespace(lines[index]).empty()) continue;
    const Row row{columns, Cells(lines[index]), absl::StrCat(csv.string(), ":", index + 1)};
    Append(recording, FixOf(row), row.where);
  }
  CheckSomeFixIsPlaced(recording, csv);
  return recording;
}

Recording ReadTrack(const std::filesystem::path& xml) {
  CheckSize(xml);
  std::string fault;
  const std::optional<TKVDTrackEvents> events = TKVx_TrackParser::eventsFromLogURL(xml, &fault);
  if (!events) Reject(xml, "cannot be read");
  if (!fault.empty()) Reject(xml, "cannot be read whole: " + fault);
  Recording recording;
  for (const TKVDTrackEvent::Ptr& event : *events) {
    std::optional<CLLocation> fix = event->lastLocation();
    if (!fix) continue;
    fix->timestamp = absl::FromUnixMillis(event->timestamp());
    Append(recording, *fix, xml);
  }
  CheckSomeFixIsPlaced(recording, xml);
  return recording;
}

}  // namespace drive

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
// The stepped clock passes through every second of a recording, which takes it some ten seconds a day; the drives
// recorded for testing last a quarter of an hour at most.
constexpr absl::Duration kLongestRecording = absl::Hours(24);
// A receiver reports a few fixes a second at most, and those recorded for testing one: more within a second is not
// a drive, and each fix waits as a scheduled task of its own.
constexpr int kMostFixesInASecond = 50;
// A day at one fix a second, twice over: a few hundred megabytes once scheduled.
constexpr size_t kMostFixes = 2 * 24 * 3600;
// What the track reader gives an event whose time it cannot read.
constexpr int64_t kUnreadableTrackTime = -1;
// From 1970, either way; some thirty thousand years is room enough for any clock.
constexpr absl::Duration kFurthestTime = absl::Seconds(int64_t{1'000'000'000'000});
// A day of fixes every second is a few tens of megabytes.
constexpr uint64_t kLargestRecording = uint64_t{256} << 20;
// The recordings made for testing have nine columns; a header with many more is no recording.
constexpr size_t kMostColumns = 256;

[[noreturn]] void Reject(const std::string& where, const std::string& problem) {
  throw Failure(kBadInput, where + ": " + problem);
}

std::vector<std::string> Cells(absl::string_view line) {
  std::vector<std::string> cells = absl::StrSplit(line, ',');
  for (std::string& cell : cells) absl::StripAsciiWhitespace(&cell);
  return cells;
}

/// Counted before a line is split, so that one of commas alone takes no memory for its cells.
size_t CellCount(absl::string_view line) { return std::ranges::count(line, ',') + 1; }

/// Lines end in "\n", "\r\n" or a lone "\r", as different systems write them.
struct AnyLineEnd {
  absl::string_view Find(absl::string_view text, size_t from) const {
    const size_t at = text.find_first_of("\r\n", from);
    if (at == absl::string_view::npos) return text.substr(text.size());
    return text.substr(at, text.substr(at, 2) == "\r\n" ? 2 : 1);
  }
};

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
  return fix;
}

void Append(Recording& recording, const CLLocation& fix, const std::string& where) {
  if (!CLLocationCoordinate2DIsValid(fix.coordinate)) Reject(where, "the position is not on the earth");
  if (absl::AbsDuration(fix.timestamp - absl::UnixEpoch()) > kFurthestTime)
    Reject(where, "the time is out of range: more than 1e12 seconds from 1970");
  if (!recording.empty() && fix.timestamp < recording.back().timestamp) Reject(where, "time goes backwards");
  if (!recording.empty() && fix.timestamp - recording.front().timestamp > kLongestRecording)
    Reject(where, "the recording lasts more than a day");
  if (recording.size() >= kMostFixesInASecond &&
      fix.timestamp - recording[recording.size() - kMostFixesInASecond].timestamp < absl::Seconds(1))
    Reject(where, absl::StrCat("more than ", kMostFixesInASecond, " fixes within one second"));
  if (recording.size() == kMostFixes)
    Reject(where, absl::StrCat("more than ", kMostFixes, " fixes, two days' worth at one a second"));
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
  // Line by line, so that a recording that is refused half way has not taken memory for the rest.
  std::vector<std::string> columns;
  Recording recording;
  size_t number = 0;
  for (const absl::string_view line : absl::StrSplit(*text, AnyLineEnd())) {
    const std::string where = absl::StrCat(csv.string(), ":", ++number);
    if (number == 1) {
      if (CellCount(line) > kMostColumns)
        Reject(where, absl::StrCat(CellCount(line), " columns, more than the ", kMostColumns, " a recording may have"));
      columns = Cells(line);
      for (const char* needed : {"time_s", "lat", "lon"}) {
        if (std::ranges::find(columns, needed) == columns.end())
          Reject(csv.string() + ":1", "there is no column \"" + std::string(needed) + "\"");
      }
    } else if (!absl::StripAsciiWhitespace(line).empty()) {
      if (CellCount(line) > columns.size())
        Reject(where, absl::StrCat(CellCount(line), " values for ", columns.size(), " columns"));
      const Row row{columns, Cells(line), where};
      Append(recording, FixOf(row), row.where);
    }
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
    if (event->timestamp() == kUnreadableTrackTime)
      Reject(xml, "an event's time cannot be read: it is missing, not a whole number, or out of range");
    fix->timestamp = absl::FromUnixMillis(event->timestamp());
    Append(recording, *fix, xml);
  }
  CheckSomeFixIsPlaced(recording, xml);
  return recording;
}

}  // namespace drive

#include "navigation/location/tracks/pseudotrack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <absl/strings/str_format.h>

#include "map_framework/geometry/angles.h"
#include "map_framework/services/storage.h"
#include "navigation/location/tracks/track_names.h"
#include "platform/foundation/date.h"
#include "platform/foundation/random.h"
#include "util/saturating_cast.h"

namespace {

constexpr int kNoiseSteps = 30;
constexpr double kNoiseStepsPerDegree = 100000;
constexpr std::string_view kNotInFileNames("/\\?*|\"<>\0", 9);

TKVDTrackEvent::Ptr EventOf(const CLLocation& location) {
  return std::make_shared<TKVDLocationTrackEvent>(std::vector{location}, TKVTimeMsFromNSDate(location.timestamp));
}

double NoiseDegrees() {
  return (static_cast<int>(foundation::RandomUInt64() % kNoiseSteps) - kNoiseSteps / 2) / kNoiseStepsPerDegree;
}

void DecreaseAccuracy(CLLocation& location) {
  const auto exact = TKVPoint2D::MakeWithCoordinate(location.coordinate);
  location.coordinate.latitude += NoiseDegrees();
  location.coordinate.longitude += NoiseDegrees();
  const auto meters = util::SaturatingCast<uint32_t>(
      std::ceil(exact.distanceToPoint(TKVPoint2D::MakeWithCoordinate(location.coordinate))));
  if (meters > 0) location.horizontalAccuracy += static_cast<double>(foundation::RandomUInt64() % (2ULL * meters));
}

/// `next` is null for the last step.
double SpeedTowards(const TKVDStep* next) {
  if (!next || next->timeFromPrevStepSeconds < 1) return TKVDPseudotrackDefaultSpeed * TKVDPseudotrackSpeedAdjust;
  return static_cast<float>(next->distanceFromPrevStepMeters) * TKVDPseudotrackSpeedAdjust /
         static_cast<float>(next->timeFromPrevStepSeconds);
}

/// Drives stretches of a line and keeps the fixes.
class Driver {
 public:
  explicit Driver(const TKVPolyline2D& line) : line_(line) {}

  /// From vertex `first` until it is about to reach vertex `end`.
  void drive(int first, int end, double speed) {
    const int last = line_.numberOfVertices() - 1;
    for (int vertex = std::max(first, 0); vertex < end && vertex <= last; ++vertex) {
      const TKVPoint2D point = line_.pointAtIndex(vertex);
      if (vertex < last) {
        driveSegment(point, line_.pointAtIndex(vertex + 1), speed);
      } else {
        emit(point, last > 0 ? TKVPoint2DBearingToPoint(line_.pointAtIndex(last - 1), point) : kTKVAngleInvalid, speed);
      }
    }
  }

  TKVDTrackEvents takeEvents() { return std::move(events_); }

 private:
  void driveSegment(TKVPoint2D from, TKVPoint2D to, double speed) {
    const double bearing = TKVPoint2DBearingToPoint(from, to);
    const TKVVector2d way = TKVPoint2DOffset(from, to);
    const double meters = static_cast<float>(TKVPoint2DDistance(from, to)) / TKVPoint2DWorldUnitsPerMeterAtPoint(from);
    const double millis = meters / speed * 1000;
    const int fixes = util::SaturatingCast<int>(std::ceil(millis / 1000));
    for (int i = 0; i < fixes; ++i) {
      const float fraction = static_cast<float>(i) / static_cast<float>(fixes);
      const auto part = [&](double units) {
        return util::SaturatingCast<int32_t>(fraction * static_cast<float>(units));
      };
      emit({TKVWrapWorldX(int64_t{from.x} + part(way.x)), from.y + part(way.y)}, bearing, speed);
      timeMillis_ += util::SaturatingCast<int64_t>(millis / fixes);
    }
  }

  void emit(TKVPoint2D point, double bearing, double speed) {
    CLLocation location{.coordinate = TKVPoint2DToCLCoordinate(point),
                        .horizontalAccuracy = TKVDPseudotrackDefaultAccuracy,
                        .course = bearing,
                        .speed = speed,
                        .timestamp = TKVNSDateFromTimeMs(timeMillis_)};
    if (noisy_) DecreaseAccuracy(location);
    events_.push_back(EventOf(location));
  }

  const TKVPolyline2D& line_;
  const bool noisy_ = TKVx_InjectStandardUserDefaults()->boolForKey(TKVDPseudotrackRecordingDecreaseAccuracyDefaultKey);
  int64_t timeMillis_ = TKVDPseudotrackEventTimeStartValue;
  TKVDTrackEvents events_;
};

bool HasLine(const TKVDTrip::Ptr& trip) { return trip && trip->polyline && trip->polyline->numberOfVertices() > 0; }

std::string FileNameForRoute(std::string_view routeName) {
  if (routeName.empty()) return {};
  std::string name(routeName);
  std::ranges::replace_if(name, [](char c) { return kNotInFileNames.find(c) != std::string_view::npos; }, ' ');
  return "Route " + name + ".xml";
}

std::string TrackDocument(const TKVDTrip::Ptr& trip) {
  const TKVPoint2D destination = trip->polyline->lastVertex();
  std::string xml = absl::StrFormat(
      "<?xml version=\"1.0\"?>\n<event-track>\n"
      "<event time=\"%d\"><target uri=\"vorbel.navigation:///?ll=%f%%2C%f&amp;mode=d\"/></event>\n",
      TKVDPseudotrackEventTimeStartValue - 1, destination.latitude(), destination.longitude());
  for (const auto& event : TKVDPseudotrackEventsFromRoute(trip)) xml += event->XML();
  return xml + TKVDPseudotrackEndEventLogTag;
}

}  // namespace

TKVDTrackEvent::Ptr TKVDPseudotrackEventFromCoordinate(TKVCoordinate coordinate) {
  return EventOf({.coordinate = coordinate,
                  .horizontalAccuracy = TKVDPseudotrackDefaultAccuracy,
                  .timestamp = TKVNSDateFromTimeMs(TKVDPseudotrackEventTimeStartValue)});
}

TKVDTrackEvents TKVDPseudotrackEventsFromRoute(const TKVDTrip::Ptr& trip) {
  if (!HasLine(trip)) return {};
  Driver driver(*trip->polyline);
  const auto& steps = trip->allSteps();
  for (size_t i = 0; i < steps.size(); ++i) {
    const TKVDStep* next = i + 1 < steps.size() ? steps[i + 1].get() : nullptr;
    if (next && next->distanceFromPrevStepMeters == 0) continue;
    if (next && steps[i]->pointIndex > next->pointIndex) break;
    driver.drive(steps[i]->pointIndex, next ? next->pointIndex : trip->polyline->numberOfVertices(),
                 SpeedTowards(next));
  }
  return driver.takeEvents();
}

TKVDTrackEvents TKVDPseudotrackEventsFromRouteStartingNearCoordinate(const TKVDTrip::Ptr& trip,
                                                                     TKVCoordinate coordinate) {
  TKVDTrackEvents events = TKVDPseudotrackEventsFromRoute(trip);
  const auto target = TKVDLocation::locationWithCoordinate(coordinate, /*synthetic=*/true);
  if (!target || events.size() < 2) return events;
  const auto nearest = std::ranges::min_element(events.begin() + 1, events.end(), {}, [&](const auto& event) {
    return target->fastDistanceToLocation(*event->location());
  });
  events.erase(events.begin(), nearest);
  return events;
}

std::optional<std::filesystem::path> TKVDGeneratePseudotrackForRoute(std::string_view name, const TKVDTrip::Ptr& trip) {
  if (!HasLine(trip)) return std::nullopt;
  const auto file = TKVDPseudotrackStandardRecordingURL(FileNameForRoute(name));
  bool written = false;
  if (file) dispatch::FileQueue().sync([&] { written = foundation::WriteFileAtomically(*file, TrackDocument(trip)); });
  return written ? file : std::nullopt;
}

std::optional<std::filesystem::path> TKVDPseudotrackStandardRecordingURL(std::string_view name) {
  const std::string fileName =
      name.empty() ? foundation::DateFormatter{.pattern = "M-dd_hh-mm-ssa"}.format(dispatch::Now()) + "-TrackRecord.xml"
                   : std::string(name);
  if (!IsPlainFileName(fileName)) return std::nullopt;
  return TKVDirectoryURL(foundation::Directory::kDocuments) / fileName;
}

#include "journeys.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>

#include "local_service/roads/geometry.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/run_loop.h"
#include "platform/location/location_device.h"
#include "process.h"

namespace bench {
namespace {

using local_service::Edge;
using local_service::Line;
using local_service::Mode;

constexpr double kErrorMeters = 3;         // Of each axis, as a standard deviation.
constexpr double kErrorDriftSeconds = 60;  // How long the error takes to forget itself.
constexpr double kCourseErrorDegrees = 3;
constexpr double kReportedAccuracyMeters = 5;
constexpr double kTurnSpeed = 7;  // Metres a second, through a bend sharper than kSharpDegrees.
constexpr double kSharpDegrees = 35;
constexpr double kWaitAtEndSeconds = 60;  // For arrival, once the vehicle stands at the end of its way.
constexpr double kWaitForRerouteSeconds = 90;
constexpr double kMetersAfterWrongTurn = 600;
constexpr double kMetersOffRoute = 150;  // Along the wrong road, where it must be well away from the route.

double Seconds() { return absl::ToDoubleSeconds(dispatch::Now() - absl::UnixEpoch()); }

/// A slowly wandering error in metres east and north, as a receiver in the open makes.
class DriftingError {
 public:
  explicit DriftingError(std::mt19937_64& random) : random_(random) {
    east_ = kErrorMeters * normal_(random_);
    north_ = kErrorMeters * normal_(random_);
  }

  local_service::Offset next() {
    const double keep = std::exp(-1 / kErrorDriftSeconds), fresh = kErrorMeters * std::sqrt(1 - keep * keep);
    east_ = keep * east_ + fresh * normal_(random_);
    north_ = keep * north_ + fresh * normal_(random_);
    return {east_, north_};
  }
  double courseError() { return kCourseErrorDegrees * normal_(random_); }

 private:
  std::mt19937_64& random_;
  std::normal_distribution<double> normal_;
  double east_ = 0, north_ = 0;
};

/// The way the vehicle takes, and how fast: it slows for sharp bends.
class Way {
 public:
  Way(Line line, double cruise) : line_(std::move(line)), cruise_(cruise) {
    double along = 0;
    for (size_t i = 1; i + 1 < line_.size(); ++i) {
      along += local_service::Meters(line_[i - 1], line_[i]);
      const double turn = local_service::TurnAngle(local_service::Bearing(line_[i - 1], line_[i]),
                                                   local_service::Bearing(line_[i], line_[i + 1]));
      if (std::abs(turn) > kSharpDegrees) bends_.push_back(along);
    }
    length_ = local_service::Length(line_);
  }

  double length() const { return length_; }
  TKVCoordinate at(double along) const { return local_service::PointAlong(line_, along); }
  double bearingAt(double along) const { return local_service::Bearing(at(along - 2), at(along + 3)); }
  double speedAt(double along) const {
    const auto next = std::ranges::lower_bound(bends_, along - 10);
    return next != bends_.end() && *next < along + 30 ? std::min(cruise_, kTurnSpeed) : cruise_;
  }

 private:
  Line line_;
  double cruise_;
  double length_ = 0;
  std::vector<double> bends_;  ///< Metres along the line.
};

/// Where pieces meet, found by position.
class Junctions {
 public:
  explicit Junctions(const local_service::RoadNetwork& network) {
    for (size_t i = 0; i < network.pieces().size(); ++i) {
      const local_service::Piece& piece = network.pieces()[i];
      add(piece.startJunction, piece.line.front(), static_cast<Edge>(2 * i));
      add(piece.endJunction, piece.line.back(), static_cast<Edge>(2 * i + 1));
    }
  }

  /// The edges that leave a junction within a few metres of the point; empty if there is none.
  std::vector<Edge> leavingNear(TKVCoordinate point) const {
    const auto [row, column] = cellOf(point);
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        const auto found = cells_.find({row + dr, column + dc});
        if (found == cells_.end()) continue;
        for (const int junction : found->second) {
          if (local_service::Meters(positions_[junction], point) < 3) return leaving_[junction];
        }
      }
    }
    return {};
  }

 private:
  static std::pair<int, int> cellOf(TKVCoordinate point) {
    constexpr double kCellDegrees = 0.0003;
    return {static_cast<int>(std::floor(point.latitude / kCellDegrees)),
            static_cast<int>(std::floor(point.longitude / kCellDegrees))};
  }

  void add(int junction, TKVCoordinate position, Edge leaving) {
    if (junction >= static_cast<int>(positions_.size())) {
      positions_.resize(junction + 1);
      leaving_.resize(junction + 1);
    }
    if (leaving_[junction].empty()) cells_[cellOf(position)].push_back(junction);
    positions_[junction] = position;
    leaving_[junction].push_back(leaving);
  }

  std::map<std::pair<int, int>, std::vector<int>> cells_;
  std::vector<TKVCoordinate> positions_;
  std::vector<std::vector<Edge>> leaving_;
};

struct Trip {
  TKVCoordinate from;
  TKVCoordinate to;
};

struct Outcome {
  bool routed = false;
  bool arrived = false;
  bool turnedWrong = false;
  std::optional<double> rerouteAfterSeconds;  ///< From the first fix past the wrong turn.
  TKVCoordinate wrongTurn;
  int reroutes = 0;
  int fixes = 0;
  double cpuSeconds = 0;
  TKVCoordinate end;
};

class Driver {
 public:
  Driver(World& world, uint64_t seed) : world_(world), random_(seed), error_(random_), junctions_(world.network()) {}

  TKVCoordinate randomPlace() {
    const auto& pieces = world_.network().pieces();
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    while (true) {
      const local_service::Piece& piece = pieces[pick(random_)];
      const local_service::Road& road = world_.network().road(piece);
      if (road.isDrivable() && road.forward.accessFor(Mode::kDrive) == local_service::Access::kYes &&
          road.roadClass <= local_service::RoadClass::kStreet) {
        return local_service::PointAlong(piece.line, piece.meters / 2);
      }
    }
  }

  /// Far enough from `from` to make a journey.
  TKVCoordinate randomDestination(TKVCoordinate from) {
    while (true) {
      const TKVCoordinate to = randomPlace();
      if (const double meters = local_service::Meters(from, to); meters > 700 && meters < 5000) return to;
    }
  }

  Trip randomTrip() {
    const TKVCoordinate from = randomPlace();
    return {from, randomDestination(from)};
  }

  Outcome drive(TKVNavigationSession& session, Watcher& watcher, TKVCoordinate from, TKVCoordinate to, bool wrongTurn);

 private:
  struct WrongTurn {
    Line line;
    double along;  ///< Where it leaves the route.
  };

  std::optional<WrongTurn> chooseWrongTurn(const Line& route);
  Line straightOn(Edge edge, double meters) const;
  void report(TKVCoordinate truth, double course, double speed);

  World& world_;
  std::mt19937_64 random_;
  DriftingError error_;
  Junctions junctions_;
};

void Driver::report(TKVCoordinate truth, double course, double speed) {
  LocationDevice::shared().reportLocation(
      {.coordinate = local_service::Moved(truth, error_.next()),
       .horizontalAccuracy = kReportedAccuracyMeters,
       .course = course < 0 ? -1 : std::fmod(course + error_.courseError() + 360, 360),
       .speed = speed,
       .timestamp = dispatch::Now()});
}

Line Driver::straightOn(Edge edge, double meters) const {
  const local_service::RoadNetwork& network = world_.network();
  Line line = network.line(edge);
  for (double driven = network.piece(edge).meters; driven < meters; driven += network.piece(edge).meters) {
    const std::vector<Edge> moves = network.movesFrom(edge, Mode::kDrive);
    if (moves.empty()) break;
    edge = *std::ranges::min_element(moves, {}, [&](Edge next) { return std::abs(network.turnAngle(edge, next)); });
    const Line next = network.line(edge);
    line.insert(line.end(), next.begin() + 1, next.end());
  }
  return line;
}

std::optional<Driver::WrongTurn> Driver::chooseWrongTurn(const Line& route) {
  const local_service::RoadNetwork& network = world_.network();
  const double length = local_service::Length(route);
  std::vector<std::pair<double, Edge>> choices;
  double along = 0;
  for (size_t i = 1; i + 1 < route.size(); ++i) {
    along += local_service::Meters(route[i - 1], route[i]);
    if (along < 300 || along > length - 300) continue;
    const double ahead = local_service::Bearing(route[i], local_service::PointAlong(route, along + 15));
    for (const Edge edge : junctions_.leavingNear(route[i])) {
      const double turn = std::abs(local_service::TurnAngle(ahead, network.startBearing(edge)));
      if (network.allows(edge, Mode::kDrive) && network.piece(edge).meters >= 30 && turn >= 45 && turn <= 135)
        choices.emplace_back(along, edge);
    }
  }
  std::ranges::shuffle(choices, random_);
  for (const auto& [turnAlong, edge] : choices) {
    const Line away = straightOn(edge, kMetersAfterWrongTurn);
    // A slip road or a roundabout may lead back onto the route: that is no wrong turn.
    if (local_service::FindFoot(route, local_service::PointAlong(away, kMetersOffRoute)).distance < kMetersOffRoute / 3)
      continue;
    Line line = local_service::Slice(route, 0, turnAlong);
    line.insert(line.end(), away.begin() + 1, away.end());
    return WrongTurn{std::move(line), turnAlong};
  }
  return std::nullopt;
}

Outcome Driver::drive(TKVNavigationSession& session, Watcher& watcher, TKVCoordinate from, TKVCoordinate to,
                      bool wrongTurn) {
  TKVNavigator& navigator = *session.navigator();
  Outcome outcome{.end = from};
  watcher.beginJourney();
  report(from, -1, 0);
  dispatch::RunFor(1);
  const TKVNavigationWaypoint destination = *TKVNavigationWaypoint::create(to);
  std::optional<TKVRouteStatus> status;
  navigator.setDestinations({destination}, [&](TKVRouteStatus answer) { status = answer; });
  dispatch::RunUntil([&] { return status.has_value(); }, 60);
  const std::optional<TKVRouteLeg> leg = navigator.currentRouteLeg();
  if (status != TKVRouteStatus::kOK || !leg || leg->path.count() < 2) {
    navigator.clearDestinations();
    return outcome;
  }
  outcome.routed = true;
  navigator.setGuidanceActive(true);

  Line route;
  for (size_t i = 0; i < leg->path.count(); ++i) route.push_back(leg->path.coordinateAtIndex(i));
  const double cruise =
      std::clamp(navigator.distanceToWaypoint(destination) / navigator.timeToWaypoint(destination), 5.0, 30.0);
  std::optional<WrongTurn> turn;
  if (wrongTurn && !(turn = chooseWrongTurn(route))) {
    navigator.clearDestinations();
    return outcome;
  }
  outcome.turnedWrong = turn.has_value();
  if (turn) outcome.wrongTurn = local_service::PointAlong(turn->line, turn->along);
  const Way way(turn ? turn->line : route, cruise);

  double along = 0, standing = 0;
  std::optional<double> pastTurn;
  while (standing < kWaitAtEndSeconds) {
    const double speed = along < way.length() ? way.speedAt(along) : 0;
    along = std::min(along + speed, way.length());
    standing += speed == 0;
    const double cpu = CpuSeconds();
    report(way.at(along), speed > 0 ? way.bearingAt(along) : -1, speed);
    dispatch::RunFor(1);
    outcome.cpuSeconds += CpuSeconds() - cpu;
    ++outcome.fixes;
    if (watcher.arrivals > 0) {
      outcome.arrived = true;
      break;
    }
    if (!turn || along <= turn->along) continue;
    if (!pastTurn) pastTurn = Seconds() - 1;
    const auto reroute = std::ranges::find_if(watcher.rerouteSeconds, [&](double at) { return at >= *pastTurn; });
    if (reroute != watcher.rerouteSeconds.end()) {
      outcome.rerouteAfterSeconds = *reroute - *pastTurn;
      break;
    }
    if (Seconds() - *pastTurn > kWaitForRerouteSeconds) break;
  }
  outcome.reroutes = static_cast<int>(watcher.rerouteSeconds.size());
  outcome.end = way.at(along);
  if (!outcome.arrived) navigator.clearDestinations();
  dispatch::RunFor(1);
  return outcome;
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::ranges::sort(values);
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// A journey in a session of its own, which the watcher saw.
Outcome DriveAlone(Driver& driver, const Trip& trip, bool wrongTurn, Watcher& watcher) {
  const auto session = TKVNavigationServices::createNavigationSession();
  watcher.attach(*session);
  const Outcome outcome = driver.drive(*session, watcher, trip.from, trip.to, wrongTurn);
  session->setStarted(false);
  dispatch::RunUntilIdle();
  return outcome;
}

nlohmann::ordered_json Place(TKVCoordinate place) { return {place.latitude, place.longitude}; }

}  // namespace

nlohmann::ordered_json RandomJourneys(World& world, int count, uint64_t seed) {
  // Some streets are islands that no car may leave: a journey from or to one is drawn again.
  constexpr int kMostRedraws = 100;
  Driver driver(world, seed);
  std::vector<Trip> trips;
  int redrawn = 0, storms = 0, arrived = 0, uncaused = 0, journeysWithUncaused = 0, fixes = 0;
  int steps = 0, announced = 0, stale = 0;
  double cpu = 0;
  nlohmann::ordered_json failures = nlohmann::json::array();
  while (std::ssize(trips) < count) {
    const Trip trip = driver.randomTrip();
    const auto watcher = std::make_shared<Watcher>();
    const Outcome outcome = DriveAlone(driver, trip, /*wrongTurn=*/false, *watcher);
    fixes += outcome.fixes;
    cpu += outcome.cpuSeconds;
    if (!outcome.routed && redrawn < kMostRedraws) {
      ++redrawn;
      continue;
    }
    trips.push_back(trip);
    storms += watcher->rerouteStorms;
    arrived += outcome.arrived;
    uncaused += outcome.reroutes;
    journeysWithUncaused += outcome.reroutes > 0;
    steps += watcher->stepsPassed;
    announced += watcher->stepsAnnounced;
    stale += watcher->staleAnnouncements;
    if (!outcome.arrived || outcome.reroutes > 0 || watcher->stepsAnnounced < watcher->stepsPassed ||
        watcher->staleAnnouncements > 0) {
      failures.push_back({{"from", Place(trip.from)},
                          {"to", Place(trip.to)},
                          {"arrived", outcome.arrived},
                          {"reroutes", outcome.reroutes},
                          {"unannounced", watcher->unannounced},
                          {"stale", watcher->stale}});
    }
  }

  std::vector<double> rerouteSeconds;  // Infinite for a wrong turn that was not noticed.
  for (const Trip& trip : trips) {
    const auto watcher = std::make_shared<Watcher>();
    const Outcome outcome = DriveAlone(driver, trip, /*wrongTurn=*/true, *watcher);
    fixes += outcome.fixes;
    cpu += outcome.cpuSeconds;
    storms += watcher->rerouteStorms;
    if (!outcome.turnedWrong) continue;
    rerouteSeconds.push_back(outcome.rerouteAfterSeconds.value_or(INFINITY));
    if (!outcome.rerouteAfterSeconds) {
      failures.push_back(
          {{"from", Place(trip.from)}, {"to", Place(trip.to)}, {"unnoticed_wrong_turn", Place(outcome.wrongTurn)}});
    }
  }
  const auto noticed = std::ranges::count_if(rerouteSeconds, [](double s) { return std::isfinite(s); });
  return {{"journeys", count},
          {"redrawn_without_route", redrawn},
          {"arrived", arrived},
          {"steps_passed", steps},
          {"steps_announced", announced},
          {"stale_announcements", stale},
          {"uncaused_reroutes", uncaused},
          {"journeys_with_uncaused_reroutes", journeysWithUncaused},
          {"wrong_turns", rerouteSeconds.size()},
          {"wrong_turns_noticed", noticed},
          {"median_reroute_s", Median(rerouteSeconds)},
          {"reroute_storms", storms},
          {"cpu_ms_per_fix", 1000 * cpu / std::max(fixes, 1)},
          {"failures", failures}};
}

nlohmann::ordered_json LongDrive(World& world, double hours, uint64_t seed) {
  Driver driver(world, seed);
  const auto session = TKVNavigationServices::createNavigationSession();
  const auto watcher = std::make_shared<Watcher>();
  watcher->attach(*session);
  const double start = Seconds();
  nlohmann::ordered_json table = nlohmann::json::array();
  TKVCoordinate here = driver.randomPlace();
  int fixes = 0, journeys = 0, routed = 0, arrived = 0;
  double cpu = 0;
  for (int hour = 1; hour <= std::ceil(hours); ++hour) {
    while (Seconds() - start < std::min<double>(hour, hours) * 3600) {
      const Outcome outcome = driver.drive(*session, *watcher, here, driver.randomDestination(here), false);
      // Where no route leaves, the driver starts again elsewhere.
      here = outcome.routed ? outcome.end : driver.randomPlace();
      routed += outcome.routed;
      fixes += outcome.fixes;
      cpu += outcome.cpuSeconds;
      ++journeys;
      arrived += outcome.arrived;
    }
    table.push_back({{"hour", hour},
                     {"fixes", fixes},
                     {"cpu_ms_per_fix", 1000 * cpu / std::max(fixes, 1)},
                     {"resident_mib", ResidentMiB()}});
    fixes = 0;
    cpu = 0;
  }
  session->setStarted(false);
  dispatch::RunUntilIdle();
  return {{"journeys", journeys}, {"routed", routed},
          {"arrived", arrived},   {"reroute_storms", watcher->rerouteStorms},
          {"hours", table},       {"peak_mib", PeakResidentMiB()}};
}

}  // namespace bench

#pragma once

#include <functional>
#include <string>
#include <vector>

#include <google/protobuf/text_format.h>

#include "map_framework/messages/step.pb.h"
#include "navigation/directions/model/trips/trip.h"
#include "util/check.h"

/// Makes a trip the way one would describe it:
///
///     auto trip = TripBuilder().depart("High Street").drive(500).turnRight("Mill Lane").drive(300).arrive().build();
///
/// It heads north from the origin, and the line turns where the trip does. Each step has its road as a cue, a prepare
/// event (from 400 m to 200 m before it) and an act event (the last 50 m); a departure only acts. Departing again
/// after arriving starts another path.
class TripBuilder {
 public:
  static constexpr TKVCoordinate kOrigin{48.0, 11.0};
  static constexpr double kMetersPerSecond = 10;

  explicit TripBuilder(TKVCoordinate origin = kOrigin, double bearing = 0);

  TripBuilder& depart(const std::string& road);
  /// Adds a straight segment. Without a time it is driven at `kMetersPerSecond`.
  TripBuilder& drive(double meters) { return drive(meters, meters / kMetersPerSecond); }
  TripBuilder& drive(double meters, double seconds);
  /// Turns the line clockwise without a step.
  TripBuilder& bend(double degrees);
  TripBuilder& turnLeft(const std::string& road) { return turn(TKVx_QELVDSide::LEFT, road); }
  TripBuilder& turnRight(const std::string& road) { return turn(TKVx_QELVDSide::RIGHT, road); }
  /// Any other step. It does not turn the line.
  TripBuilder& maneuver(TKVDManeuverType type, const std::string& instruction, const std::string& road = "");
  TripBuilder& arrive(const std::string& title = "Destination");

  /// Merges a step message in text format into the latest step: "lane_guidance { ... }".
  TripBuilder& with(const std::string& stepText);
  /// Drops the latest step's events, to give it others.
  TripBuilder& withoutEvents();
  /// Changes what the trip is made from, just before it is made.
  TripBuilder& edit(std::function<void(TKVDTripValues&)> change);

  /// Each call gives a trip of its own, with new steps, polyline and id.
  TKVDTrip::Ptr build() const;

 private:
  struct Step {
    TKVx_QELVDStep message;
    /// From the step before.
    double meters = 0;
    double seconds = 0;
  };
  struct Leg {
    std::vector<Step> steps;
    std::string destination;
  };

  TripBuilder& turn(TKVx_QELVDSide::Value side, const std::string& road);
  TKVx_QELVDStep& latestStep() { return legs_.back().steps.back().message; }
  static TKVDPath::Ptr buildPath(const Leg& leg, const TKVPolyline2D& polyline);

  std::vector<TKVPoint2D> vertices_;
  double bearing_;
  double metersSinceStep_ = 0;
  double secondsSinceStep_ = 0;
  std::vector<Leg> legs_;
  std::vector<std::function<void(TKVDTripValues&)>> edits_;
};

/// 500 m on High Street, setting off north unless `bearing` says otherwise, right for 300 m on Mill Lane, left for
/// 200 m on the Quay: 100 seconds in all.
TripBuilder TownTrip(double bearing = 0);
/// Makes a trip of one path a walk, its steps in one walking group; for `edit`.
void OnFoot(TKVDTripValues& trip);

/// Where one is, and which way one faces, that far along a trip.
TKVCoordinate CoordinateAlongTrip(const TKVDTrip& trip, double meters);
double BearingAlongTrip(const TKVDTrip& trip, double meters);

/// A message from its text format.
template <typename Message>
Message MessageFromText(const std::string& text) {
  Message message;
  VORBEL_CHECK(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

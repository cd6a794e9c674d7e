#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "local_service/maps/map_data.h"

namespace local_service {

/// The ways of travelling that the stand-in server routes for.
enum class Mode { kDrive, kCycle, kWalk };
inline constexpr std::array kModes = {Mode::kDrive, Mode::kCycle, Mode::kWalk};

/// From the most important to the least.
enum class RoadClass { kMotorway, kTrunk, kPrimary, kSecondary, kTertiary, kStreet, kService, kTrack, kPath, kFerry };

/// Who may use a road in a given mode.
enum class Access : uint8_t {
  kNo,
  kPrivate,      ///< Only where a journey begins or ends there.
  kDestination,  ///< Not for passing through.
  kYes,
};

/// An arrow painted on a lane. Its value is the turn it stands for in degrees, positive to the right.
enum class Arrow {
  kReverse = -180,
  kSharpLeft = -135,
  kLeft = -90,
  kSlightLeft = -45,
  kThrough = 0,
  kSlightRight = 45,
  kRight = 90,
  kSharpRight = 135,
};

/// The arrows of each lane, from left to right.
using TurnLanes = std::vector<std::vector<Arrow>>;

/// The arrow to follow for a turn of `angle` degrees, if any fits.
std::optional<Arrow> ArrowForTurn(const TurnLanes& lanes, double angle);

/// What holds for one direction of a road.
struct Direction {
  Access accessFor(Mode mode) const { return access[static_cast<int>(mode)]; }

  std::array<Access, kModes.size()> access = {};
  int lanes = 0;             ///< 0 where cars may not go.
  TurnLanes turnLanes;       ///< Empty, or one for each lane.
  double speedLimitKph = 0;  ///< 0 when unknown.
  std::string signedPlaces;  ///< Where the signs point, such as "Airport/Centre".
  std::string signedRoad;    ///< The road they point to.
};

/// What the tags of one way mean.
struct Road {
  /// What to call it: the number of a fast road, else its name, else its number. May be empty.
  const std::string& label() const { return (isFast() && !ref.empty()) || name.empty() ? ref : name; }
  bool isFast() const { return roadClass == RoadClass::kMotorway || (roadClass == RoadClass::kTrunk && oneWay); }
  bool isDrivable() const { return forward.lanes + backward.lanes > 0; }
  /// Whether the two share a name or a number.
  bool continues(const Road& other) const;

  MapData::Id wayId = 0;
  RoadClass roadClass = RoadClass::kStreet;
  std::string name;
  std::string ref;
  std::string exitNumber;  ///< Of a ramp that carries its own.
  Direction forward;
  Direction backward;
  double usualKph = 0;  ///< How fast cars go where no limit says otherwise.
  bool oneWay = false;  ///< For cars.
  bool link = false;    ///< A ramp or slip road.
  bool roundabout = false;
  bool tunnel = false;
  bool bridge = false;
  bool toll = false;
  bool limitInMph = false;
};

/// Nothing for a way that nobody can travel along.
std::optional<Road> InterpretWay(const MapData::Way& way);

/// Whether a node with these tags stops cars.
bool BlocksCars(const Tags& nodeTags);

}  // namespace local_service

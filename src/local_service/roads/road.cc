#include "local_service/roads/road.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include <absl/strings/ascii.h>
#include <absl/strings/str_split.h>

#include "util/string_view.h"

namespace local_service {
namespace {

using enum Access;
using enum RoadClass;
using Words = std::initializer_list<std::string_view>;

constexpr int kMaxLanes = 10;
constexpr double kKphPerMph = 1.609344;

/// What a kind of highway implies.
struct Kind {
  std::string_view highway;
  RoadClass roadClass;
  double usualKph;
  std::array<Access, kModes.size()> access;
};

constexpr Kind kFerryKind = {"", kFerry, 15, {kNo, kYes, kYes}};
constexpr Kind kKinds[] = {
    {"motorway", kMotorway, 100, {kYes, kNo, kNo}},     {"trunk", kTrunk, 75, {kYes, kYes, kYes}},
    {"primary", kPrimary, 50, {kYes, kYes, kYes}},      {"secondary", kSecondary, 45, {kYes, kYes, kYes}},
    {"tertiary", kTertiary, 40, {kYes, kYes, kYes}},    {"unclassified", kStreet, 32, {kYes, kYes, kYes}},
    {"residential", kStreet, 28, {kYes, kYes, kYes}},   {"road", kStreet, 25, {kYes, kYes, kYes}},
    {"living_street", kStreet, 12, {kYes, kYes, kYes}}, {"service", kService, 15, {kYes, kYes, kYes}},
    {"busway", kService, 25, {kNo, kNo, kNo}},          {"track", kTrack, 12, {kDestination, kYes, kYes}},
    {"cycleway", kPath, 10, {kNo, kYes, kYes}},         {"path", kPath, 10, {kNo, kYes, kYes}},
    {"pedestrian", kPath, 10, {kNo, kNo, kYes}},        {"footway", kPath, 10, {kNo, kNo, kYes}},
    {"bridleway", kPath, 10, {kNo, kNo, kYes}},         {"steps", kPath, 10, {kNo, kNo, kYes}},
};

constexpr std::pair<std::string_view, Arrow> kArrows[] = {
    {"reverse", Arrow::kReverse},        {"sharp_left", Arrow::kSharpLeft},     {"left", Arrow::kLeft},
    {"slight_left", Arrow::kSlightLeft}, {"slight_right", Arrow::kSlightRight}, {"right", Arrow::kRight},
    {"sharp_right", Arrow::kSharpRight},
};

bool IsAnyOf(std::string_view value, Words words) { return std::ranges::find(words, value) != words.end(); }
bool IsSet(std::string_view value) { return !value.empty() && value != "no"; }

/// Never empty.
std::vector<std::string> Split(std::string_view text, char separator) {
  if (text.empty()) return {""};
  std::vector<std::string> parts = absl::StrSplit(util::ToAbsl(text), separator);
  for (std::string& part : parts) absl::StripAsciiWhitespace(&part);
  return parts;
}

std::string FirstOfList(std::string_view list) { return Split(list, ';').front(); }

/// The number that `text` starts with, or 0.
int LeadingNumber(std::string_view text) {
  int number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return std::max(number, 0);
}

std::optional<Access> ParseAccess(std::string_view list) {
  const std::string value = FirstOfList(list);
  if (IsAnyOf(value, {"yes", "designated", "permissive", "official"})) return kYes;
  if (IsAnyOf(value, {"destination", "customers", "delivery", "use_sidepath", "dismount"})) return kDestination;
  if (IsAnyOf(value, {"private", "permit", "residents"})) return kPrivate;
  if (IsAnyOf(value, {"no", "agricultural", "forestry", "emergency", "psv", "bus", "military"})) return kNo;
  return std::nullopt;
}

/// The most specific tag decides. The general ones can only take away what the kind of way grants.
Access AccessFor(Mode mode, const Tags& tags, Access implied) {
  const auto first = [&](Words keys) -> std::optional<Access> {
    for (const std::string_view key : keys) {
      if (const auto access = ParseAccess(Tag(tags, key))) return access;
    }
    return std::nullopt;
  };
  const auto own =
      mode == Mode::kDrive ? first({"motorcar", "motor_vehicle"}) : first({mode == Mode::kCycle ? "bicycle" : "foot"});
  if (own) return *own;
  if (mode != Mode::kDrive && Tag(tags, "motorroad") == "yes") return kNo;
  if (mode == Mode::kDrive && Tag(tags, "service") == "emergency_access") return kNo;
  return std::min(implied, (mode == Mode::kWalk ? first({"access"}) : first({"vehicle", "access"})).value_or(kYes));
}

/// 1 for only along the way, -1 for only against it, 0 for both.
int OneWaySense(const Tags& tags, const Road& road, Mode mode) {
  if (mode == Mode::kWalk) return 0;
  std::string_view value = Tag(tags, "oneway");
  if (mode == Mode::kCycle) {
    if (Tag(tags, "cycleway").starts_with("opposite")) return 0;
    if (tags.contains("oneway:bicycle")) value = Tag(tags, "oneway:bicycle");
  }
  if (IsAnyOf(value, {"yes", "true", "1"})) return 1;
  if (IsAnyOf(value, {"-1", "reverse"})) return -1;
  return value.empty() && (road.roundabout || road.roadClass == kMotorway) ? 1 : 0;
}

void ReadAccess(const Tags& tags, const Kind& kind, Road& road) {
  for (const Mode mode : kModes) {
    const int index = static_cast<int>(mode);
    Access access = AccessFor(mode, tags, kind.access[index]);
    // The direction of a reversible road depends on the hour, so routes keep off it.
    if (mode == Mode::kDrive && Tag(tags, "oneway") == "reversible") access = std::min(access, kPrivate);
    const int sense = OneWaySense(tags, road, mode);
    road.forward.access[index] = sense >= 0 ? access : kNo;
    road.backward.access[index] = sense <= 0 ? access : kNo;
    if (mode == Mode::kDrive) road.oneWay = sense != 0;
  }
}

TurnLanes ParseTurnLanes(std::string_view text) {
  TurnLanes lanes;
  if (text.empty()) return lanes;
  for (const std::string& lane : Split(text, '|')) {
    lanes.emplace_back();
    for (const std::string& word : Split(lane, ';')) {
      const auto* arrow = std::ranges::find(kArrows, word, &std::pair<std::string_view, Arrow>::first);
      lanes.back().push_back(arrow == std::end(kArrows) ? Arrow::kThrough : arrow->second);
    }
  }
  return lanes.size() <= kMaxLanes ? lanes : TurnLanes();
}

/// Reads the tags of one direction of a way that cars may take.
class DirectionReader {
 public:
  DirectionReader(const Tags& tags, bool forward)
      : tags_(tags), suffix_(forward ? ":forward" : ":backward"), opposite_(forward ? ":backward" : ":forward") {}

  void read(Road& road, Direction& direction) const {
    if (direction.accessFor(Mode::kDrive) == kNo) return;
    direction.turnLanes = ParseTurnLanes(tag("turn:lanes", road.oneWay));
    direction.lanes = direction.turnLanes.empty() ? std::clamp(laneCount(road), 1, kMaxLanes)
                                                  : static_cast<int>(direction.turnLanes.size());

    const std::string_view limit = tag("maxspeed", true);
    const bool mph = limit.ends_with("mph");
    direction.speedLimitKph = std::min(LeadingNumber(limit), 200) * (mph ? kKphPerMph : 1);
    road.limitInMph |= mph;

    const std::vector<std::string> places = Split(tag("destination", road.oneWay), ';');
    direction.signedPlaces = places.size() > 1 ? places[0] + "/" + places[1] : places[0];
    direction.signedRoad = FirstOfList(tag("destination:ref", road.oneWay));
    if (direction.signedRoad.empty()) direction.signedRoad = FirstOfList(tag("destination:street", road.oneWay));
  }

 private:
  std::string_view tag(const std::string& key, bool orUndirected) const {
    const std::string_view value = Tag(tags_, key + suffix_);
    return value.empty() && orUndirected ? Tag(tags_, key) : value;
  }

  int laneCount(const Road& road) const {
    if (const int own = LeadingNumber(tag("lanes", road.oneWay))) return own;
    if (road.oneWay) return road.isFast() && !road.link ? 2 : 1;
    const int total = LeadingNumber(Tag(tags_, "lanes")) - LeadingNumber(Tag(tags_, "lanes:both_ways"));
    const int opposite = LeadingNumber(Tag(tags_, "lanes" + opposite_));
    return opposite > 0 && total > opposite ? total - opposite : total / 2;
  }

  const Tags& tags_;
  const std::string suffix_;
  const std::string opposite_;
};

const Kind* KindOf(const Tags& tags) {
  std::string_view highway = Tag(tags, "highway");
  if (Tag(tags, "route") == "ferry") return &kFerryKind;
  if (highway.ends_with("_link")) highway.remove_suffix(5);
  const Kind* kind = std::ranges::find(kKinds, highway, &Kind::highway);
  if (kind == std::end(kKinds)) return nullptr;
  // The outline of a square can be walked along, but is no road.
  return Tag(tags, "area") == "yes" && kind->roadClass != kPath ? nullptr : kind;
}

}  // namespace

std::optional<Arrow> ArrowForTurn(const TurnLanes& lanes, double angle) {
  constexpr double kStraightDegrees = 25;
  constexpr double kNearlyStraightDegrees = 55;
  const bool straight = std::abs(angle) < kStraightDegrees;
  // An arrow to the side of the turn beats the through arrow, however slight the turn.
  const auto misfit = [&](Arrow arrow) -> std::optional<double> {
    const double degrees = arrow == Arrow::kReverse ? std::copysign(180, angle) : static_cast<int>(arrow);
    if (arrow == Arrow::kThrough) {
      return std::abs(angle) < kNearlyStraightDegrees ? std::optional(straight ? 0.0 : 180.0) : std::nullopt;
    }
    const double difference = std::abs(degrees - angle);
    return degrees * angle > 0 && difference < (straight ? 45 : 100) ? std::optional(difference) : std::nullopt;
  };
  std::optional<Arrow> best;
  for (const std::vector<Arrow>& lane : lanes) {
    for (const Arrow arrow : lane) {
      if (misfit(arrow) && (!best || misfit(arrow) < misfit(*best))) best = arrow;
    }
  }
  return best;
}

bool Road::continues(const Road& other) const {
  return (!name.empty() && name == other.name) ||
         (!ref.empty() && ref == other.ref && (isFast() || name.empty() || other.name.empty()));
}

std::optional<Road> InterpretWay(const MapData::Way& way) {
  const Tags& tags = way.tags;
  const Kind* kind = KindOf(tags);
  if (!kind) return std::nullopt;

  Road road;
  road.wayId = way.id;
  road.roadClass = kind->roadClass;
  for (const char* key : {"name", "tunnel:name", "bridge:name"}) {
    if (road.name.empty()) road.name = Tag(tags, key);
  }
  road.ref = FirstOfList(Tag(tags, "ref"));
  road.exitNumber = FirstOfList(Tag(tags, "junction:ref"));
  road.link = Tag(tags, "highway").ends_with("_link");
  road.usualKph = road.link ? std::min(kind->usualKph * 0.8, 55.0) : kind->usualKph;
  road.roundabout = IsAnyOf(Tag(tags, "junction"), {"roundabout", "circular"});
  road.tunnel = IsSet(Tag(tags, "tunnel")) && Tag(tags, "tunnel") != "building_passage";
  road.bridge = IsSet(Tag(tags, "bridge"));
  road.toll = IsSet(Tag(tags, "toll"));
  ReadAccess(tags, *kind, road);
  if (road.forward.access == Direction().access && road.backward.access == Direction().access) return std::nullopt;
  DirectionReader(tags, true).read(road, road.forward);
  DirectionReader(tags, false).read(road, road.backward);
  return road;
}

bool BlocksCars(const Tags& nodeTags) {
  if (!nodeTags.contains("barrier")) return false;
  const bool fixed = IsAnyOf(Tag(nodeTags, "barrier"), {"bollard", "block", "jersey_barrier", "cycle_barrier"}) &&
                     Tag(nodeTags, "bollard") != "rising";
  return AccessFor(Mode::kDrive, nodeTags, fixed ? kNo : kYes) == kNo;
}

}  // namespace local_service

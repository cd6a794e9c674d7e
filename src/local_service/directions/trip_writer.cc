#include "local_service/directions/trip_writer.h"

#include <algorithm>
#include <cmath>

#include "local_service/directions/announcements.h"
#include "local_service/directions/wording.h"
#include "map_framework/messages/geometry_conversions.h"

namespace local_service {
namespace {

/// How far a route has come where a span starts.
struct Milestone {
  int vertex = 0;
  double meters = 0;
  double seconds = 0;
};

TKVx_QELVDLaneTurn LaneTurnOf(Arrow arrow, bool drivesOnRight) {
  const int degrees = static_cast<int>(arrow);
  TKVx_QELVDLaneTurn turn;
  turn.set_shape(
      static_cast<TKVx_QELVDLaneTurn::Shape>(std::abs(degrees) / 45));  // Shapes go up in steps of 45 degrees.
  turn.set_is_right_turn(arrow == Arrow::kReverse ? !drivesOnRight : degrees > 0);
  return turn;
}

/// The road on which a leg runs the farthest.
std::string MainRoad(const RoadNetwork& network, std::span<const Leg> legs) {
  std::map<std::string, double> meters;
  for (const Leg& leg : legs) {
    for (const Span& span : leg) meters[network.road(span.edge).label()] += span.meters();
  }
  meters.erase("");
  const auto longest = std::ranges::max_element(meters, {}, [](const auto& entry) { return entry.second; });
  return longest == meters.end() ? "" : longest->first;
}

class TripWriter {
 public:
  TripWriter(const RoadNetwork& network, const TripStyle& style, TKVx_QELVDTrip& trip)
      : network_(network), style_(style), trip_(trip) {}

  /// Returns the polyline.
  Line write(const Route& route, std::span<const Waypoint> destinations) {
    for (size_t i = 0; i < route.size(); ++i) writePath(route[i], destinations[i].position);
    writeTotals({}, milestones_.back(), *trip_.mutable_summary());
    trip_.mutable_summary()->set_text(MainRoad(network_, route));
    trip_.add_country(network_.countryCode());
    if (hasTolls_) {
      TKVx_QELVDNotice& notice = *trip_.mutable_summary()->add_notice();
      notice.set_type(TKVx_QELVDNotice::TOLL);
      notice.set_severity(TKVx_QELVDNotice::WARNING);
      notice.set_headline("This route has tolls.");
    }
    return std::move(line_);
  }

 private:
  bool isDriving() const { return style_.mode == Mode::kDrive; }

  /// Extends the polyline by a leg, and sets a milestone for each span and for the end.
  void measure(const Leg& leg) {
    milestones_ = {milestones_.empty() ? Milestone() : milestones_.back()};
    for (size_t i = 0; i < leg.size(); ++i) {
      const Line part = Slice(network_.line(leg[i].edge), leg[i].from, leg[i].to);
      if (line_.empty()) line_.push_back(part.front());
      const bool legNeedsAVertex = i + 1 == leg.size() && std::ssize(line_) - 1 == milestones_.front().vertex;
      if (leg[i].meters() > 0.01 || legNeedsAVertex) line_.insert(line_.end(), part.begin() + 1, part.end());
      const Milestone last = milestones_.back();
      milestones_.push_back({static_cast<int>(line_.size()) - 1, last.meters + leg[i].meters(),
                             last.seconds + SpanSeconds(network_, leg, i, style_.mode)});
      hasTolls_ |= isDriving() && network_.road(leg[i].edge).toll;
    }
  }

  /// Differences of rounded running totals, so that the parts add up to the whole.
  void writeTotals(const Milestone& from, const Milestone& to, TKVx_QELVDSummary& summary) const {
    const int seconds = std::lround(to.seconds) - std::lround(from.seconds);
    summary.set_travel_mode(style_.travelMode);
    summary.mutable_distance()->set_meters(std::lround(to.meters) - std::lround(from.meters));
    summary.mutable_distance()->set_units(style_.inMiles ? TKVx_QELVDDistance::MILES : TKVx_QELVDDistance::KILOMETERS);
    summary.mutable_nominal_duration()->set_seconds(seconds);
    if (!isDriving()) return;
    summary.mutable_driving()->mutable_freeflow_duration()->set_seconds(seconds);
    summary.mutable_driving()->mutable_duration_with_traffic()->set_seconds(seconds);
    summary.mutable_driving()->set_delay_category(TKVx_QELVDDelayCategory::LIGHT);
  }

  /// There is no live traffic to be had, so every road flows normally.
  void writeTraffic() {
    TKVx_QELVDTrafficData& traffic = *trip_.mutable_traffic_data();
    traffic.set_delay_category(TKVx_QELVDDelayCategory::LIGHT);
    auto& readings = *traffic.mutable_speed_reading();
    for (const Milestone& milestone : milestones_) {
      const int meters = std::lround(milestone.meters);
      const int seconds = std::lround(milestone.seconds);
      // Readings must advance in both; the later one stands.
      while (readings.size() > 1 &&
             (readings.rbegin()->offset_meters() >= meters || readings.rbegin()->elapsed_time_seconds() >= seconds)) {
        readings.RemoveLast();
      }
      if (!readings.empty() && (meters == 0 || seconds == 0)) continue;
      auto& reading = *readings.Add();
      reading.set_offset_meters(meters);
      reading.set_elapsed_time_seconds(seconds);
      reading.set_speed_category(TKVx_QELVDTrafficData::SpeedReading::NORMAL);
    }
  }

  void writePath(const Leg& leg, TKVCoordinate destination) {
    measure(leg);
    if (isDriving()) writeTraffic();
    TKVx_QELVDPath& path = *trip_.add_path();
    writeTotals(milestones_.front(), milestones_.back(), *path.mutable_summary());
    path.mutable_summary()->set_text(MainRoad(network_, {&leg, 1}));
    TKVx_QELVDStepGroup& group = *path.add_step_group();
    *group.mutable_summary() = path.summary();

    std::vector<Maneuver> maneuvers = FindManeuvers(network_, leg, style_.mode);
    if (const auto right = LiesToTheRight(network_, {leg.back().edge, leg.back().to}, destination)) {
      maneuvers.back().side = *right ? Side::RIGHT : Side::LEFT;
    }
    std::vector<Approach> approaches;
    for (size_t i = 0; i < maneuvers.size(); ++i) {
      Step& step = *group.add_step();
      writeStep(leg, maneuvers[i], maneuvers[std::min(i + 1, maneuvers.size() - 1)].span, step);
      approaches.push_back(i == 0 ? Approach{&step} : approachTo(leg, maneuvers[i - 1], maneuvers[i], step));
    }
    PlanAnnouncements(approaches, style_.mode, style_.inMiles);
  }

  Approach approachTo(const Leg& leg, const Maneuver& previous, const Maneuver& maneuver, Step& step) const {
    constexpr double kFinalStretchMeters = 150;
    constexpr double kSettingOffMeters = 15;
    const double end = milestones_[maneuver.span].meters;
    double speed = 0;
    for (size_t i = maneuver.span; i > previous.span && end - milestones_[i].meters < kFinalStretchMeters; --i) {
      speed = std::max(speed, TravelSpeed(network_, leg[i - 1].edge, style_.mode));
    }
    return {&step, end - milestones_[previous.span].meters,
            previous.type == Step::DEPART ? kSettingOffMeters : previous.meters, speed};
  }

  void writeStep(const Leg& leg, const Maneuver& maneuver, size_t endSpan, Step& step) const {
    writeTotals(milestones_[maneuver.span], milestones_[endSpan], *step.mutable_summary());
    step.set_compact_polyline_vertex_offset(milestones_[maneuver.span].vertex);
    step.set_maneuver_type(maneuver.type);
    step.set_turn_type(maneuver.turn);
    step.set_driving_side(network_.drivesOnRight() ? Step::DRIVE_ON_RIGHT : Step::DRIVE_ON_LEFT);
    WriteInstruction(maneuver, step);

    if (maneuver.type == Step::DESTINATION) {
      if (maneuver.side == Side::NEITHER) return;
      TKVx_QELVDNotice& notice = *step.mutable_summary()->add_notice();
      notice.set_type(TKVx_QELVDNotice::DESTINATION_SIDE);
      notice.set_severity(TKVx_QELVDNotice::INFORMATION);
      notice.set_side_of_road(maneuver.side);
      return;
    }
    step.set_turn_side(maneuver.side);
    if (maneuver.type == Step::DEPART) step.set_heading_type(HeadingOf(maneuver.angle));
    if (maneuver.type == Step::ROUNDABOUT_ENTER_AND_EXIT) {
      step.set_roundabout_turn_angle(std::lround(maneuver.angle));
      step.set_maneuver_turn_number(maneuver.roundaboutExit);
    }
    writeFollowedRoad(std::span(leg).subspan(maneuver.span, endSpan - maneuver.span), step);
    if (!isDriving()) return;
    writeSpeedLimits(leg, maneuver.span, endSpan, step);
    const bool takesLanes = maneuver.span > 0 && maneuver.roundaboutExit == 0 && maneuver.type != Step::MERGE;
    if (takesLanes) writeLanes(network_.direction(leg[maneuver.span - 1].edge).turnLanes, maneuver.angle, step);
  }

  void writeFollowedRoad(std::span<const Span> spans, Step& step) const {
    const Leg stretch(spans.begin(), spans.end());
    const std::string name = MainRoad(network_, {&stretch, 1});
    double metersOnIt = 0;
    for (const Span& span : spans) metersOnIt += network_.road(span.edge).label() == name ? span.meters() : 0;
    if (name.empty() || metersOnIt < 0.8 * LegMeters(stretch)) return;
    step.set_names_valid_for_entire_step(true);
    TKVx_QELVDDirectionsStepCueProto& cue = *step.add_step_cue();
    cue.set_type(TKVx_QELVDDirectionsStepCueProto::FOLLOW_ROAD_NAME);
    cue.set_name(name);
    cue.set_spoken_name(name);
  }

  void writeSpeedLimits(const Leg& leg, size_t firstSpan, size_t endSpan, Step& step) const {
    double current = -1;
    for (size_t i = firstSpan; i < endSpan; ++i) {
      const double limit = network_.direction(leg[i].edge).speedLimitKph;
      if (std::exchange(current, limit) == limit) continue;
      Step::SpeedLimitChange& change = *step.add_speed_limit_change();
      change.set_step_offset_meters(std::lround(milestones_[i].meters - milestones_[firstSpan].meters));
      change.set_speed_limit_kph(limit);
      const bool mph = limit > 0 ? network_.road(leg[i].edge).limitInMph : network_.usesMiles();
      change.set_default_display_units(mph ? Step::SpeedLimitChange::MILES_PER_HOUR
                                           : Step::SpeedLimitChange::KILOMETERS_PER_HOUR);
    }
  }

  void writeLanes(const TurnLanes& lanes, double angle, Step& step) const {
    const std::optional<Arrow> wanted = ArrowForTurn(lanes, angle);
    if (!wanted || lanes.size() < 2) return;
    for (std::vector<Arrow> arrows : lanes) {
      std::ranges::stable_partition(arrows, [&](Arrow arrow) { return arrow == *wanted; });
      TKVx_QELVDLaneGuidance& lane = *step.add_lane_guidance();
      lane.set_guidance(arrows.front() == *wanted ? TKVx_QELVDLaneGuidance::RECOMMENDED
                                                  : TKVx_QELVDLaneGuidance::NOT_ON_ROUTE);
      for (const Arrow arrow : arrows) *lane.add_lane_turn() = LaneTurnOf(arrow, network_.drivesOnRight());
    }
  }

  const RoadNetwork& network_;
  const TripStyle& style_;
  TKVx_QELVDTrip& trip_;
  Line line_;
  std::vector<Milestone> milestones_;  ///< Of the leg being written, counted from the trip's start.
  bool hasTolls_ = false;
};

}  // namespace

TKVx_QELVDTrip& AddTrip(const RoadNetwork& network, const Route& route, std::span<const Waypoint> destinations,
                        const TripStyle& style, TKVx_QELVDDirections& directions) {
  TKVx_QELVDTrip& trip = *directions.add_trip();
  trip.set_compact_polyline_index(directions.compact_polyline_size());
  const Line line = TripWriter(network, style, trip).write(route, destinations);
  *directions.add_compact_polyline() = TKVCompactPolylineFromCoordinates(line);
  return trip;
}

}  // namespace local_service

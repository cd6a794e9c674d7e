#include "support/trips/trip_builder.h"

#include <cmath>

namespace {

using Event = TKVx_QELVDGuidanceEventProto;

void AddEvent(TKVx_QELVDStep& step, Event::Type type, int startsMetersBefore, int endsMetersBefore) {
  Event& event = *step.add_guidance_event();
  event.set_type(type);
  event.set_relevance_range_end_meters(-endsMetersBefore);
  event.set_min_relevance_meters(startsMetersBefore - endsMetersBefore);
}

int32_t Rounded(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

TripBuilder::TripBuilder(TKVCoordinate origin, double bearing)
    : vertices_{TKVPoint2D::MakeWithCoordinate(origin)}, bearing_(bearing) {}

TripBuilder& TripBuilder::depart(const std::string& road) {
  legs_.emplace_back();
  maneuver(TKVDManeuverType::kDepart, "Head along " + road, road).withoutEvents();
  AddEvent(latestStep(), Event::ACT, 0, -50);
  return *this;
}

TripBuilder& TripBuilder::drive(double meters, double seconds) {
  const TKVPoint2D from = vertices_.back();
  const auto ahead = [&](double distance, TKVPoint2D scaleAt) {
    return TKVPoint2DMakeWithBearingAndLength(from, bearing_, distance * TKVPoint2DWorldUnitsPerMeterAtPoint(scaleAt));
  };
  vertices_.push_back(ahead(meters, ahead(meters / 2, from)));
  metersSinceStep_ += meters;
  secondsSinceStep_ += seconds;
  return *this;
}

TripBuilder& TripBuilder::bend(double degrees) {
  bearing_ += degrees;
  return *this;
}

TripBuilder& TripBuilder::turn(TKVx_QELVDSide::Value side, const std::string& road) {
  const bool left = side == TKVx_QELVDSide::LEFT;
  maneuver(TKVDManeuverType::kTurn, (left ? "Turn left onto " : "Turn right onto ") + road, road);
  latestStep().set_turn_type(TKVx_QELVDStep::NORMAL);
  latestStep().set_turn_side(side);
  return bend(left ? -90 : 90);
}

TripBuilder& TripBuilder::maneuver(TKVDManeuverType type, const std::string& instruction, const std::string& road) {
  VORBEL_CHECK(!legs_.empty()) << "Depart first";
  legs_.back().steps.push_back({{}, std::exchange(metersSinceStep_, 0), std::exchange(secondsSinceStep_, 0)});
  TKVx_QELVDStep& step = latestStep();
  step.set_maneuver_type(static_cast<TKVx_QELVDStep::ManeuverType>(type));
  step.set_compact_polyline_vertex_offset(static_cast<int32_t>(vertices_.size()) - 1);
  step.set_driving_side(TKVx_QELVDStep::DRIVE_ON_RIGHT);
  step.set_names_valid_for_entire_step(true);
  step.mutable_summary()->add_renderable()->mutable_text_box()->set_text(instruction);
  step.mutable_spoken_text()->set_text(instruction);
  if (!road.empty()) step.add_step_cue()->set_name(road);
  AddEvent(step, Event::PREPARE, 400, 200);
  AddEvent(step, Event::ACT, 50, 0);
  return *this;
}

TripBuilder& TripBuilder::arrive(const std::string& title) {
  maneuver(TKVDManeuverType::kDestination, "Arrive at " + title, title);
  latestStep().mutable_step_cue(0)->set_type(TKVx_QELVDDirectionsStepCueProto::TITLE);
  legs_.back().destination = title;
  return *this;
}

TripBuilder& TripBuilder::with(const std::string& stepText) {
  latestStep().MergeFrom(MessageFromText<TKVx_QELVDStep>(stepText));
  return *this;
}

TripBuilder& TripBuilder::withoutEvents() {
  latestStep().clear_guidance_event();
  return *this;
}

TripBuilder& TripBuilder::edit(std::function<void(TKVDTripValues&)> change) {
  edits_.push_back(std::move(change));
  return *this;
}

TKVDPath::Ptr TripBuilder::buildPath(const Leg& leg, const TKVPolyline2D& polyline) {
  const auto group = TKVDStepGroup::create({.travelMode = XEJTravelMode::kDriving});
  TKVDPath path{.stepGroups = {group}, .recommendedDistanceUnits = XEJDistanceUnit::kMetric};
  int32_t guidanceIndex = 0;
  for (const Step& step : leg.steps) {
    const int32_t vertex = step.message.compact_polyline_vertex_offset();
    path.steps.push_back(TKVDStep::createWithStepProto(step.message, guidanceIndex,
                                                       {
                                                           .pointIndex = vertex,
                                                           .coordinate = polyline.coordinateAtIndex(vertex),
                                                           .incomingBearing = polyline.bearingForSegment(vertex - 1),
                                                           .outgoingBearing = polyline.bearingForSegment(vertex),
                                                           .stepNumber = static_cast<int32_t>(path.steps.size()),
                                                           .distanceFromPrevStepMeters = Rounded(step.meters),
                                                           .timeFromPrevStepSeconds = Rounded(step.seconds),
                                                           .distanceUnits = XEJDistanceUnit::kMetric,
                                                       }));
    path.steps.back()->setParentStepGroup(group);
    guidanceIndex += step.message.guidance_event_size();
    path.distanceMeters += Rounded(step.meters);
    path.durationFreeFlowSeconds += Rounded(step.seconds);
  }
  group->setFirstStep(path.steps.front());
  group->setLastStep(path.steps.back());
  return TKVDPath::create(std::move(path));
}

TKVDTrip::Ptr TripBuilder::build() const {
  TKVDTripValues values;
  values.tripId = TKVDGenerateTripId();
  values.polyline = TKVPolyline2D::create(vertices_);
  values.recommendedDistanceUnits = XEJDistanceUnit::kMetric;
  values.waypoints = {TKVDWaypoint::waypointWithCoordinate(values.polyline->coordinateAtIndex(0), std::nullopt,
                                                           TKVDWaypointSource::kMyLocation)};
  for (const Leg& leg : legs_) {
    const TKVDPath::Ptr path = buildPath(leg, *values.polyline);
    values.paths.push_back(path);
    values.waypoints.push_back(TKVDWaypoint::waypointWithCoordinate(path->toCoordinate(), leg.destination));
    values.distanceMeters += path->distanceMeters;
    values.durationFreeFlowSeconds += path->durationFreeFlowSeconds;
  }
  for (const auto& change : edits_) change(values);
  return TKVDTrip::create(std::move(values));
}

TripBuilder TownTrip(double bearing) {
  return TripBuilder(TripBuilder::kOrigin, bearing)
      .depart("High Street")
      .drive(500)
      .turnRight("Mill Lane")
      .drive(300)
      .turnLeft("Quay")
      .drive(200)
      .arrive();
}

TKVCoordinate CoordinateAlongTrip(const TKVDTrip& trip, double meters) {
  return TKVPoint2DToCoordinate(trip.polyline->interpolatedPointAtMetersAlongPolyline(meters));
}

double BearingAlongTrip(const TKVDTrip& trip, double meters) {
  const TKVPolyline2D& line = *trip.polyline;
  return line.bearingForSegment(std::min(line.vertexIndexNotExceedingMeters(meters), line.numberOfVertices() - 2));
}

void OnFoot(TKVDTripValues& trip) {
  trip.travelMode = XEJTravelMode::kWalking;
  TKVDPath path = *trip.paths[0];
  path.stepGroups = {TKVDStepGroup::create({.travelMode = XEJTravelMode::kWalking})};
  path.stepGroups[0]->setFirstStep(path.steps.front());
  path.stepGroups[0]->setLastStep(path.steps.back());
  trip.paths = {TKVDPath::create(path)};
}

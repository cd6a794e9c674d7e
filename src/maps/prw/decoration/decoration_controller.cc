#include "maps/prw/decoration/decoration_controller.h"

namespace maps_prw_decoration {
namespace {

models::DecorationRelevanceState Relevance(int32_t path_index, const models::PathDecoration::PolylineStretch& stretch,
                                           const events::UserProgressAlongTrip& progress) {
  if (path_index != progress.path_index())
    return path_index < progress.path_index() ? models::PASSED : models::UPCOMING;
  if (int64_t{stretch.start_offset_meters()} + stretch.length_meters() < progress.offset_meters())
    return models::PASSED;
  return progress.offset_meters() < stretch.start_offset_meters() ? models::UPCOMING : models::IN_RANGE;
}

}  // namespace

void DecorationControllerImpl::OnEvent(const events::TripsUpdatedEventProto& event) {
  events::TripDecorationsUpdatedEventProto result;
  for (const events::TripUpdate& update : event.trip_updates()) {
    *result.add_trip_decorations() = update.trip_decorations();
    *result.add_trip_decorations_relevance_states() =
        GetTripDecorationsRelevanceStates(update.trip_decorations(), update.user_progress_along_trip());
  }
  SendEvent(result);
}

void DecorationControllerImpl::OnEvent(const events::TripsProgressedEventProto& event) {
  events::TripDecorationsRelevanceUpdatedEventProto result;
  for (const events::TripProgress& progress : event.trip_progress()) {
    *result.add_trip_decorations_relevance_states() =
        GetTripDecorationsRelevanceStates(progress.trip_decorations(), progress.user_progress_along_trip());
  }
  SendEvent(result);
}

events::TripDecorationsRelevanceStates DecorationControllerImpl::GetTripDecorationsRelevanceStates(
    const models::TripDecorations& trip, const events::UserProgressAlongTrip& progress) {
  events::TripDecorationsRelevanceStates result;
  result.set_trip_id(trip.trip_id());
  for (const models::PathDecorations& path : trip.path_decorations()) {
    events::PathDecorationsRelevanceStates& states = *result.add_path_decorations_relevance_states();
    states.set_path_index(path.path_index());
    for (const models::PathDecoration& decoration : path.path_decoration()) {
      (*states.mutable_decoration_relevance_states())[decoration.instance_id()] =
          Relevance(path.path_index(), decoration.polyline_stretch(), progress);
    }
  }
  return result;
}

}  // namespace maps_prw_decoration

#include "navigation/map/decorations/route_decorations_controller.h"

#include "map_framework/messages/trip.pb.h"
#include "maps/prw/decoration/converter.h"
#include "maps/prw/decoration/decoration_controller.h"
#include "util/saturating_cast.h"

namespace {

namespace events = maps_prw_decoration::events;
namespace models = maps_prw_decoration::models;

models::TripDecorations DecorationsOfSinglePath(const TKVDTrip& trip) {
  maps_ferrow::shared::directions::decorations::RouteDecorations route;
  if (!trip.routeDecorations || !route.ParseFromString(trip.routeDecorations->SerializeAsString())) return {};
  constexpr int64_t kPathStarts[] = {0};
  return maps_prw_decoration::ConvertRouteToTripDecorations(
      route, kPathStarts, trip.polyline ? util::SaturatingCast<int32_t>(trip.polyline->lengthInMeters()) : 0);
}

events::TripUpdate UpdateFor(const TKVDTrip& trip, double offsetMeters) {
  events::TripUpdate update;
  update.set_trip_id(trip.tripId);
  models::TripDecorations& decorations = *update.mutable_trip_decorations();
  if (trip.paths.size() == 1) {
    update.mutable_user_progress_along_trip()->set_path_index(0);
    update.mutable_user_progress_along_trip()->set_offset_meters(util::SaturatingCast<int32_t>(offsetMeters));
    decorations = DecorationsOfSinglePath(trip);
  } else {
    for (int i = 0; i < std::ssize(trip.paths); ++i) decorations.add_path_decorations()->set_path_index(i);
  }
  decorations.set_trip_id(trip.tripId);
  return update;
}

std::map<std::string, TKVDDecorationRelevance> RelevanceByID(const events::TripDecorationsUpdatedEventProto& event) {
  std::map<std::string, TKVDDecorationRelevance> relevance;
  for (const auto& trip : event.trip_decorations_relevance_states()) {
    for (const auto& path : trip.path_decorations_relevance_states()) {
      for (const auto& [id, state] : path.decoration_relevance_states()) {
        relevance[id] = static_cast<TKVDDecorationRelevance>(state);
      }
    }
  }
  return relevance;
}

TKVDResolvedDecorations Resolve(const events::TripDecorationsUpdatedEventProto& event) {
  auto relevance = RelevanceByID(event);
  TKVDResolvedDecorations trips;
  for (const models::TripDecorations& trip : event.trip_decorations()) {
    TKVDResolvedDecorations::mapped_type paths;
    for (const models::PathDecorations& path : trip.path_decorations()) {
      std::vector<TKVDRouteDecoration> decorations;
      for (const models::PathDecoration& piece : path.path_decoration()) {
        if (piece.instance_id().empty() || !piece.has_polyline_stretch()) continue;
        const std::optional<TKVDRouteDecoration> decoration = TKVDRouteDecoration::decorationWithCreationOptions(
            {.location = TKVDRouteDecorationLocation{piece.polyline_stretch().start_offset_meters(),
                                                     piece.polyline_stretch().length_meters()},
             .instanceID = piece.instance_id(),
             .relevanceState = relevance[piece.instance_id()],
             .decorationType = TKVDPolylineDecorationType::typeWithProto(piece.polyline_decoration_type())});
        if (decoration) decorations.push_back(*decoration);
      }
      paths[path.path_index()] = std::move(decorations);
    }
    trips[trip.trip_id()] = std::move(paths);
  }
  return trips;
}

}  // namespace

class TKVDRouteDecorationsController::EventListener final
    : public maps_nav::SyncListener<events::TripDecorationsUpdatedEventProto> {
 public:
  explicit EventListener(TKVDRouteDecorationsController& owner) : owner_(owner) {}

  void OnEvent(const events::TripDecorationsUpdatedEventProto& event) override {
    owner_.didResolveDecorations(Resolve(event));
  }

 private:
  TKVDRouteDecorationsController& owner_;
};

TKVDRouteDecorationsController::TKVDRouteDecorationsController()
    : TKVDRouteDecorationsController(std::make_shared<maps_prw_decoration::DecorationDispatcherImpl>(),
                                     std::make_shared<maps_prw_decoration::DecorationControllerImpl>()) {
  dispatcher_->Register(controller_);
}

TKVDRouteDecorationsController::TKVDRouteDecorationsController(
    std::shared_ptr<maps_prw_decoration::DecorationDispatcherImpl> dispatcher,
    std::shared_ptr<maps_prw_decoration::DecorationController> controller)
    : dispatcher_(std::move(dispatcher)),
      controller_(std::move(controller)),
      eventListener_(std::make_shared<EventListener>(*this)) {
  if (controller_) controller_->Register(eventListener_);
}

void TKVDRouteDecorationsController::didResolveDecorations(const TKVDResolvedDecorations& decorations) {
  const std::weak_ptr<bool> alive = alive_;
  for (const auto& listener : listeners_.snapshot()) {
    if (alive.expired()) return;
    listener->routeDecorationsControllerDidResolveDecorations(*this, decorations);
  }
}

void TKVDRouteDecorationsController::resolveRouteDecorationsForRouteState(const TKVx_RouteState::Ptr& routeState,
                                                                          const std::vector<double>& routeOffsets) {
  if (!routeState || routeState->count() == 0) return;
  events::TripsUpdatedEventProto event;
  for (int64_t i = 0; i < std::min<int64_t>(routeState->count(), std::ssize(routeOffsets)); ++i) {
    *event.add_trip_updates() = UpdateFor(*(*routeState)[i], routeOffsets[i]);
  }
  const auto dispatcher = dispatcher_;  // A listener may destroy this controller.
  if (dispatcher) dispatcher->SendEvent(event);
}

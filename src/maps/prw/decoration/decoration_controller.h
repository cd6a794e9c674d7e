#pragma once

#include "maps/prw/decoration/events.pb.h"
#include "maps/prw/decoration/sync_dispatcher.h"

namespace maps_prw_decoration {

namespace events = maps::prw::decoration::proto::events;
namespace models = maps::prw::decoration::proto::models;

/// Carries events to the controller.
class DecorationDispatcherImpl final
    : public maps_nav::SyncDispatcher<events::TripsUpdatedEventProto, events::TripsProgressedEventProto> {};

/// Hears of trips and of progress along them, and tells its own listeners which decorations lie ahead.
class DecorationController
    : public maps_nav::SyncDispatcher<events::TripDecorationsUpdatedEventProto,
                                      events::TripDecorationsRelevanceUpdatedEventProto>,
      public maps_nav::SyncListener<events::TripsUpdatedEventProto, events::TripsProgressedEventProto> {};

/// Keeps the decorations of the current trips and, as the driver progresses, which of them are in range.
class DecorationControllerImpl final : public DecorationController {
 public:
  void OnEvent(const events::TripsUpdatedEventProto& event) override;
  void OnEvent(const events::TripsProgressedEventProto& event) override;

  /// Both ends of a stretch are in range.
  static events::TripDecorationsRelevanceStates GetTripDecorationsRelevanceStates(
      const models::TripDecorations& trip, const events::UserProgressAlongTrip& progress);
};

}  // namespace maps_prw_decoration

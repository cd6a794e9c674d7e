#include "navigation/directions/model/trips/trip_group.h"

#include "map_framework/messages/trip.pb.h"
#include "navigation/directions/model/archiving.h"

TKVDTripGroup TKVDTripGroup::withProto(const TKVx_QELVDTripGroup& message, const std::vector<TKVDTrip::Ptr>& routes) {
  TKVDTripGroup group{.headline = message.headline(), .ved = message.ved()};
  for (const auto& reference : message.trip_reference()) {
    const int32_t index = reference.trip_index();
    if (index >= 0 && index < std::ssize(routes)) group.routes.push_back(routes[index]);
  }
  return group;
}

void TKVDTripGroup::fields(foundation::Archive& archive) {
  ArchiveObjects(archive, "routes", routes);
  archive("headline", headline);
  archive("ved", ved);
}

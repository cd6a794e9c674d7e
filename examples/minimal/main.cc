// The least that a host does. The README shows `Navigate`.

#include <iostream>

#include "local_service/local_service.h"
#include "local_service/maps/town.h"
#include "map_framework/services/services.h"
#include "navigation/api/vorbel_navigation.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/files.h"

struct Arrival : TKVNavigatorListener {
  void navigatorDidArriveAtWaypoint(TKVNavigator&, const TKVNavigationWaypoint&) override { happened = true; }
  bool happened = false;
};

bool Navigate(CLLocationCoordinate2D from, CLLocationCoordinate2D to) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  const auto session = TKVNavigationServices::createNavigationSession();
  const auto arrival = std::make_shared<Arrival>();
  session->setStarted(true);
  session->locationSimulator()->simulateLocationAtCoordinate(from);
  session->navigator()->addListener(arrival);
  session->navigator()->setGuidanceActive(true);
  session->navigator()->setDestinations({*TKVNavigationWaypoint::create(to)}, [&](TKVRouteStatus status) {
    if (status == TKVRouteStatus::kOK) session->locationSimulator()->simulateLocationsAlongExistingRoute();
  });
  return dispatch::RunUntil([&] { return arrival->happened; }, /*timeoutSeconds=*/3600);
}

int main(int argc, char** argv) {
  if (argc > 1) foundation::SetStorageRoot(argv[1]);
  dispatch::UseSteppedTime();
  const local_service::Town town = local_service::BuiltInTown();
  TKVServices::setTransport(std::make_shared<local_service::LocalService>(town.map));

  const bool arrived = Navigate(town.start, town.destination);
  dispatch::DiscardPendingWork();
  std::cout << (arrived ? "Arrived\n" : "Did not arrive\n");
  return arrived ? 0 : 1;
}

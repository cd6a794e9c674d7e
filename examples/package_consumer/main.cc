// Asks the installed library for a route across the built-in town and prints how long it is.
// usage: package_consumer STORAGE_FOLDER

#include <iostream>
#include <optional>

#include "local_service/local_service.h"
#include "local_service/maps/town.h"
#include "navigation/api/vorbel_navigation.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: package_consumer STORAGE_FOLDER\n";
    return 2;
  }
  foundation::SetStorageRoot(argv[1]);
  dispatch::UseSteppedTime();
  const local_service::Town town = local_service::BuiltInTown();
  TKVServices::setTransport(std::make_shared<local_service::LocalService>(town.map));

  TKVNavigationServices::setTermsAndConditionsAccepted();
  const auto session = TKVNavigationServices::createNavigationSession();
  session->setStarted(true);
  session->locationSimulator()->simulateLocationAtCoordinate(town.start);
  std::optional<TKVRouteStatus> status;
  session->navigator()->setDestinations({*TKVNavigationWaypoint::create(town.destination)},
                                        [&](TKVRouteStatus answer) { status = answer; });
  dispatch::RunUntil([&] { return status.has_value(); }, /*timeoutSeconds=*/60);

  const bool routed = status == TKVRouteStatus::kOK;
  if (routed) {
    std::cout << "Route of " << session->navigator()->distanceToNextDestination() << " m, "
              << session->navigator()->timeToNextDestination() << " s\n";
  } else {
    std::cout << "No route\n";
  }
  dispatch::DiscardPendingWork();
  return routed ? 0 : 1;
}

#include "map_framework/services/host.h"

#include "platform/dispatch/queue.h"
#include "platform/foundation/application.h"

bool TKVIsAppExtension() { return foundation::Application::shared().info().isExtension; }

void TKVGetCLLocationWithHandler(std::shared_ptr<CLLocationManager> manager,
                                 std::function<void(const std::optional<CLLocation>&)> handler) {
  dispatch::MainQueue().async([manager, handler] { handler(manager->location()); });
}

void TKVx_GetCLAuthorizationStatusWithHandler(std::shared_ptr<CLLocationManager> manager,
                                              std::function<void(CLAuthorizationStatus)> handler) {
  dispatch::MainQueue().async([manager, handler] { handler(manager->authorizationStatus()); });
}

#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/location/location_manager.h"

/// Posted on the default centre, on the main thread, when a request succeeds after the network was unreachable. A host
/// that knows sooner may post it too.
inline constexpr char kTKVNetworkMonitoringNetworkFound[] = "kTKVNetworkMonitoringNetworkFound";

bool TKVIsAppExtension();

/// Whether locations can be had, or still can once the user has been asked.
constexpr bool TKVx_IsLocationServiceStatusAvailable(CLAuthorizationStatus status) {
  return status != CLAuthorizationStatus::kDenied && status != CLAuthorizationStatus::kRestricted;
}

// Both answer on a later turn of the main queue.
void TKVGetCLLocationWithHandler(std::shared_ptr<CLLocationManager> manager,
                                 std::function<void(const std::optional<CLLocation>&)> handler);
void TKVx_GetCLAuthorizationStatusWithHandler(std::shared_ptr<CLLocationManager> manager,
                                              std::function<void(CLAuthorizationStatus)> handler);

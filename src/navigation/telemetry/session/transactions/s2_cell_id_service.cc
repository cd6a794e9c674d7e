#include "navigation/telemetry/session/transactions/s2_cell_id_service.h"

#include <utility>

#include <s2/s2cell_id.h>
#include <s2/s2latlng.h>

#include "map_framework/services/registry.h"
#include "platform/dispatch/queue.h"

using Service = TKVNavigationS2CellIDService;

std::shared_ptr<Service> Service::sharedInstance() { return TKVx_QNVRegistry::shared().serviceOrDefault<Service>(); }

void Service::cellIDWithCallback(Callback callback) {
  dispatch::MainQueue().async([callback = std::move(callback)] {
    const auto service = sharedInstance();
    if (!service->locationManager_) setLocationManager(CLLocationManager::create());
    service->callbacks_.push_back(callback);
    service->locationManager_->requestLocation();
  });
}

void Service::setLocationManager(std::shared_ptr<CLLocationManager> manager) {
  const auto service = sharedInstance();
  if (manager) manager->setDelegate(service);
  service->locationManager_ = std::move(manager);
}

void Service::locationManagerDidUpdateLocations(CLLocationManager&, const std::vector<CLLocation>& locations) {
  constexpr int kCellLevel = 12;
  if (locations.empty() || !CLLocationCoordinate2DIsValid(locations.back().coordinate))
    return triggerCallbacksWithCellID(0);
  const auto [latitude, longitude] = locations.back().coordinate;
  triggerCallbacksWithCellID(S2CellId(S2LatLng::FromDegrees(latitude, longitude).Normalized()).parent(kCellLevel).id());
}

void Service::triggerCallbacksWithCellID(uint64_t cellID) {
  for (const Callback& callback : std::exchange(callbacks_, {})) callback(cellID);
}

#include "navigation/map/integration/map_view_services.h"

#include "map_framework/services/registry.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/api/vorbel_navigation.h"
#include "navigation/map/integration/map_view_navigation.h"
#include "navigation/map/integration/usage_events.h"
#include "navigation/ui/dialogs/terms_dialogs.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/notification_center.h"

using Services = TKVNavigationMapViewServices;

namespace {

/// The service-level event that says whether navigation was attached to a map.
constexpr int32_t kMapInstanceEvent = 3003;
constexpr int32_t kFailed = 0, kAttached = 1;

// A program that shows this display gets its terms dialog too, unless the host installs a presenter of its own. It is
// bound as the program starts, since a host asks for the terms before any map may show navigation. Every program that
// shows the display links this file, which makes its services.
[[maybe_unused]] const bool kTermsDialogBound = [] {
  TKVx_QNVRegistry::shared().bind<TKVNavigationTermsPresenter>(
      [] { return std::make_shared<TKVNavigationTermsDialogPresenter>(); });
  return true;
}();

}  // namespace

std::shared_ptr<Services> Services::create(const std::shared_ptr<TKVMapView>& mapView,
                                           std::shared_ptr<TKVNavigationSession> session) {
  try {
    const auto shared = session ? session->navigationServices() : TKVNavigationServices::sharedNavigationServicesSync();
    const int64_t start = shared->clock()->relativeTimeMillis();
    if (!session) session = std::make_shared<TKVNavigationSession>(shared);
    const std::shared_ptr<Services> services(new Services(mapView, std::move(session)));
    mapView->reportMapInstanceSLIEvent(kMapInstanceEvent, {},
                                       static_cast<int32_t>(shared->clock()->relativeTimeMillis() - start), kAttached);
    return services;
  } catch (...) {
    mapView->reportMapInstanceSLIEvent(kMapInstanceEvent, {}, 0, kFailed);
    throw;
  }
}

Services::TKVNavigationMapViewServices(const std::shared_ptr<TKVMapView>& mapView,
                                       std::shared_ptr<TKVNavigationSession> session)
    : mapView_(mapView),
      session_(std::move(session)),
      controller_(TKVNavigationMapController::create(session_->navigationServices(), mapView,
                                                     session_->locationPipeline(), session_->internalNavigator(),
                                                     session_->stateDispatcher())) {
  controller_->setFollowingPerspective(TKVNXDefaultFollowingPerspective);
  controller_->setCameraMode(TKVNXDefaultCameraMode);
  controller_->setLightingMode(lightingMode(*mapView));
  session_->internalLocationSimulator()->setNavigationMapController(controller_);
  termsReset_ = foundation::NotificationCenter::defaultCenter().observe(
      kTKVNavigationServicesTermsAndConditionsReset, session_->navigationServices().get(),
      [this](const auto&) { setNavigationEnabled(false); });
}

void Services::setCameraMode(TKVNavigationCameraMode mode) {
  session_->logPublicAPICallWithVEType(map_usage_events::kSetCameraMode);
  controller_->setCameraMode(mode);
}

void Services::setFollowingPerspective(TKVNavigationCameraPerspective perspective) {
  session_->logPublicAPICallWithVEType(map_usage_events::kSetFollowingPerspective);
  controller_->setFollowingPerspective(perspective);
}

void Services::setLightingMode(TKVNavigationLightingMode mode) {
  session_->logPublicAPICallWithVEType(map_usage_events::kSetLightingMode);
  if (const auto mapView = mapView_.lock()) mapView->map()->setNightMode(mode == TKVNavigationLightingMode::kLowLight);
  controller_->setLightingMode(mode);
  session_->internalNavigator()->setLightingMode(mode);
}

std::shared_ptr<Services> currentNavigationMapViewServices(const TKVMapView& mapView) {
  return std::static_pointer_cast<Services>(mapView.navigationAttachment);
}

std::shared_ptr<Services> navigationMapViewServices(TKVMapView& mapView) {
  TKVCheckMainThread();
  if (!mapView.navigationAttachment) setNavigationMapViewServices(mapView, Services::create(UIView::shared(&mapView)));
  return currentNavigationMapViewServices(mapView);
}

void setNavigationMapViewServices(TKVMapView& mapView, std::shared_ptr<Services> services) {
  if (services) services->navigationSession()->setInternalStarted(true);
  mapView.navigationAttachment = std::move(services);
}

#include "map_framework/map_view/map_view.h"

#include <cmath>
#include <ranges>

#include "map_framework/map_view/controls_view.h"
#include "map_framework/services/analytics.h"
#include "map_framework/services/services.h"

using tkvcore::vector::CameraPosition;

namespace {

constexpr CGSize kIncidentTapSize{44, 44};

/// The controls that show over the map, in the map view's points.
std::vector<CGRect> ShownControls(const MapControlsView& controls) {
  std::vector<CGRect> frames;
  if (controls.isHidden()) return frames;
  const CGPoint origin = controls.frame().origin;
  if (!controls.compass().isHidden()) frames.push_back(controls.compassFrame().offsetBy(origin.x, origin.y));
  if (!controls.logo().isHidden() && !controls.logo().frame().isEmpty())
    frames.push_back(controls.logo().frame().offsetBy(origin.x, origin.y));
  return frames;
}

/// Moves to `position`, turning and crossing the 180° meridian the short way.
void AnimateCamera(TKVGestureHandlerView& view, const CameraPosition& position) {
  TKVVectorMapLayer& layer = view.layer();
  const CALayerValues before = layer.model();
  view.cameraControllerRequestsCameraPosition(position);
  for (const std::string_view key :
       {kTKVLayerCameraLatitudeKey, kTKVLayerCameraLongitudeKey, kTKVLayerCameraBearingKey, kTKVLayerCameraZoomLevelKey,
        kTKVLayerCameraViewingAngleKey, kTKVLayerCameraLookAheadKey}) {
    CAAnimation animation;
    animation.keyPath = key;
    animation.timingFunction = CAMediaTimingFunction::easeInEaseOut();
    animation.fromValue = before.numberForKey(key);
    if (key == kTKVLayerCameraLongitudeKey || key == kTKVLayerCameraBearingKey) {
      TKVSetBearingAnimationAnglesForAngles(animation, before.numberForKey(key), layer.numberForKey(key));
    }
    layer.addAnimation(std::move(animation), std::string(key));
  }
}

}  // namespace

TKVMapView::TKVMapView(TKVMapViewOptions options)
    : UIView(options.frame),
      map_(std::make_shared<TKVMapRendering>(std::move(options.baseMap))),
      controls_(MakeView<MapControlsView>()),
      settings_(std::make_shared<TKVUISettings>(controls_)) {
  gestures().cameraControllerRequestsCameraPosition(options.camera);
}

TKVMapView::~TKVMapView() {
  navigationAttachment.reset();
  map_->destroyRenderer();
}

void TKVMapView::setUp() {
  UIView::setUp();
  addSubview(map_->gestureHandlerView());
  addSubview(controls_);
  updateUiFrame();
  controls_->setNightMode(false);

  observe(gestures().cameraDidMove,
          [this](const CameraPosition& from, const CameraPosition& to, TKVCameraMoveReason reason) {
            if (const auto delegate = navDelegate_.lock()) delegate->cameraDidMove(from, to, reason);
          });
  observe(gestures().gestureDidEnd, [this] {
    if (const auto delegate = navDelegate_.lock()) delegate->gestureDidEnd();
  });
  observe(gestures().tapped, [this](CGPoint point) { handleTap(point); });
  observe(controls_->compass().tapped, [this] { handleCompassTap(); });
  observe(map_->didChange, [this] { controls_->setNightMode(map_->isNightMode()); });
  observe(map_->willRenderFrame_, [this] {
    controls_->setBearing(map_->camera_->GetCameraPosition().bearing_radians());
    map_->controlFrames_ = ShownControls(*controls_);
  });
  map_->createRenderer();
}

void TKVMapView::setCamera(const CameraPosition& position, bool animated) {
  if (!position.IsValid()) return;
  gestures().resetGestureState();
  gestures().layer().stopCameraAnimations();
  // First, so that whoever has been driving the camera lets go of it.
  if (const auto delegate = navDelegate_.lock()) delegate->cameraPositionWasSetProgrammatically();
  if (animated) {
    AnimateCamera(gestures(), position);
  } else {
    gestures().cameraControllerRequestsCameraPosition(position);
  }
}

void TKVMapView::setUiInsets(const UIEdgeInsets& insets) {
  uiInsets_ = insets;
  updateUiFrame();
}

CGRect TKVMapView::uiFrame() const {
  const CGRect frame = bounds().inset(safeAreaInsets() + uiInsets_);
  return {frame.origin, {std::max(0.0, frame.size.width), std::max(0.0, frame.size.height)}};
}

void TKVMapView::updateUiFrame() {
  gestures().setFrame(bounds());
  const CGRect frame = uiFrame();
  if (std::exchange(reportedUiFrame_, frame) == frame) return;
  controls_->setFrame(frame);
  setNeedsLayout();
  if (const auto delegate = navDelegate_.lock()) delegate->mapUiFrameChanged();
}

void TKVMapView::layoutSubviews() {
  updateUiFrame();
  if (const auto delegate = navDelegate_.lock()) delegate->layoutMapViewSubviews();
}

void TKVMapView::setInternalNavSDKDelegate(std::weak_ptr<TKVMapViewInternalNavSDKDelegate> delegate) {
  navDelegate_ = std::move(delegate);
  const auto current = navDelegate_.lock();
  if (const auto location = current ? current->lastLocation() : std::nullopt) showLocation(*location, location->course);
}

void TKVMapView::setExternalMyLocationProvider(std::shared_ptr<TKVMyLocationProvider> provider) {
  if (locationProvider_) locationProvider_->setDelegate({});
  locationProvider_ = std::move(provider);
  if (!locationProvider_) {
    if (!map_->isNavigating()) map_->setMyLocationAvailable(false);
    return;
  }
  locationProvider_->setDelegate(shared(this));
  if (const auto location = locationProvider_->lastLocation()) {
    locationProviderDidUpdateLocation(*locationProvider_, *location, locationProvider_->lastDeviceHeading());
  }
}

void TKVMapView::locationProviderDidUpdateLocation(TKVMyLocationProvider&, const CLLocation& location,
                                                   double deviceHeading) {
  if (!map_->isNavigating()) showLocation(location, deviceHeading);
}

void TKVMapView::showLocation(const CLLocation& location, double heading) {
  if (!TKVCoordinateIsValid(location.coordinate)) return;
  gestures().setUserLatitude(location.coordinate.latitude);
  gestures().setUserLongitude(location.coordinate.longitude);
  gestures().setUserAccuracy(location.horizontalAccuracy);
  if (heading >= 0) gestures().setUserBearing(heading);
  map_->setMyLocationAvailable(true);
}

void TKVMapView::reportMapInstanceSLIEvent(int32_t eventType, const std::string& metadata, int32_t latencyMs,
                                           int32_t status) {
  TKVServices::sharedServicesSync()->logger()->addEvent(
      {eventType, latencyMs, status, TKVMXLogEvent::kServiceLevelLogType, metadata});
}

void TKVMapView::handleTap(CGPoint point) {
  const TKVMapScene scene = map_->scene();
  if (const auto delegate = navDelegate_.lock()) {
    for (const TKVSceneCallout& callout : std::views::reverse(scene.callouts)) {
      if (callout.body.contains(point)) return delegate->userDidTapCallout(callout.callout);
    }
    for (const TKVSceneLabel& label : std::views::reverse(scene.labels)) {
      if (incidentPOIsTappable_ && label.feature->isIncident &&
          CGRect::centeredAt(label.point, kIncidentTapSize).contains(point)) {
        return delegate->userDidTapIncidentPOI(label.feature);
      }
    }
  }
  map_->tapEntities(point);
}

void TKVMapView::handleCompassTap() {
  if (const auto delegate = navDelegate_.lock(); delegate && delegate->handleCompassButtonTap()) return;
  setCamera(camera().PositionWithBearing(0).PositionWithViewingAngle(0), /*animated=*/true);
}

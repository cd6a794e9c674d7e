#include "map_framework/map_view/map.h"

#include <algorithm>
#include <iterator>
#include <ranges>

#include "map_framework/map_view/camera/gesture_handler_view.h"
#include "map_framework/map_view/drawing/map_renderer.h"

namespace {

/// Frames run at this pace even while nothing draws the map, and once more whenever something does.
constexpr double kFrameIntervalSeconds = 1.0 / 30;

void AddLabel(const TKVPointOfInterest::Ptr& feature, double scale, TKVMapScene& scene) {
  if (!feature || scene.camera.GetCameraPosition().zoom() < feature->minZoom) return;
  const auto place = scene.camera.GetScreenCoordinatesPt(feature->location);
  if (place.visible) scene.labels.push_back({feature, place.point, scale});
}

}  // namespace

TKVMapRendering::TKVMapRendering(std::shared_ptr<const TKVBaseMap> baseMap)
    : gestureHandlerView_(MakeView<TKVGestureHandlerView>()), baseMap_(std::move(baseMap)) {
  gestureHandlerView_->layer().setPainter([this](CGContext& context) { paint(context); });
  for (TKVMapContent* content :
       std::initializer_list<TKVMapContent*>{&labels_, &clientVectorOps_, &points_, &calloutManager_}) {
    content->setRedrawHandler([this] { setNeedsDisplay(); });
  }
}

TKVMapRendering::~TKVMapRendering() {
  destroyRenderer();
  gestureHandlerView_->layer().setPainter(nullptr);
  for (const auto& provider : providers_) provider->setRedrawHandler(nullptr);
}

UIView* TKVMapRendering::hostView() const { return gestureHandlerView_->superview(); }

void TKVMapRendering::setNeedsDisplay() { gestureHandlerView_->layer().setNeedsRepaint(); }

void TKVMapRendering::addEntityProvider(std::shared_ptr<TKVEntityProvider> provider) {
  if (!provider || std::ranges::count(providers_, provider) > 0) return;
  providers_.insert(std::ranges::upper_bound(providers_, provider->passID(), {}, &TKVEntityProvider::passID), provider);
  provider->setRedrawHandler([this] { setNeedsDisplay(); });
  if (renderer_) {
    updateCamera();
    provider->didCreateRenderer(renderer_->resources(), camera_);
  }
  setNeedsDisplay();
}

void TKVMapRendering::removeEntityProvider(std::shared_ptr<TKVEntityProvider> provider) {
  if (std::erase(providers_, provider) == 0) return;
  if (renderer_) provider->willDestroyRenderer();
  provider->setRedrawHandler(nullptr);
  setNeedsDisplay();
}

void TKVMapRendering::loadStyleTable(std::function<void(TKVStyleTable::Ptr)> handler) const {
  dispatch::MainQueue().async([handler = std::move(handler)] { handler(TKVStyleTable::standard()); });
}

void TKVMapRendering::createRenderer() {
  if (renderer_) return;
  renderer_ = std::make_unique<MapRenderer>();
  frames_ = dispatch::MainQueue().every(kFrameIntervalSeconds, [weak = weak_from_this()] {
    if (const auto map = weak.lock()) map->tick();
  });
  updateCamera();
  for (const auto& provider : std::vector(providers_)) provider->didCreateRenderer(renderer_->resources(), camera_);
  setNeedsDisplay();
}

void TKVMapRendering::destroyRenderer() {
  if (!renderer_) return;
  frames_.cancel();
  for (const auto& provider : std::vector(providers_)) provider->willDestroyRenderer();
  renderer_.reset();
  setNeedsDisplay();
}

void TKVMapRendering::updateCamera() {
  *camera_ = gestureHandlerView_->viewCameraCopy();
  camera_->SetCameraPosition(gestureHandlerView_->layer().presentationLayer().cameraPosition);
}

void TKVMapRendering::runFrame() {
  updateCamera();
  if (renderer_) willRenderFrame_.emit();
}

void TKVMapRendering::tick() {
  runFrame();
  const bool animating = labels_.isAnimating() || std::ranges::any_of(providers_, &TKVEntityProvider::isAnimating);
  // One more frame after an animation shows its end.
  if (std::exchange(wasAnimating_, animating) || animating || calloutManager_.needsPlacement()) setNeedsDisplay();
}

TKVMapScene TKVMapRendering::scene() {
  runFrame();
  TKVMapScene scene;
  scene.camera = *camera_;
  scene.nightMode = nightMode_;
  if (!renderer_) return scene;
  const tkvcore::vector::CalloutSharedState& callouts = *calloutManager_.state();
  scene.openArea = CGRect(0, 0, camera_->render_width_pt(), camera_->render_height_pt());
  if (!callouts.callout_viewport.isEmpty()) scene.openArea = scene.openArea.intersection(callouts.callout_viewport);
  scene.covered = callouts.callout_exclusion_frames;
  std::ranges::copy(controlFrames_, std::back_inserter(scene.covered));

  for (const auto& provider : providers_) provider->appendLines(scene.lines);
  for (const auto& point : points_.points()) {
    if (camera_->GetCameraPosition().zoom() >= point.min_zoom) scene.points.push_back(point);
  }
  for (const auto& ops : clientVectorOps_.clientVectorOps()) {
    for (const auto& feature : ops->labels) AddLabel(feature, 1, scene);
  }
  for (const auto& feature : labels_.features()) AddLabel(feature, labels_.scaleOf(*feature), scene);
  for (const auto& marker : markers_) scene.markers.push_back(marker->position());

  const TKVVectorMapLayer::Presentation shown = gestureHandlerView_->layer().presentationLayer();
  if (myLocationAvailable_ && TKVCoordinateIsValid(shown.userPosition)) {
    scene.user = {TKVPoint2D::MakeWithCoordinate(shown.userPosition), shown.userBearing,
                  gestureHandlerView_->userAccuracy(), navigating_};
  }
  scene.callouts = calloutManager_.place(scene, screenInfo().scale);
  return scene;
}

void TKVMapRendering::paint(CGContext& context) {
  const TKVMapScene frame = scene();
  if (renderer_) renderer_->draw(context, frame, baseMap_.get());
}

void TKVMapRendering::tapEntities(CGPoint point) {
  const auto providers = providers_;
  for (const auto& provider : std::views::reverse(providers)) {
    if (provider->handleTap(point, *camera_)) return;
  }
}

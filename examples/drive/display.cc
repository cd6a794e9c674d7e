#include "display.h"

#include <algorithm>

#include "failure.h"
#include "output.h"
#include "platform/graphics/context.h"
#include "platform/views/collections/collection_view.h"

namespace drive {
namespace {

std::vector<std::shared_ptr<UIWindow>> VisibleWindows() {
  auto windows = UIScreen::main().windows();
  std::erase_if(windows, [](const auto& window) { return window->isHidden(); });
  return windows;
}

}  // namespace

Display::Display(const DisplayOptions& options, std::shared_ptr<const TKVBaseMap> roads) : options_(options) {
  UITraitCollection traits = options.night ? UITraitCollection::dark() : UITraitCollection::light();
  traits.displayScale = options.scale;
  UIScreen::main().setTraits(traits);
  UIScreen::main().setGeometry({.size = options.size});
  scene_->setActivationState(UISceneActivationState::kForegroundActive);
  UIApplication::shared().connectScene(scene_);

  window_ = MakeView<UIWindow>(*scene_);
  mapView_ = MakeView<TKVMapView>(TKVMapViewOptions{.frame = window_->bounds(), .baseMap = std::move(roads)});
  mapView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  mapView_->map()->setNightMode(options.night);
  window_->addSubview(mapView_);
  window_->makeKeyAndVisible();
}

Display::~Display() { UIApplication::shared().disconnectScene(scene_); }

void Display::showSession(const std::shared_ptr<TKVNavigationSession>& session) {
  enableNavigationWithSession(*mapView_, session);
  setLightingMode(*mapView_, TKVNXDefaultLightingMode(options_.night));
  setShouldDisplaySpeedLimit(*mapView_, true);
  setShouldDisplaySpeedometer(*mapView_, true);
  if (options_.window) addStepList(session->navigator());
}

void Display::addStepList(const std::shared_ptr<TKVNavigator>& navigator) {
  UILayoutGuide& footer = *navigationFooterLayoutGuide(*mapView_);

  stepList_ = TKVNavigationDirectionsListController::create(navigator);
  const auto list = stepList_->directionsListView();
  list->setTranslatesAutoresizingMaskIntoConstraints(false);
  window_->addSubview(list);
  list->topAnchor().equalTo(window_->topAnchor());
  list->bottomAnchor().equalTo(footer.topAnchor());
  list->leadingAnchor().equalTo(window_->leadingAnchor());
  list->trailingAnchor().equalTo(footer.trailingAnchor(), 8);

  stepsButton_ = MakeView<UIButton>();
  stepsButton_->setTitleColor(UIColor::fromRGB(0x4285F4));
  stepsButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
  window_->addSubview(stepsButton_);
  stepsButton_->trailingAnchor().equalTo(footer.trailingAnchor());
  stepsButton_->bottomAnchor().equalTo(footer.bottomAnchor());
  stepsButton_->widthAnchor().equalTo(70);
  stepsButton_->heightAnchor().equalTo(70);
  stepsTaps_ = stepsButton_->tapped.observe([this] { showStepList(stepList_->directionsListView()->isHidden()); });
  showStepList(false);
}

void Display::showStepList(bool show) {
  if (show) stepList_->reloadData();
  stepList_->directionsListView()->setHidden(!show);
  stepsButton_->setTitle(show ? "Map" : "Steps");
}

bool Display::needsRender() const { return std::ranges::any_of(VisibleWindows(), &UIWindow::needsRender); }

void Display::render(CGContext& context) const {
  for (const auto& window : VisibleWindows()) window->render(context);
}

void Display::sendTouch(UITouchPhase phase, CGPoint point) const { VisibleWindows().back()->sendTouch(phase, point); }

void Display::zoomBy(float levels, CGPoint focus) const {
  mapView_->map()->gestureHandlerView()->zoomBy(levels, focus);
}

void Display::savePicture(const std::filesystem::path& path) const {
  CGContext context(window_->bounds().size);
  render(context);
  WriteFile(path, context.bitmap()->encodePNG());
}

}  // namespace drive

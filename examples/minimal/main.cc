// A host of the navigation display that does only what the README asks: it drives across the built-in town, prints the
// words it is given to speak, and saves the screen as a PNG picture by day and by night. The README shows its core.
// usage: minimal STORAGE_FOLDER PICTURE_FOLDER

#include <filesystem>
#include <fstream>
#include <iostream>

#include "local_service/base_map/base_map.h"
#include "local_service/local_service.h"
#include "local_service/maps/town.h"
#include "local_service/speech/speech_service.h"
#include "navigation/api/vorbel_navigation.h"
#include "navigation/map/integration/map_view_navigation.h"
#include "platform/audio/audio_device.h"
#include "platform/dispatch/clock.h"
#include "platform/foundation/files.h"
#include "platform/foundation/locale.h"
#include "platform/graphics/context.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"

/// Prints the words of each clip in place of playing it.
struct Captions : AudioSink {
  bool play(PlaybackID, const AudioClip::Ptr& clip, float gain) override {
    if (gain > 0) std::cout << "Said: " << clip->title() << '\n';
    return true;
  }
};

struct Arrival : TKVNavigatorListener {
  void navigatorDidArriveAtWaypoint(TKVNavigator& navigator, const TKVNavigationWaypoint&) override {
    navigator.clearDestinations();  // Else the finished route stays on the map.
    happened = true;
  }
  bool happened = false;
};

/// Every window on the screen, back to front, so that one the library opens, such as that of the terms, is in it.
bool SavePicture(const std::filesystem::path& path) {
  CGContext context(UIScreen::main().bounds().size);
  for (const auto& window : UIScreen::main().windows()) {
    if (!window->isHidden()) window->render(context);
  }
  std::ofstream file(path, std::ios::binary);
  return context && file << context.bitmap()->encodePNG() << std::flush;
}

bool Navigate(TKVMapView& mapView, CLLocationCoordinate2D from, CLLocationCoordinate2D to,
              const std::filesystem::path& pictures) {
  TKVNavigationServices::setTermsAndConditionsAccepted();
  const auto session = TKVNavigationServices::createNavigationSession();
  const auto arrival = std::make_shared<Arrival>();
  enableNavigationWithSession(mapView, session);  // Also starts the session.
  setShouldDisplaySpeedLimit(mapView, true);
  setShouldDisplaySpeedometer(mapView, true);
  session->locationSimulator()->simulateLocationAtCoordinate(from);
  session->navigator()->addListener(arrival);
  session->navigator()->setGuidanceActive(true);
  session->navigator()->setDestinations({*TKVNavigationWaypoint::create(to)}, [&](TKVRouteStatus status) {
    if (status == TKVRouteStatus::kOK) session->locationSimulator()->simulateLocationsAlongExistingRoute();
  });
  dispatch::RunFor(100);
  if (!SavePicture(pictures / "day.png")) return false;
  setLightingMode(mapView, TKVNavigationLightingMode::kLowLight);  // Night colours, also for the map.
  dispatch::RunFor(5);
  if (!SavePicture(pictures / "night.png")) return false;
  return dispatch::RunUntil([&] { return arrival->happened; }, /*timeoutSeconds=*/3600);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: minimal STORAGE_FOLDER PICTURE_FOLDER\n";
    return 2;
  }
  foundation::SetStorageRoot(argv[1]);
  dispatch::UseSteppedTime();
  const local_service::Town town = local_service::BuiltInTown();
  const auto service = std::make_shared<local_service::LocalService>(town.map);
  foundation::Locale::setCurrent(foundation::Locale(service->network().usesMiles() ? "en_US" : "en_IE"));
  local_service::InstallSpeech(*service, local_service::Voice::kSilent);
  TKVServices::setTransport(service);
  AudioDevice::shared().setSink(std::make_shared<Captions>());

  UIScreen::main().setGeometry({.size = {390, 844}, .safeAreaInsets = {}});
  UIScreen::main().setTraits({.displayScale = 2});
  const auto scene = std::make_shared<UIWindowScene>(UIScreen::main());
  scene->setActivationState(UISceneActivationState::kForegroundActive);
  UIApplication::shared().connectScene(scene);
  const auto window = MakeView<UIWindow>(*scene);
  const auto mapView = MakeView<TKVMapView>(
      TKVMapViewOptions{.frame = window->bounds(), .baseMap = local_service::BaseMapOf(service->network())});
  window->addSubview(mapView);
  window->makeKeyAndVisible();

  const bool arrived = Navigate(*mapView, town.start, town.destination, argv[2]);
  dispatch::RunUntilIdle();  // Lets the library finish writing.
  dispatch::DiscardPendingWork();
  std::cout << (arrived ? "Arrived\n" : "Did not arrive\n");
  return arrived ? 0 : 1;
}

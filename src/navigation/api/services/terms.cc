#include <algorithm>

#include "map_framework/services/error_reporter.h"
#include "map_framework/services/services.h"
#include "navigation/api/services.h"
#include "navigation/api/services/process_state.h"
#include "navigation/api/usage_events.h"
#include "navigation/api/values/resources.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "navigation/telemetry/usage/user_event_logger.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/notification_center.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/scenes/application.h"
#include "platform/views/window.h"

namespace {

using Services = TKVNavigationServices;

std::shared_ptr<TKVNUserDefaults> Defaults() {
  TKVCheckMainThread();
  return InjectTKVNUserDefaults(TKVMapSessionIDMake());
}

/// There may be no navigation services yet, so this has loggers of its own, which last until the event has left.
void LogAcceptance() {
  const auto services = TKVServices::sharedServicesSync();
  const auto defaults = Defaults();
  const auto transport = TKVCreateUserEvent3Transport(services->connection(), services->clock());
  const auto logger = std::make_shared<TKVUserEvent3Logger>(
      services->clock(), defaults, TKVUserEventLogger::create(services->clock(), defaults, transport), transport);
  logger->addUserInteraction(TKVUserAction::kAPICall, usage_events::kTermsAccepted);
  transport->sendPendingEvents([logger](const auto&) {});
}

/// The scene that the user is working in, or else the first there is.
std::shared_ptr<UIWindowScene> SceneToPresentOn() {
  const auto scenes = UIApplication::shared().connectedWindowScenes();
  if (scenes.empty()) return nullptr;
  const auto active = std::ranges::find(scenes, UISceneActivationState::kForegroundActive, &UIScene::activationState);
  return active != scenes.end() ? *active : scenes.front();
}

}  // namespace

bool Services::areTermsAndConditionsAccepted() { return Defaults()->isTermsAccepted(); }

bool Services::checkTermsAndConditionsAccepted() {
  if (areTermsAndConditionsAccepted()) return true;
  TKVLogDeveloperMessageImpl(
      "WARNING: The Vorbel Navigation terms and conditions dialog must be shown to the user and accepted before "
      "navigation features can be used. See the showTermsAndConditionsDialogIfNeededWithCallback method of "
      "TKVNavigationServices.");
  return false;
}

void Services::setTermsAndConditionsAccepted() { Defaults()->setTermsAccepted(true); }

void Services::resetTermsAndConditionsAccepted() {
  Defaults()->setTermsAccepted(false);
  if (const auto services = NavigationProcessState::shared()->services.lock()) {
    foundation::NotificationCenter::defaultCenter().post(kTKVNavigationServicesTermsAndConditionsReset, services.get());
  }
}

void Services::setTermsPresenter(std::shared_ptr<TKVNavigationTermsPresenter> presenter) {
  TKVCheckMainThread();
  TKVx_QNVRegistry::shared().install<TKVNavigationTermsPresenter>(std::move(presenter));
}

bool Services::shouldOnlyShowDriverAwarenesssDisclaimer() {
  TKVCheckMainThread();
  return NavigationProcessState::shared()->onlyShowDriverAwarenessDisclaimer;
}

void Services::setShouldOnlyShowDriverAwarenesssDisclaimer(bool onlyDisclaimer) {
  TKVCheckMainThread();
  NavigationProcessState::shared()->onlyShowDriverAwarenessDisclaimer = onlyDisclaimer;
}

void Services::showTermsAndConditionsDialogIfNeeded(std::string companyName, TermsCallback callback) {
  showTermsAndConditionsDialogIfNeeded(std::nullopt, std::move(companyName), std::move(callback));
}

void Services::showTermsAndConditionsDialogIfNeeded(std::optional<std::string> title, std::string companyName,
                                                    TermsCallback callback) {
  showTermsAndConditionsDialogIfNeeded(std::move(title), std::move(companyName), std::nullopt, std::move(callback));
}

void Services::showTermsAndConditionsDialogIfNeeded(std::optional<std::string> title, std::string companyName,
                                                    std::optional<TKVNavigationTermsDialogUIParams> uiParams,
                                                    TermsCallback callback) {
  showTermsAndConditionsDialogIfNeededWithOptions(
      {std::move(companyName), std::move(title), std::move(uiParams), shouldOnlyShowDriverAwarenesssDisclaimer()},
      std::move(callback));
}

void Services::showTermsAndConditionsDialogIfNeededWithOptions(const TKVNavigationTermsAndConditionsOptions& options,
                                                               TermsCallback callback) {
  if (!callback) callback = [](bool) {};
  if (areTermsAndConditionsAccepted()) {
    dispatch::MainQueue().async([callback] { callback(true); });
    return;
  }
  TKVNavigationResources::sharedResources();
  if (std::exchange(NavigationProcessState::shared()->termsRequestInFlight, true)) return;

  const auto answer = [callback, fullTerms = !options.shouldOnlyShowDriverAwarenessDialog](bool accepted) {
    removeViewControllerForPresenting();
    NavigationProcessState::shared()->termsRequestInFlight = false;
    if (accepted) setTermsAndConditionsAccepted();
    if (accepted && fullTerms) LogAcceptance();
    callback(accepted);
  };
  const auto presenter = TKVx_QNVRegistry::shared().service<TKVNavigationTermsPresenter>();
  if (!presenter || !presenter->presentTermsDialog(options, answer)) {
    TKVLogDeveloperMessageImpl(
        "showTermsAndConditionsDialogIfNeededWithTitle:companyName:UIParams:callback: failed to present");
    answer(false);
  }
}

std::shared_ptr<UIViewController> Services::viewControllerForPresenting() {
  const UIApplication& application = UIApplication::shared();
  const auto windows = application.windows();
  const std::shared_ptr<UIWindow> top = windows.empty() ? nullptr : windows.back();
  // A declarative host keeps its own presentations in order, so the dialog joins them rather than taking a window.
  if (top && top->rootViewController() && application.className().find("SwiftUI") != std::string::npos)
    return top->rootViewController();

  const auto scene = SceneToPresentOn();
  if (!scene) return nullptr;
  const auto window = MakeView<UIWindow>(*scene);
  window->setRootViewController(MakeController<UIViewController>());
  if (const auto main = application.delegateWindow()) window->setTintColor(main->tintColor());
  window->setWindowLevel((top ? top->windowLevel() : UIWindowLevelNormal) + 1);
  window->makeKeyAndVisible();
  NavigationProcessState::shared()->alertWindow = window;
  return window->rootViewController();
}

void Services::removeViewControllerForPresenting() {
  if (const auto window = std::exchange(NavigationProcessState::shared()->alertWindow, nullptr))
    window->setHidden(true);
}

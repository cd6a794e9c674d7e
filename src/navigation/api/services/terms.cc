#include "map_framework/services/error_reporter.h"
#include "map_framework/services/services.h"
#include "navigation/api/services.h"
#include "navigation/api/services/process_state.h"
#include "navigation/api/usage_events.h"
#include "navigation/api/values/resources.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/telemetry/usage/user_event3_logger.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/notification_center.h"
#include "platform/views/controllers/view_controller.h"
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
  const auto windows = UIScreen::main().windows();
  if (windows.empty()) return nullptr;
  const auto window = MakeView<UIWindow>();
  window->setRootViewController(MakeController<UIViewController>());
  window->setTintColor(windows.front()->tintColor());
  window->setWindowLevel(windows.back()->windowLevel() + 1);
  window->makeKeyAndVisible();
  NavigationProcessState::shared()->alertWindow = window;
  return window->rootViewController();
}

void Services::removeViewControllerForPresenting() {
  if (const auto window = std::exchange(NavigationProcessState::shared()->alertWindow, nullptr))
    window->setHidden(true);
}

#pragma once

#include <memory>

#include "map_framework/services/registry.h"

class TKVNavigationServices;
class UIWindow;

/// What the static functions of the navigation services remember. It lives in the registry, and is reset with it.
struct NavigationProcessState {
  std::weak_ptr<TKVNavigationServices> services;
  bool abnormalTerminationReportingEnabled = true;
  bool onlyShowDriverAwarenessDisclaimer = false;
  bool termsRequestInFlight = false;
  std::shared_ptr<UIWindow> alertWindow;

  static std::shared_ptr<NavigationProcessState> shared() {
    return TKVx_QNVRegistry::shared().serviceOrDefault<NavigationProcessState>();
  }
};

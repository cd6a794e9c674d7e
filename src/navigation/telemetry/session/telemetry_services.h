#pragma once

#include <memory>
#include <string>

#include "map_framework/services/client_parameters.h"
#include "navigation/telemetry/usage/transport.h"
#include "navigation/telemetry/usage/user_event3_logger.h"

/// What the metric logger and the transaction recorder need of the navigation services, which own it.
struct TelemetryServices {
  std::shared_ptr<TKVTimingClock> clock;
  std::shared_ptr<const TKVCoreClientParameters> clientParameters;
  std::shared_ptr<TKVUserEvent3Logger> ue3Logger;
  std::shared_ptr<TKVUserEvent3Transport> ue3LoggerTransport;
  std::string vantrelCookie = {};
  /// The library's short version.
  std::string navSDKVersion = {};

  /// Logs a use of the public interface and sends it at once.
  void sendAPICall(int32_t veType, TKVx_LOGPRWNavigationSDKParams params) const {
    TKVUserInteractionDetails details;
    *details.params.emplace().mutable_navigation_sdk_params() = std::move(params);
    ue3Logger->addUserInteraction(TKVUserAction::kAPICall, veType, details);
    ue3LoggerTransport->sendPendingEvents();
  }
};

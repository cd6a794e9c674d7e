#pragma once

#include <memory>
#include <string>

#include "map_framework/services/analytics.h"
#include "map_framework/services/client_parameters.h"
#include "map_framework/services/counters/stability.h"
#include "map_framework/services/timing_clock.h"

class TKVDASHConnection;
class TKVServerResourceManager;
class TKVServices;
class TKVTileServiceRegistry;
class TKVTransport;

/// What can be had before the full services are built.
class TKVPreLaunchServices {
 public:
  /// How the client parameters say to log.
  TKVLoggingParameters loggingParams() const { return TKVx_InjectTKVClientParameters()->loggingParameters(); }
  TKVLaunchStabilityController& launchStabilityController() { return launchStability_; }
  TKVRecoveryController& recoveryController() { return recovery_; }
  std::shared_ptr<TKVServices> services() const;

 private:
  TKVLaunchStabilityController launchStability_;
  TKVRecoveryController recovery_{launchStability_};
};

/// What all maps and navigation sessions of a process share. Once made, the registry keeps it.
class TKVServices {
 public:
  /// Made on first use and kept for the process.
  static std::shared_ptr<TKVPreLaunchServices> preLaunchServices();
  /// Builds the services on first use.
  static std::shared_ptr<TKVServices> sharedServicesSync();
  /// Null until `sharedServicesSync` has been called.
  static std::shared_ptr<TKVServices> sharedServicesIfActive();
  /// Lets go of the services and the client parameters. What the host installed stays.
  static void resetForTest();

  /// Installs the way to the servers; it takes effect with the next request. Without one, requests fail as offline.
  static void setTransport(std::shared_ptr<TKVTransport> transport);
  /// The key that goes with every request. It is kept in memory only.
  static void provideAPIKey(std::string key);
  static std::string APIKey();

  TKVServices();

  // What every map and session uses.
  const std::shared_ptr<TKVTimingClock>& clock() const { return clock_; }
  const std::shared_ptr<TKVCoreClientParameters>& clientParameters() const { return clientParameters_; }
  const std::shared_ptr<TKVDASHConnection>& connection() const { return connection_; }
  const std::shared_ptr<TKVServerResourceManager>& resourceManager() const { return resourceManager_; }
  const std::shared_ptr<TKVTileServiceRegistry>& tileServiceRegistry() const { return tileServiceRegistry_; }
  const std::shared_ptr<TKVMapsSDKLogger>& logger() const { return logger_; }

  /// A random text that tells this installation's usage reports from others'. Made on first use and then kept.
  std::string vantrelCookie() const;

 private:
  std::shared_ptr<TKVTimingClock> clock_;
  std::shared_ptr<TKVCoreClientParameters> clientParameters_;
  std::shared_ptr<TKVDASHConnection> connection_;
  std::shared_ptr<TKVServerResourceManager> resourceManager_;
  std::shared_ptr<TKVTileServiceRegistry> tileServiceRegistry_;
  std::shared_ptr<TKVMapsSDKLogger> logger_;
};

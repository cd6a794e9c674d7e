#pragma once

#include <memory>
#include <mutex>

#include "map_framework/services/client_parameter_defaults.h"
#include "map_framework/services/registry.h"
#include "platform/foundation/notification_center.h"

class TKVCoreClientParameters;

/// The groups of parameters; each is replaced whole, and `kTKVClientParametersUpdated` says which.
enum class TKVClientParametersGroupType {
  kNavigation = 1,
  kPaint = 2,
  kTransitTracking = 3,
  kNavigationSDK = 4,
  kLogging = 16,
  kTextToSpeech = 38,
};

/// Posted on the default centre when a group has been replaced. The sender is the `TKVCoreClientParameters`.
inline constexpr char kTKVClientParametersUpdated[] = "kTKVClientParametersUpdated";
bool TKVClientParametersGroupTypeUpdated(const foundation::Notification& notification,
                                         TKVClientParametersGroupType group);

/// Added to the registry by a host that has a server for parameters. It sets the groups it has, now or later.
class TKVParameterGroupSource {
 public:
  virtual ~TKVParameterGroupSource() = default;
  virtual void fetchParameters(const std::shared_ptr<TKVCoreClientParameters>& parameters) = 0;
};

/// Added to the registry by a host that wants to adjust the parameters before the library first reads them.
class TKVClientParametersOverriding {
 public:
  virtual ~TKVClientParametersOverriding() = default;
  virtual void overrideParameters(TKVCoreClientParameters& parameters) = 0;
};

/// What the client can tell a parameter server about the road-graph tiles it holds.
class TKVRoadGraphPropertiesProvider {
 public:
  virtual ~TKVRoadGraphPropertiesProvider() = default;
  /// 0 when no tiles are cached.
  virtual int32_t latestCachedDataVersion() const = 0;
};

/// The switches and thresholds that tune the library. Any thread may read; groups are set on the main thread.
class TKVCoreClientParameters : public TKVClientFlags, public std::enable_shared_from_this<TKVCoreClientParameters> {
 public:
  TKVNavigationParameters navigationParameters() const { return read(navigation_); }
  TKVTransitTrackingParameters transitTrackingParameters() const { return read(transitTracking_); }
  TKVTextToSpeechParameters textToSpeechParameters() const { return read(textToSpeech_); }
  TKVNavigationSDKParams navigationSDKParams() const { return read(navigationSDK_); }
  TKVPaintParameters paintParameters() const { return read(paint_); }
  TKVLoggingParameters loggingParameters() const { return read(logging_); }

  void setNavigationParameters(TKVNavigationParameters group);
  void setTransitTrackingParameters(TKVTransitTrackingParameters group);
  void setTextToSpeechParameters(TKVTextToSpeechParameters group);
  void setNavigationSDKParams(TKVNavigationSDKParams group);
  void setPaintParameters(TKVPaintParameters group);
  void setLoggingParameters(TKVLoggingParameters group);

  std::shared_ptr<TKVRoadGraphPropertiesProvider> roadGraphPropertiesProvider() const { return read(roadGraph_); }
  void setRoadGraphPropertiesProvider(std::shared_ptr<TKVRoadGraphPropertiesProvider> provider);

  /// Asks the registry's parameter sources, from the main queue, for fresh values.
  void refetchClientParameters();

 private:
  template <typename T>
  T read(const T& member) const {
    std::lock_guard lock(mutex_);
    return member;
  }
  template <typename T>
  void replace(T& member, T value, TKVClientParametersGroupType type);

  mutable std::mutex mutex_;
  TKVNavigationParameters navigation_;
  TKVTransitTrackingParameters transitTracking_;
  TKVTextToSpeechParameters textToSpeech_;
  TKVNavigationSDKParams navigationSDK_;
  TKVPaintParameters paint_;
  TKVLoggingParameters logging_;
  std::shared_ptr<TKVRoadGraphPropertiesProvider> roadGraph_;
};

/// The parameters of the process, which `TKVServices` hands out too.
std::shared_ptr<TKVCoreClientParameters> TKVx_InjectTKVClientParameters();

/// Whatever answers `loggingParameters()` for a session. All sessions share those of the process.
inline std::shared_ptr<const TKVCoreClientParameters> TKVx_InjectTKVLoggingParameters(const TKVMapSessionID&) {
  return TKVx_InjectTKVClientParameters();
}

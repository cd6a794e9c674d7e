#include "map_framework/services/client_parameters.h"

#include "platform/dispatch/queue.h"

namespace {

using GroupType = TKVClientParametersGroupType;

constexpr char kGroupTypeKey[] = "groupType";

/// The defaults as the host's overrides leave them.
class ProcessParameters : public TKVCoreClientParameters {
 public:
  ProcessParameters() {
    for (const auto& overriding : TKVx_QNVRegistry::shared().services<TKVClientParametersOverriding>()) {
      overriding->overrideParameters(*this);
    }
  }
};

}  // namespace

bool TKVClientParametersGroupTypeUpdated(const foundation::Notification& notification, GroupType group) {
  const auto* updated = notification.find<GroupType>(kGroupTypeKey);
  return updated && *updated == group;
}

template <typename T>
void TKVCoreClientParameters::replace(T& member, T value, GroupType type) {
  {
    std::lock_guard lock(mutex_);
    member = std::move(value);
  }
  foundation::NotificationCenter::defaultCenter().post(kTKVClientParametersUpdated, this, {{kGroupTypeKey, type}});
}

void TKVCoreClientParameters::setNavigationParameters(TKVNavigationParameters group) {
  replace(navigation_, std::move(group), GroupType::kNavigation);
}

void TKVCoreClientParameters::setTransitTrackingParameters(TKVTransitTrackingParameters group) {
  replace(transitTracking_, group, GroupType::kTransitTracking);
}

void TKVCoreClientParameters::setTextToSpeechParameters(TKVTextToSpeechParameters group) {
  replace(textToSpeech_, std::move(group), GroupType::kTextToSpeech);
}

void TKVCoreClientParameters::setNavigationSDKParams(TKVNavigationSDKParams group) {
  replace(navigationSDK_, std::move(group), GroupType::kNavigationSDK);
}

void TKVCoreClientParameters::setPaintParameters(TKVPaintParameters group) {
  replace(paint_, group, GroupType::kPaint);
}

void TKVCoreClientParameters::setLoggingParameters(TKVLoggingParameters group) {
  replace(logging_, std::move(group), GroupType::kLogging);
}

void TKVCoreClientParameters::setRoadGraphPropertiesProvider(std::shared_ptr<TKVRoadGraphPropertiesProvider> provider) {
  std::lock_guard lock(mutex_);
  roadGraph_.swap(provider);
}

void TKVCoreClientParameters::refetchClientParameters() {
  dispatch::MainQueue().async([weakSelf = weak_from_this()] {
    const auto self = weakSelf.lock();
    if (!self) return;
    for (const auto& source : TKVx_QNVRegistry::shared().services<TKVParameterGroupSource>()) {
      source->fetchParameters(self);
    }
  });
}

std::shared_ptr<TKVCoreClientParameters> TKVx_InjectTKVClientParameters() {
  return TKVx_QNVRegistry::shared().serviceOrDefault<TKVCoreClientParameters, ProcessParameters>();
}

#pragma once

#include <memory>

#include "navigation/api/navigator/parts.h"

/// Hears the navigator's machinery and passes the news on to its listeners. What may come from the middle of an update
/// of guidance or of the progress monitor goes by way of the main queue.
class TKVNavigator::Reports final : public TKVNavArrivalListener,
                                    public TKVNavProgressionListener,
                                    public TKVNavRouteChangeListener,
                                    public TKVNavGuidanceManagerPromptDelegate,
                                    public TKVNavigationRouteProgressMonitorDelegate,
                                    public TKVNSpeedLimitEventListener,
                                    public TKVx_AlertControllerListener {
 public:
  explicit Reports(std::weak_ptr<TKVNavigator> navigator) : navigator_(std::move(navigator)) {}

  void didUpdateLocation(const TKVDLocation& location);

 private:
  using Manager = TKVNavEventDispatcher;
  using State = TKVNavGuidanceState::Ptr;

  void navGuidanceManagerDidProgressWithState(Manager&, const State& state) override;
  void navGuidanceManagerDidChangeStepWithState(Manager&, const State&,
                                                const TKVNavGuidanceStepChangeEventMetadata&) override;
  void navGuidanceManagerIsApproachingGuidanceEvent(Manager&, const TKVDGuidanceEvent::Ptr& event,
                                                    int32_t metersToStep) override;
  void navGuidanceManagerDidReceiveGuidanceEvent(Manager&, const TKVDGuidanceEvent::Ptr& event,
                                                 int32_t metersToStep) override;
  void navGuidanceManagerDidChangeRouteWithState(Manager&, const State& state,
                                                 const TKVNavGuidanceRouteChangeEventMetadata& change) override;
  void navGuidanceManagerDidRequestRerouteWithState(Manager&, const State&,
                                                    const TKVNavGuidanceRerouteRequestEventMetadata& request) override;
  void navGuidanceManagerDidFailRerouteWithState(Manager&, const State&,
                                                 const TKVNavGuidanceRerouteFailureEventMetadata&) override;
  void navGuidanceManagerDidCompleteUpdateTripRequestWithElapsedTime(Manager&, int64_t millis) override {
    tripUpdateDidEnd(millis, true);
  }
  void navGuidanceManagerDidFailUpdateTripRequestWithElapsedTime(Manager&, int64_t millis) override {
    tripUpdateDidEnd(millis, false);
  }
  void navGuidanceManagerDidCompleteRouteSuccessfully(Manager&, const State&) override;
  void navGuidanceManagerDidCancelRoute(Manager&, const State&) override;
  void navGuidanceManagerDidReceiveNavPrompt(TKVNavGuidanceManager&,
                                             const std::shared_ptr<TKVNPromptModel>& prompt) override;

  void routeProgressMonitorDidChangeRoute() override { notifyLater(&TKVNavigatorListener::navigatorDidChangeRoute); }
  void routeProgressMonitorDidUpdateTrafficData() override {
    notifyLater(&TKVNavigatorListener::navigatorDidUpdateTrafficData);
  }
  void routeProgressMonitorDidUpdateRemainingTime(double seconds) override {
    notifyLater(&TKVNavigatorListener::navigatorDidUpdateRemainingTime, seconds);
  }
  void routeProgressMonitorDidUpdateRemainingDistance(double meters) override {
    notifyLater(&TKVNavigatorListener::navigatorDidUpdateRemainingDistance, meters);
  }
  void routeProgressMonitorDidUpdateDelayCategory(TKVNavigationDelayCategory category) override {
    notifyLater(&TKVNavigatorListener::navigatorDidUpdateDelayCategory, category);
  }
  std::optional<double> routeProgressMonitorTimeUpdateThreshold() const override {
    return threshold(&TKVNavigatorListener::wantsRemainingTime, &TKVNavigator::timeUpdateThreshold_);
  }
  std::optional<double> routeProgressMonitorDistanceUpdateThreshold() const override {
    return threshold(&TKVNavigatorListener::wantsRemainingDistance, &TKVNavigator::distanceUpdateThreshold_);
  }

  void speedLimitControllerDidUpdateSpeedLimitInfo(TKVNSpeedLimitController&,
                                                   const std::optional<TKVNSpeedLimitInfo>& info) override;
  void alertControllerDidFinishSpeaking(TKVx_AlertController&, const TKVx_AlertPlayJob::Ptr&) override;

  /// Null unless it is navigating: an earlier listener to the same event may have ended guidance.
  std::shared_ptr<TKVNavigator> navigating() const;
  void tripUpdateDidEnd(int64_t elapsedMs, bool succeeded);
  std::optional<double> threshold(bool (TKVNavigatorListener::*wanted)() const, double TKVNavigator::* value) const;

  /// Runs `task` on a later turn of the main queue, unless the navigator has gone by then.
  void later(std::function<void(TKVNavigator&)> task) const {
    if (const auto navigator = navigator_.lock()) navigator->later(std::move(task));
  }

  template <typename Method, typename... Args>
  void notifyLater(Method method, Args... args) const {
    later([=](TKVNavigator& navigator) { navigator.notify(method, args...); });
  }

  const std::weak_ptr<TKVNavigator> navigator_;
};

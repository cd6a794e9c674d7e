#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "navigation/settings/user_defaults.h"
#include "navigation/telemetry/usage/pages/page_logging_context.h"
#include "navigation/telemetry/usage/transport.h"
#include "navigation/telemetry/usage/user_event_logging.h"
#include "navigation/telemetry/usage/work_queue.h"
#include "util/signal.h"

/// Keeps the ids of all usage events, and logs by page: activations, trees of impressions, interactions and attention.
/// What it sends goes through its work queue. Thread-safe.
class TKVUserEventLogger final : public TKVUserEventLogging,
                                 public TKVUserEventProcessing,
                                 public TKVCarPlayEventLogging,
                                 public TKVUserEventLoggerControlPanel,
                                 public std::enable_shared_from_this<TKVUserEventLogger> {
 public:
  using Context = std::shared_ptr<TKVPageLoggingContext>;

  static std::shared_ptr<TKVUserEventLogger> create(std::shared_ptr<TKVTimingClock> clock,
                                                    std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                                                    std::shared_ptr<TKVUserEvent3Transport> transport);
  ~TKVUserEventLogger() override { flushTimer_.cancel(); }

  // Ids.
  uint32_t nextSequenceID() override;
  std::string clientEventIDFromSequenceID(uint32_t sequenceID) const override;
  std::string lastLoggedEventID() const override;
  void setLastLoggedEventID(std::string eventID) override;
  std::string recentServerEventID() const override;
  void setRecentServerEventID(const std::string& eventID) override;

  // Pages. An activation id of -1 stands for none.
  TKVLoggedUserEvent activatePage(const TKVLoggedPage& page, int32_t VEType,
                                  std::optional<int32_t> UE3ActivationID = std::nullopt) override {
    return activatePage(page, VEType, std::nullopt, UE3ActivationID, /*isDefaultPage=*/true);
  }
  TKVLoggedUserEvent activatePage(const TKVLoggedPage& page, int32_t VEType,
                                  std::optional<TKVx_LOGMapsImpressionData> metadata,
                                  std::optional<int32_t> UE3ActivationID, bool isDefaultPage) override;
  TKVLoggedUserEvent activateCarPlayPage(const TKVLoggedPage& page, int32_t VEType,
                                         std::optional<TKVx_LOGMapsImpressionData> metadata) override;
  int32_t activationIDForPage(const TKVLoggedPage& page) override;
  Context pageLoggingContextFromPage(const TKVLoggedPage& page) const override;
  Context loggingContextOfLastActivatedPage() override;
  std::vector<Context> pageLoggingContexts() const;

  // Events.
  using TKVUserEventLogging::logEvent;
  TKVLoggedUserEvent logEvent(std::shared_ptr<TKVUserEvent> event) override;
  TKVLoggedVEInteraction logInteraction(TKVVEInteraction interaction) override {
    return logEvent(std::move(interaction));
  }
  TKVLoggedVEImpression::Ptr logImpression(const TKVVEImpression& impression) override;
  void logNormalUIAttention(TKVVEAttentionParams attention, const TKVLoggedVEImpression& loggedImpression) override;
  void sendEventForUE3Logger(TKVx_PRWUserEvent3 event) override;

  void prepareEventForLogging(TKVUserEvent& event) override;
  void prepareImpressionsAndAttentionsEventForLogging(TKVUserEvent& event) override;
  void addGlobalParametersToEvent(TKVUserEvent& event) const override;
  /// The transport takes a copy on the work queue, where its message is made.
  template <std::derived_from<TKVUserEvent> Event>
  void sendEvent(Event& event) {
    addGlobalParametersToEvent(event);
    dispatchToTransport(std::make_shared<const Event>(event));
  }
  void resetStateForNewUser() override;
  /// The logger itself, in its roles as the keeper of ids and as the logger of pages.
  std::shared_ptr<TKVUserEventProcessing> userEventProcessor() override { return shared_from_this(); }
  std::shared_ptr<TKVUserEventLogging> logger() override { return shared_from_this(); }

  // Flushing.
  void startFlushingQueues() override;
  double currentFlushIntervalSeconds() const { return flushIntervalSeconds_; }
  void flushPendingEvents() override;
  void flushImpressions() override;
  void flushAttentions() override;
  TKVUserEventLoggerWorkQueue& workQueue() const { return *workQueue_; }

  void startLoggingAnonymously() override;
  void stopLoggingAnonymously() override;
  void appUserIDDidChangeTo(std::optional<std::string> userID) override;
  void startForegroundSegmentLogging(int32_t segmentID) override;
  void stopForegroundSegmentLogging() override { startForegroundSegmentLogging(0); }
  void appWillTerminate() override;

  bool logUserEventsToConsole() const override;
  void setLogUserEventsToConsole(bool log) override;
  std::function<bool(const TKVx_PRWUserEvent3&)> debugOutputFilter() const override;
  void setDebugOutputFilter(std::function<bool(const TKVx_PRWUserEvent3&)> filter) override;

 private:
  using Lock = std::lock_guard<std::recursive_mutex>;

  TKVUserEventLogger(std::shared_ptr<TKVTimingClock> clock, std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                     std::shared_ptr<TKVUserEvent3Transport> transport);
  TKVVEImpressionsEvent nextImpressionsEvent();
  void dispatchToTransport(std::shared_ptr<const TKVUserEvent> event);

  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<TKVLoggerDefaults> userDefaults_;
  const std::shared_ptr<TKVUserEvent3Transport> transport_;
  const std::shared_ptr<TKVUserEventLoggerWorkQueue> workQueue_ = std::make_shared<TKVUserEventLoggerWorkQueue>();

  mutable std::recursive_mutex mutex_;  // Never held while the work queue is flushed, whose tasks take it.
  uint32_t nextSequenceID_;
  std::string lastLoggedEventID_;
  std::string recentServerEventID_;
  int32_t foregroundSegmentID_ = 0;
  uint32_t nextActivationID_ = 0;
  std::vector<Context> contexts_;  // Those that may have impressions to send, oldest first.
  // Each living page's own context. A context that a new user or another page type took from its page may still be
  // flushed, but its page is not given it back.
  std::vector<std::pair<std::weak_ptr<const void>, Context>> attachments_;
  Context lastActivatedContext_;
  TKVLoggedPage placeholderPage_;
  std::map<std::string, std::vector<TKVVEAttentionParams>> attentionsByBaseEventID_;
  int32_t attentionEventIndex_ = 1;
  bool logUserEventsToConsole_ = false;
  std::function<bool(const TKVx_PRWUserEvent3&)> debugOutputFilter_;

  dispatch::ScheduledTask flushTimer_;
  double flushIntervalSeconds_ = 0;
  Observation termination_;
};

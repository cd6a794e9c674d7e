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
#include "navigation/telemetry/usage/work_queue.h"
#include "util/signal.h"

/// Keeps the ids of all usage events, and logs by page: activations, trees of impressions, interactions and attention.
/// What it sends goes through its work queue. Thread-safe.
class TKVUserEventLogger : public std::enable_shared_from_this<TKVUserEventLogger> {
 public:
  using Context = std::shared_ptr<TKVPageLoggingContext>;

  static std::shared_ptr<TKVUserEventLogger> create(std::shared_ptr<TKVTimingClock> clock,
                                                    std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                                                    std::shared_ptr<TKVUserEvent3Transport> transport);
  ~TKVUserEventLogger() { flushTimer_.cancel(); }

  // Ids. An empty one stands for none.
  /// Uses the number up; the next survives a restart.
  uint32_t nextSequenceID();
  std::string clientEventIDFromSequenceID(uint32_t sequenceID) const;
  std::string lastLoggedEventID() const;
  void setLastLoggedEventID(std::string eventID);
  std::string recentServerEventID() const;
  /// Ignores an id that is not a server's.
  void setRecentServerEventID(const std::string& eventID);

  // Pages. An activation id of -1 stands for none.
  /// Makes the page the current one. Without an id it keeps the one it has, or gets the next.
  TKVLoggedUserEvent activatePage(const TKVLoggedPage& page, int32_t VEType,
                                  std::optional<int32_t> UE3ActivationID = std::nullopt) {
    return activatePage(page, VEType, std::nullopt, UE3ActivationID, /*isDefaultPage=*/true);
  }
  /// With an id and another type than the page's context has, the page gets a new context. `isDefaultPage` makes it
  /// the current page.
  TKVLoggedUserEvent activatePage(const TKVLoggedPage& page, int32_t VEType,
                                  std::optional<TKVx_LOGMapsImpressionData> metadata,
                                  std::optional<int32_t> UE3ActivationID, bool isDefaultPage);
  /// A page on the car's display does not become the current one.
  TKVLoggedUserEvent activateCarPlayPage(const TKVLoggedPage& page, int32_t VEType,
                                         std::optional<TKVx_LOGMapsImpressionData> metadata);
  /// Uses an id up for a page that has none.
  int32_t activationIDForPage(const TKVLoggedPage& page);
  /// Null for a page that has not been activated.
  Context pageLoggingContextFromPage(const TKVLoggedPage& page) const;
  /// Activates a placeholder page if need be.
  Context loggingContextOfLastActivatedPage();
  std::vector<Context> pageLoggingContexts() const;

  // Events.
  template <std::derived_from<TKVUserEvent> Event>
  TKVLoggedUserEvent logEvent(Event event) {
    const Lock lock(mutex_);
    prepareEventForLogging(event);
    sendEvent(event);
    return {event.eventID};
  }
  TKVLoggedVEInteraction logInteraction(TKVVEInteraction interaction) { return logEvent(std::move(interaction)); }
  /// Null for an impression without a valid type or a page.
  TKVLoggedVEImpression::Ptr logImpression(const TKVVEImpression& impression);
  void logNormalUIAttention(TKVVEAttentionParams attention, const TKVLoggedVEImpression& loggedImpression);
  /// Sends a finished message behind what is already on the work queue.
  void sendEventForUE3Logger(TKVx_PRWUserEvent3 event);

  /// Gives the event the next sequence number, its client id and the time, with the last logged event as its parent;
  /// it becomes the last logged event.
  void prepareEventForLogging(TKVUserEvent& event);
  /// The same, without a parent and without becoming the last logged event.
  void prepareImpressionsAndAttentionsEventForLogging(TKVUserEvent& event);
  void addGlobalParametersToEvent(TKVUserEvent& event) const;
  /// The transport takes a copy on the work queue, where its message is made.
  template <std::derived_from<TKVUserEvent> Event>
  void sendEvent(Event& event) {
    addGlobalParametersToEvent(event);
    workQueue_->dispatchTask([transport = transport_, event = std::make_shared<const Event>(event)] {
      transport->sendTKVUserEvent(*event);
    });
  }
  /// Flushes and forgets every page, sends what is queued on the caller's thread, and forgets the last logged event.
  void resetStateForNewUser();
  /// The logger itself, in its roles as the keeper of ids and as the logger of pages.
  std::shared_ptr<TKVUserEventLogger> userEventProcessor() { return shared_from_this(); }
  std::shared_ptr<TKVUserEventLogger> logger() { return shared_from_this(); }

  // Flushing.
  void startFlushingQueues();
  double currentFlushIntervalSeconds() const { return flushIntervalSeconds_; }
  void flushPendingEvents();
  void flushImpressions();
  void flushAttentions();
  TKVUserEventLoggerWorkQueue& workQueue() const { return *workQueue_; }

  // Each of these first flushes what belongs to the time before it.
  void startLoggingAnonymously();
  void stopLoggingAnonymously();
  void appUserIDDidChangeTo(std::optional<std::string> userID);
  void startForegroundSegmentLogging(int32_t segmentID);
  void stopForegroundSegmentLogging() { startForegroundSegmentLogging(0); }
  /// Sends everything on the caller's thread.
  void appWillTerminate();

  // Kept for the host; logging does not read them.
  bool logUserEventsToConsole() const;
  void setLogUserEventsToConsole(bool log);
  std::function<bool(const TKVx_PRWUserEvent3&)> debugOutputFilter() const;
  void setDebugOutputFilter(std::function<bool(const TKVx_PRWUserEvent3&)> filter);

 private:
  using Lock = std::lock_guard<std::recursive_mutex>;

  TKVUserEventLogger(std::shared_ptr<TKVTimingClock> clock, std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                     std::shared_ptr<TKVUserEvent3Transport> transport);
  TKVVEImpressionsEvent nextImpressionsEvent();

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

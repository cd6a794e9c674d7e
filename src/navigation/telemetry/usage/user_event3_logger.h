#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <absl/time/time.h>

#include "navigation/settings/user_defaults.h"
#include "navigation/telemetry/usage/event_types.h"
#include "navigation/telemetry/usage/impression_set.h"
#include "navigation/telemetry/usage/transport.h"

/// What may be known about an interaction besides its action and its element's type.
struct TKVUserInteractionDetails {
  /// The ids, map data and fingerprint of an element, which must outlive the details.
  static TKVUserInteractionDetails of(const TKVVisualElement& element) {
    return {.ei = element.ei(), .ved = element.ved(), .mapsData = element.mapsData(), .fprintve = &element};
  }

  std::string ei;
  std::string ved;
  std::optional<TKVx_LOGMapsInteractionData> params;
  std::optional<TKVx_LOGUIState> uiState;
  int32_t cardinalDirection = 0;     ///< 0 for none.
  std::optional<int64_t> timestamp;  ///< When it happened, if not now.
  const TKVx_LOGMapsData* mapsData = nullptr;
  const TKVVisualElement* fprintve = nullptr;
};

/// Records usage events: gives each its ids and time and queues it on the transport, which sends when it is asked to.
/// An operation that queues an event returns its client event id. Main thread only.
class TKVUserEvent3Logger {
 public:
  TKVUserEvent3Logger(std::shared_ptr<TKVTimingClock> clock, std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                      std::shared_ptr<TKVUserEventLoggerControlPanel> quorvaneLoggerControlPanel,
                      std::shared_ptr<TKVUserEvent3Transport> transport);

  const std::shared_ptr<TKVTimingClock>& clock() const { return clock_; }
  const std::shared_ptr<TKVLoggerDefaults>& userDefaults() const { return userDefaults_; }
  /// Its processor hands out the ids and, with page logging, takes the events.
  const std::shared_ptr<TKVUserEventLoggerControlPanel>& quorvaneLoggerControlPanel() const { return controlPanel_; }
  const std::shared_ptr<TKVUserEvent3Transport>& transport() const { return transport_; }

  // Interactions.
  std::string addUserInteraction(TKVUserAction action, int32_t veType, const TKVUserInteractionDetails& details = {});
  std::string addPrimaryUserAction(int32_t action, int32_t veType, const TKVUserInteractionDetails& details = {});

  // Impressions are collected until `queueImpressions`. These return whether the element's type can be logged.
  bool addImpression(const TKVVisualElement& element, std::optional<int32_t> veType = {},
                     std::optional<bool> isVisible = {},
                     const TKVUserEvent3ImpressionSet::Observer& observer = nullptr) {
    return pendingImpressions_.add(element, veType, isVisible, observer);
  }
  bool addImpressionEi(std::string ei, std::string ved, int32_t veType, bool isVisible = true) {
    return pendingImpressions_.addEi(std::move(ei), std::move(ved), veType, isVisible);
  }
  bool addImpressionVeType(int32_t veType, bool isVisible = true) { return addImpressionEi("", "", veType, isVisible); }
  void queueImpressions();
  const TKVUserEvent3ImpressionSet& pendingImpressions() const { return pendingImpressions_; }

  // The application and its sessions.
  std::string addAppCheckpoint(TKVAppCheckpoint checkpoint);
  std::string addAppEvent(const TKVx_LOGPRWAppEvent& appEvent);
  std::string addAppCrashEvent(const std::string& exceptionClass, std::optional<absl::Time> date, int64_t joinKey = 0);
  std::string addAppOOMCrashEventForDate(absl::Time date) {
    return addAppCrashEvent("java.lang.OutOfMemoryError", date);
  }
  std::string addAppUnknownCrashEventForDate(absl::Time date, int64_t joinKey = 0) {
    return addAppCrashEvent("Exception", date, joinKey);
  }
  std::string addNavigationSession(const TKVx_LOGPRWNavigationSession& session);
  std::string addMediaConsumptionSession(const TKVx_LOGPRWMediaConsumptionSession& session);
  std::string addSnaptrace(const TKVx_LOGPRWSnappingTrace& trace);
  std::string addPrefetchUpgrade(int32_t type, const std::string& ei);

  /// First queues the impressions of the page before it. `page` may be null.
  std::string activatePage(const TKVLoggedPage& page, int32_t veType, int32_t activationId);
  std::string activatePage(const std::shared_ptr<const TKVVisualElement>& page, int32_t activationId);
  TKVLoggedPage activePage() const { return activePage_.lock(); }
  int32_t activePageType() const { return activePageType_; }
  int32_t activePageId() const { return activePageId_; }

  /// Keeps the ids of an event that has them.
  std::string queueAndProcessEvent(TKVx_PRWUserEvent3 event);
  /// Hands an event that already has its ids on, as it is.
  void queueEvent(TKVx_PRWUserEvent3 event);
  /// Takes the next sequence number and makes the client event id of it.
  std::string uniqueClientEventId() { return processor_->clientEventIDFromSequenceID(snatchSequenceIdAndIncrement()); }
  uint32_t snatchSequenceIdAndIncrement() { return processor_->nextSequenceID(); }
  /// The event that the next one names as its logical parent.
  std::string previousEventID() const { return processor_->lastLoggedEventID(); }
  void setPreviousEventID(const std::string& eventID) { processor_->setLastLoggedEventID(eventID); }
  std::string recentServerEventID() const { return controlPanel_->recentServerEventID(); }
  void setRecentServerEventID(const std::string& eventID) { controlPanel_->setRecentServerEventID(eventID); }
  /// Drops what is pending and zeroes the stored counters, and the copies of them read at creation.
  void reset();
  uint32_t nextSequenceID() const { return nextSequenceID_; }
  uint32_t clientCounter() const { return clientCounter_; }
  void startLoggingAnonymously();
  void stopLoggingAnonymously();
  void appUserIDDidChangeTo(std::optional<std::string> userID);

  /// For good: pages and impressions go through page logging, and all events through its work queue.
  void enableQuorvaneLoggerForVeLogging();
  bool isQuorvaneLoggerEnabledForVeLogging() const { return usesPageLogging_; }

  // Kept for the host's debugging tools; the logger itself does not read them.
  bool logUserEvents() const { return logUserEvents_; }
  void setLogUserEvents(bool logUserEvents) { logUserEvents_ = logUserEvents; }
  using DebugOutputFilter = std::function<std::string(const TKVx_PRWUserEvent3&)>;
  const DebugOutputFilter& debugOutputFilter() const { return debugOutputFilter_; }
  void setDebugOutputFilter(DebugOutputFilter filter) { debugOutputFilter_ = std::move(filter); }

 private:
  void linkToImpression(TKVx_LOGPRWUserInteraction& interaction) const;
  void prepareImpressionEvent(TKVx_PRWUserEvent3& event) const;

  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<TKVLoggerDefaults> userDefaults_;
  const std::shared_ptr<TKVUserEventLoggerControlPanel> controlPanel_;
  const std::shared_ptr<TKVUserEventProcessing> processor_;
  const std::shared_ptr<TKVUserEvent3Transport> transport_;
  TKVUserEvent3ImpressionSet pendingImpressions_;
  bool usesPageLogging_ = false;
  bool logUserEvents_ = false;
  DebugOutputFilter debugOutputFilter_;
  std::weak_ptr<const void> activePage_;
  int32_t activePageType_ = 0;
  int32_t activePageId_ = 0;
  // As stored when the logger was made; the processor keeps the counter that events use.
  uint32_t nextSequenceID_ = 0;
  uint32_t clientCounter_ = 0;
};

#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "navigation/telemetry/usage/pages/page_logging_context.h"

// The roles of the page logger, so that a host can put in its own. The library's is `TKVUserEventLogger`.

/// Hands out the ids of usage events and takes finished messages. An empty id stands for none.
class TKVUserEventProcessing {
 public:
  virtual ~TKVUserEventProcessing() = default;

  /// Uses the number up; the next survives a restart.
  virtual uint32_t nextSequenceID() = 0;
  virtual std::string clientEventIDFromSequenceID(uint32_t sequenceID) const = 0;
  virtual std::string lastLoggedEventID() const = 0;
  virtual void setLastLoggedEventID(std::string eventID) = 0;

  /// Gives the event the next sequence number, its client id and the time, with the last logged event as its parent;
  /// it becomes the last logged event.
  virtual void prepareEventForLogging(TKVUserEvent& event) = 0;
  /// The same, without a parent and without becoming the last logged event.
  virtual void prepareImpressionsAndAttentionsEventForLogging(TKVUserEvent& event) = 0;
  /// What every event sent carries about the application's state.
  virtual void addGlobalParametersToEvent(TKVUserEvent& event) const = 0;
  /// Sends a finished message behind what is already waiting to be sent.
  virtual void sendEventForUE3Logger(TKVx_PRWUserEvent3 event) = 0;

  /// Makes the page the current one. Without an activation id (or with -1) the page keeps the one it has, or gets the
  /// next.
  virtual TKVLoggedUserEvent activatePage(const TKVLoggedPage& page, int32_t VEType,
                                          std::optional<int32_t> UE3ActivationID = std::nullopt) = 0;
  /// Activates a placeholder page when no page has been made the current one.
  virtual std::shared_ptr<TKVPageLoggingContext> loggingContextOfLastActivatedPage() = 0;
};

/// Logs the visual elements of pages: activations, impressions, interactions and attention.
class TKVVELogging {
 public:
  virtual ~TKVVELogging() = default;

  /// With an id and another type than the page's context has, the page gets a new context. `isDefaultPage` makes it
  /// the current page.
  virtual TKVLoggedUserEvent activatePage(const TKVLoggedPage& page, int32_t VEType,
                                          std::optional<TKVx_LOGMapsImpressionData> metadata,
                                          std::optional<int32_t> UE3ActivationID, bool isDefaultPage) = 0;
  /// Uses an id up for a page that has none.
  virtual int32_t activationIDForPage(const TKVLoggedPage& page) = 0;
  /// Null for a page that has not been activated.
  virtual std::shared_ptr<TKVPageLoggingContext> pageLoggingContextFromPage(const TKVLoggedPage& page) const = 0;
  /// Null for an impression without a valid type or a page.
  virtual TKVLoggedVEImpression::Ptr logImpression(const TKVVEImpression& impression) = 0;
  virtual TKVLoggedVEInteraction logInteraction(TKVVEInteraction interaction) = 0;
  /// Dropped when the impression has no base event.
  virtual void logNormalUIAttention(TKVVEAttentionParams attention, const TKVLoggedVEImpression& loggedImpression) = 0;
};

/// Logs any event of page logging, and sends what pages collect.
class TKVUserEventLogging : public TKVVELogging {
 public:
  /// Gives the event its ids, with the last logged event as its parent, and sends it.
  virtual TKVLoggedUserEvent logEvent(std::shared_ptr<TKVUserEvent> event) = 0;
  template <std::derived_from<TKVUserEvent> Event>
  TKVLoggedUserEvent logEvent(Event event) {
    return logEvent(std::make_shared<Event>(std::move(event)));
  }

  /// Sends what has been collected at a steady period from now on.
  virtual void startFlushingQueues() = 0;
  virtual void flushPendingEvents() = 0;
  virtual void flushImpressions() = 0;
  virtual void flushAttentions() = 0;
};

/// Logs the pages of the car's display, which never become the current page.
class TKVCarPlayEventLogging {
 public:
  virtual ~TKVCarPlayEventLogging() = default;

  virtual TKVLoggedUserEvent activateCarPlayPage(const TKVLoggedPage& page, int32_t VEType,
                                                 std::optional<TKVx_LOGMapsImpressionData> metadata) = 0;
};

/// What the user-event-3 logger steers page logging with.
class TKVUserEventLoggerControlPanel {
 public:
  virtual ~TKVUserEventLoggerControlPanel() = default;

  virtual std::shared_ptr<TKVUserEventProcessing> userEventProcessor() = 0;
  virtual std::shared_ptr<TKVUserEventLogging> logger() = 0;

  virtual std::string recentServerEventID() const = 0;
  /// Ignores an id that is not a server's.
  virtual void setRecentServerEventID(const std::string& eventID) = 0;

  // Each of these first flushes what belongs to the time before it.
  virtual void startLoggingAnonymously() = 0;
  virtual void stopLoggingAnonymously() = 0;
  virtual void appUserIDDidChangeTo(std::optional<std::string> userID) = 0;
  virtual void startForegroundSegmentLogging(int32_t segmentID) = 0;
  virtual void stopForegroundSegmentLogging() = 0;
  /// Sends everything on the caller's thread.
  virtual void appWillTerminate() = 0;
  /// Flushes and forgets every page, sends what is waiting on the caller's thread, and forgets the last logged event.
  virtual void resetStateForNewUser() = 0;

  // Kept for the host; logging does not read them.
  virtual bool logUserEventsToConsole() const = 0;
  virtual void setLogUserEventsToConsole(bool log) = 0;
  virtual std::function<bool(const TKVx_PRWUserEvent3&)> debugOutputFilter() const = 0;
  virtual void setDebugOutputFilter(std::function<bool(const TKVx_PRWUserEvent3&)> filter) = 0;
};

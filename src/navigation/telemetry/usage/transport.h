#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/messages/user_events.pb.h"
#include "map_framework/services/timing_clock.h"
#include "platform/foundation/error.h"
#include "util/listener_set.h"

class TKVDASHConnection;
class TKVUserEvent3DASHTransport;

using TKVUserEvent3Transport = TKVUserEvent3DASHTransport;

/// Keeps the events that could not be sent, for a host that wants them to outlive the process.
class TKVUserEvent3Retrier {
 public:
  virtual ~TKVUserEvent3Retrier() = default;
  /// The handlers may be empty.
  virtual void saveUserEventsForRetrying(std::vector<TKVx_PRWUserEvent3> events,
                                         std::function<void()> completionHandler) = 0;
  virtual void retryMostRecentUserEvents(std::function<void()> completionHandler) = 0;
};

/// Sees each usage event just before it is put into a request.
class TKVUserEvent3TransportListener {
 public:
  virtual ~TKVUserEvent3TransportListener() = default;
  virtual void userEvent3TransportWillSendEvent(TKVUserEvent3Transport& transport, const TKVx_PRWUserEvent3& event) = 0;
};

/// The outbox of usage events. They wait until somebody asks for them to be sent, and then leave in one request. A
/// batch that fails goes to the retrier or, without one, back into the queue. Thread-safe; must be owned by a shared
/// pointer.
class TKVUserEvent3DASHTransport : public std::enable_shared_from_this<TKVUserEvent3DASHTransport> {
 public:
  using CompletionHandler = std::function<void(const std::optional<foundation::Error>&)>;

  TKVUserEvent3DASHTransport(std::shared_ptr<TKVDASHConnection> connection, std::shared_ptr<TKVTimingClock> clock)
      : connection_(std::move(connection)), clock_(std::move(clock)) {}

  /// Only queues the event.
  void sendEvent(TKVx_PRWUserEvent3 event);
  /// The handler runs on the main queue, or at once when there is nothing to send.
  void sendPendingEvents(CompletionHandler completionHandler = nullptr);
  /// Hands the queue to the retrier, if there is one, and returns the number of events handed over.
  size_t savePendingEvents(std::function<void()> retrierSaveCallback);
  /// Drops the queue.
  void reset() { takeEvents(); }
  void startLoggingAnonymously() { sendPendingEvents(); }
  void stopLoggingAnonymously() { sendPendingEvents(); }

  std::vector<TKVx_PRWUserEvent3> queuedEventsCopy() const;
  int queuedEventCount() const;

  void addListener(const std::shared_ptr<TKVUserEvent3TransportListener>& listener);
  void removeListener(const TKVUserEvent3TransportListener* listener);
  std::shared_ptr<TKVUserEvent3Retrier> retrier() const;
  void setRetrier(std::shared_ptr<TKVUserEvent3Retrier> retrier);
  /// The application's user. It is not sent.
  std::string obfuscatedOxelID() const;
  void setObfuscatedOxelID(std::string id);

 private:
  using Lock = std::lock_guard<std::mutex>;

  std::vector<TKVx_PRWUserEvent3> takeEvents();
  void handleFailedEvents(std::vector<TKVx_PRWUserEvent3> events);

  const std::shared_ptr<TKVDASHConnection> connection_;
  const std::shared_ptr<TKVTimingClock> clock_;
  mutable std::mutex mutex_;
  std::vector<TKVx_PRWUserEvent3> pendingEvents_;
  ListenerSet<TKVUserEvent3TransportListener> listeners_;
  std::shared_ptr<TKVUserEvent3Retrier> retrier_;
  std::string obfuscatedOxelID_;
};

inline std::shared_ptr<TKVUserEvent3Transport> TKVCreateUserEvent3Transport(
    std::shared_ptr<TKVDASHConnection> connection, std::shared_ptr<TKVTimingClock> clock) {
  return std::make_shared<TKVUserEvent3DASHTransport>(std::move(connection), std::move(clock));
}

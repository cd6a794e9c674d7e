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
class TKVUserEvent3Transport;
struct TKVUserEvent;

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

/// The outbox of usage events. They wait until somebody asks for them to be sent, and then leave in one request.
class TKVUserEvent3Transport {
 public:
  using CompletionHandler = std::function<void(const std::optional<foundation::Error>&)>;

  virtual ~TKVUserEvent3Transport() = default;

  /// Only queues the event.
  virtual void sendEvent(TKVx_PRWUserEvent3 event) = 0;
  /// Queues the event's whole message.
  virtual void sendTKVUserEvent(const TKVUserEvent& event) = 0;
  virtual void sendTallyrunEvent(const TKVx_PRWTallyrunUserEvent3Proto& event) = 0;
  /// The handler runs on the main queue, or at once when there is nothing to send.
  virtual void sendPendingEvents(CompletionHandler completionHandler = nullptr) = 0;
  /// Hands the queue to the retrier, if there is one, and returns the number of events handed over.
  virtual size_t savePendingEvents(std::function<void()> retrierSaveCallback) = 0;
  /// Events of a failed batch: to the retrier, or back to the end of the queue.
  virtual void handleFailedEvents(std::vector<TKVx_PRWUserEvent3> events) = 0;
  /// Drops the queue.
  virtual void reset() = 0;
  virtual void startLoggingAnonymously() = 0;
  virtual void stopLoggingAnonymously() = 0;

  virtual std::vector<TKVx_PRWUserEvent3> queuedEventsCopy() const = 0;
  virtual int queuedEventCount() const = 0;

  virtual void addListener(const std::shared_ptr<TKVUserEvent3TransportListener>& listener) = 0;
  virtual void removeListener(const TKVUserEvent3TransportListener* listener) = 0;
  virtual std::shared_ptr<TKVUserEvent3Retrier> retrier() const = 0;
  virtual void setRetrier(std::shared_ptr<TKVUserEvent3Retrier> retrier) = 0;
  /// The application's user, or none. It is not sent.
  virtual std::optional<std::string> obfuscatedOxelID() const = 0;
  virtual void setObfuscatedOxelID(std::optional<std::string> id) = 0;
};

/// The transport over the server connection. A batch that fails goes to the retrier or, without one, back into the
/// queue. Thread-safe; must be owned by a shared pointer.
class TKVUserEvent3DASHTransport final : public TKVUserEvent3Transport,
                                         public std::enable_shared_from_this<TKVUserEvent3DASHTransport> {
 public:
  TKVUserEvent3DASHTransport(std::shared_ptr<TKVDASHConnection> connection, std::shared_ptr<TKVTimingClock> clock)
      : connection_(std::move(connection)), clock_(std::move(clock)) {}

  void sendEvent(TKVx_PRWUserEvent3 event) override;
  void sendTKVUserEvent(const TKVUserEvent& event) override;
  /// Counters leave through the event-logging client, not as usage events.
  void sendTallyrunEvent(const TKVx_PRWTallyrunUserEvent3Proto&) override {}
  void sendPendingEvents(CompletionHandler completionHandler = nullptr) override;
  size_t savePendingEvents(std::function<void()> retrierSaveCallback) override;
  void handleFailedEvents(std::vector<TKVx_PRWUserEvent3> events) override;
  void reset() override { takeEvents(); }
  void startLoggingAnonymously() override { sendPendingEvents(); }
  void stopLoggingAnonymously() override { sendPendingEvents(); }

  std::vector<TKVx_PRWUserEvent3> queuedEventsCopy() const override;
  int queuedEventCount() const override;

  void addListener(const std::shared_ptr<TKVUserEvent3TransportListener>& listener) override;
  void removeListener(const TKVUserEvent3TransportListener* listener) override;
  std::shared_ptr<TKVUserEvent3Retrier> retrier() const override;
  void setRetrier(std::shared_ptr<TKVUserEvent3Retrier> retrier) override;
  std::optional<std::string> obfuscatedOxelID() const override;
  void setObfuscatedOxelID(std::optional<std::string> id) override;

 private:
  using Lock = std::lock_guard<std::mutex>;

  std::vector<TKVx_PRWUserEvent3> takeEvents();

  const std::shared_ptr<TKVDASHConnection> connection_;
  const std::shared_ptr<TKVTimingClock> clock_;
  mutable std::mutex mutex_;
  std::vector<TKVx_PRWUserEvent3> pendingEvents_;
  ListenerSet<TKVUserEvent3TransportListener> listeners_;
  std::shared_ptr<TKVUserEvent3Retrier> retrier_;
  std::optional<std::string> obfuscatedOxelID_;
};

inline std::shared_ptr<TKVUserEvent3Transport> TKVCreateUserEvent3Transport(
    std::shared_ptr<TKVDASHConnection> connection, std::shared_ptr<TKVTimingClock> clock) {
  return std::make_shared<TKVUserEvent3DASHTransport>(std::move(connection), std::move(clock));
}

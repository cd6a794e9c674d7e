#include "navigation/telemetry/usage/transport.h"

#include <algorithm>
#include <utility>

#include "map_framework/messages/request_ids.h"
#include "map_framework/services/network/connection.h"
#include "navigation/telemetry/usage/pages/user_events.h"

void TKVUserEvent3DASHTransport::sendEvent(TKVx_PRWUserEvent3 event) {
  std::unique_lock lock(mutex_);
  const auto listeners = listeners_.snapshot();
  lock.unlock();
  for (const auto& listener : listeners) listener->userEvent3TransportWillSendEvent(*this, event);
  lock.lock();
  pendingEvents_.push_back(std::move(event));
}

void TKVUserEvent3DASHTransport::sendTKVUserEvent(const TKVUserEvent& event) {
  sendEvent(event.processedUserEvent3Proto());
}

void TKVUserEvent3DASHTransport::sendPendingEvents(CompletionHandler completionHandler) {
  std::vector<TKVx_PRWUserEvent3> events = takeEvents();
  if (events.empty()) {
    if (completionHandler) completionHandler(std::nullopt);
    return;
  }
  TKVx_PRWUserEvent3RequestProto request;
  request.mutable_event()->Assign(events.begin(), events.end());
  request.set_client_send_timestamp_ms(clock_->currentTimeMillis());

  auto handler = [self = shared_from_this(), events = std::move(events), completionHandler](
                     const auto&, const std::optional<foundation::Error>& error) {
    if (error) {
      self->handleFailedEvents(events);
    } else if (const auto retrier = self->retrier()) {
      retrier->retryMostRecentUserEvents(nullptr);
    }
    if (completionHandler) completionHandler(error);
  };
  connection_->sendRequest(TKVDASHProtobufferRequest::requestWithID<TKVx_PRWUserEvent3ResponseProto>(
      kTKVRequestIDUserEvents, request, dispatch::MainQueue(), std::move(handler)));
}

void TKVUserEvent3DASHTransport::handleFailedEvents(std::vector<TKVx_PRWUserEvent3> events) {
  if (const auto keeper = retrier()) return keeper->saveUserEventsForRetrying(std::move(events), nullptr);
  const Lock lock(mutex_);
  std::ranges::move(events, std::back_inserter(pendingEvents_));
}

size_t TKVUserEvent3DASHTransport::savePendingEvents(std::function<void()> retrierSaveCallback) {
  const auto keeper = retrier();
  if (!keeper) return 0;
  std::vector<TKVx_PRWUserEvent3> events = takeEvents();
  const size_t count = events.size();
  keeper->saveUserEventsForRetrying(std::move(events), std::move(retrierSaveCallback));
  return count;
}

std::vector<TKVx_PRWUserEvent3> TKVUserEvent3DASHTransport::takeEvents() {
  const Lock lock(mutex_);
  return std::exchange(pendingEvents_, {});
}

std::vector<TKVx_PRWUserEvent3> TKVUserEvent3DASHTransport::queuedEventsCopy() const {
  const Lock lock(mutex_);
  return pendingEvents_;
}

int TKVUserEvent3DASHTransport::queuedEventCount() const {
  const Lock lock(mutex_);
  return static_cast<int>(pendingEvents_.size());
}

void TKVUserEvent3DASHTransport::addListener(const std::shared_ptr<TKVUserEvent3TransportListener>& listener) {
  const Lock lock(mutex_);
  listeners_.add(listener);
}

void TKVUserEvent3DASHTransport::removeListener(const TKVUserEvent3TransportListener* listener) {
  const Lock lock(mutex_);
  listeners_.remove(listener);
}

std::shared_ptr<TKVUserEvent3Retrier> TKVUserEvent3DASHTransport::retrier() const {
  const Lock lock(mutex_);
  return retrier_;
}

void TKVUserEvent3DASHTransport::setRetrier(std::shared_ptr<TKVUserEvent3Retrier> retrier) {
  const Lock lock(mutex_);
  retrier_.swap(retrier);
}

std::optional<std::string> TKVUserEvent3DASHTransport::obfuscatedOxelID() const {
  const Lock lock(mutex_);
  return obfuscatedOxelID_;
}

void TKVUserEvent3DASHTransport::setObfuscatedOxelID(std::optional<std::string> id) {
  const Lock lock(mutex_);
  obfuscatedOxelID_ = std::move(id);
}

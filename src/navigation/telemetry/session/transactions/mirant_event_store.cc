#include "navigation/telemetry/session/transactions/mirant_event_store.h"

#include "map_framework/services/registry.h"
#include "platform/foundation/exceptions.h"

using Store = TKVNavigationSessionMirantEventStore;

std::shared_ptr<Store> Store::sharedMirantEventStore() { return TKVx_QNVRegistry::shared().serviceOrDefault<Store>(); }

void Store::addMirantEvents(const Events& events) {
  TKVCheckMainThread();
  pending_.insert(pending_.end(), events.begin(), events.end());
}

Store::Events Store::pendingMirantEvents() const {
  TKVCheckMainThread();
  return pending_;
}

void Store::clearPendingMirantEvents() {
  TKVCheckMainThread();
  pending_.clear();
}

std::optional<uint64_t> Store::lastKnownGuidedNavSessionID() const {
  TKVCheckMainThread();
  return lastSessionID_;
}

void Store::setLastKnownGuidedNavSessionID(uint64_t sessionID) {
  TKVCheckMainThread();
  lastSessionID_ = sessionID;
}

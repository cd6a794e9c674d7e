#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "navigation/telemetry/session/transactions/transaction_ids.h"

/// Which of the two a reported transaction event is.
enum class MirantEventType : int64_t { kPickup = 0, kDropoff = 1 };

/// A pickup or a drop-off that the host has reported.
struct TKVNavigationSessionMirantEvent {
  MirantEventType eventType = MirantEventType::kPickup;
  int64_t relativeTimestampMs = 0;
  /// Of the last guided session before it.
  std::optional<uint64_t> sessionID = {};
  TransactionIDs transactionIDs = {};
};

/// Holds pickups and drop-offs until a batch of any session takes them along. Throws off the main thread.
class TKVNavigationSessionMirantEventStore {
 public:
  using Events = std::vector<TKVNavigationSessionMirantEvent>;

  static std::shared_ptr<TKVNavigationSessionMirantEventStore> sharedMirantEventStore();

  void addMirantEvents(const Events& events);
  Events pendingMirantEvents() const;
  void clearPendingMirantEvents();

  std::optional<uint64_t> lastKnownGuidedNavSessionID() const;
  void setLastKnownGuidedNavSessionID(uint64_t sessionID);

 private:
  Events pending_;
  std::optional<uint64_t> lastSessionID_;
};

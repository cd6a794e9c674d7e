#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "map_framework/services/timing_clock.h"
#include "navigation/directions/service/directions_service.h"

/// One search: in flight, with the callers who wait for it, or answered. Main thread only.
class TKVx_DirectionsSearchEntry {
 public:
  using Ptr = std::shared_ptr<TKVx_DirectionsSearchEntry>;
  using Handler = TKVDirectionsService::DirectionsHandler;

  TKVx_DirectionsSearchEntry(const TKVx_DirectionsRequest& request, int64_t timestampMs)
      : search_(request.search), timestamp_(timestampMs), isPrefetch_(request.isPrefetch) {}

  const TKVDSearch::Ptr& directionsSearch() const { return search_; }
  int64_t timestamp() const { return timestamp_; }
  bool isPrefetch() const { return isPrefetch_; }
  void setIsPrefetch(bool isPrefetch) { isPrefetch_ = isPrefetch; }
  /// Both are null until the answer is in.
  const TKVDResponse::Ptr& response() const { return response_; }
  const TKVx_DirectionsRequest::Ptr& serverRefinedRequest() const { return serverRefinedRequest_; }

  /// Returns the ID by which the handler is known.
  uint64_t addHandler(Handler handler);
  void removeHandler(uint64_t id) { pendingClients_.erase(id); }
  bool hasHandler(uint64_t id) const { return pendingClients_.contains(id); }

  /// Keeps the answer and calls, in order, the handlers that were waiting before this call.
  void invokeHandlersWithResponse(const TKVDResponse::Ptr& response,
                                  const TKVx_DirectionsRequest::Ptr& serverRefinedRequest,
                                  const TKVHybridResponseStatus& status, const TKVx_DirectionsSearchToken::Ptr& token,
                                  const TKVDirectionsService::Error& error);

  std::string description() const;

 private:
  const TKVDSearch::Ptr search_;
  const int64_t timestamp_;
  bool isPrefetch_;
  TKVDResponse::Ptr response_;
  TKVx_DirectionsRequest::Ptr serverRefinedRequest_;
  std::map<uint64_t, Handler> pendingClients_;
  uint64_t lastHandlerID_ = 0;
};

/// The recent searches. An entry serves an equal search until it expires or the device moves on. Thread-safe.
class TKVx_DirectionsSearchManager {
 public:
  using Entry = TKVx_DirectionsSearchEntry;

  static constexpr int64_t kDefaultLifetimeMs = 180'000;
  static constexpr double kDefaultMyLocationDeltaMeters = 25;

  explicit TKVx_DirectionsSearchManager(std::shared_ptr<const TKVTimingClock> clock,
                                        int64_t lifetimeMs = kDefaultLifetimeMs,
                                        double myLocationDeltaMeters = kDefaultMyLocationDeltaMeters)
      : clock_(std::move(clock)), lifetimeMs_(lifetimeMs), myLocationDeltaMeters_(myLocationDeltaMeters) {}

  size_t count() const;
  /// How far, in metres, the device may have moved for a search from or to it to be served again.
  double myLocationDeltaMeters() const;
  void setMyLocationDeltaMeters(double meters);
  int64_t oldestValidTimestamp() const { return clock_->currentTimeMillis() - lifetimeMs_; }
  bool cachedDirectionsSearchIsValidForDisplay(const TKVDSearch& cached, const TKVDSearch& updated,
                                               int64_t timestampMs) const;

  /// Null when no entry serves the search. At most once a lifetime, it also drops the expired entries.
  Entry::Ptr entryForSearch(const TKVDSearch& search);
  /// Replaces that of an equal search. A search from or to an unknown device position is not kept.
  void addEntry(Entry::Ptr entry);
  void removeEntryForSearch(const TKVDSearch& search);
  void removeAllEntries();

 private:
  struct SearchHash {
    size_t operator()(const TKVDSearch& search) const { return search.hash(); }
  };

  bool isValidForDisplay(const TKVDSearch& cached, const TKVDSearch& updated, int64_t timestampMs,
                         double myLocationDeltaMeters) const;
  void purgeIfDue();

  const std::shared_ptr<const TKVTimingClock> clock_;
  const int64_t lifetimeMs_;
  mutable std::mutex mutex_;
  double myLocationDeltaMeters_;
  std::unordered_map<TKVDSearch, Entry::Ptr, SearchHash> entries_;
  int64_t lastCacheCheck_ = 0;
};

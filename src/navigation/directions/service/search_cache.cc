#include "navigation/directions/service/search_cache.h"

#include <utility>

#include "platform/foundation/format.h"

uint64_t TKVx_DirectionsSearchEntry::addHandler(Handler handler) {
  ++lastHandlerID_;
  if (handler) pendingClients_.emplace(lastHandlerID_, std::move(handler));
  return lastHandlerID_;
}

void TKVx_DirectionsSearchEntry::invokeHandlersWithResponse(const TKVDResponse::Ptr& response,
                                                            const TKVx_DirectionsRequest::Ptr& serverRefinedRequest,
                                                            const TKVHybridResponseStatus& status,
                                                            const TKVx_DirectionsSearchToken::Ptr& token,
                                                            const TKVDirectionsService::Error& error) {
  response_ = response;
  serverRefinedRequest_ = serverRefinedRequest;
  for (const auto& [id, handler] : std::exchange(pendingClients_, {}))
    handler(response, serverRefinedRequest, status, token, error);
}

std::string TKVx_DirectionsSearchEntry::description() const {
  return foundation::Format("TKVx_DirectionsSearchEntry %p ts %lld", this, timestamp_);
}

size_t TKVx_DirectionsSearchManager::count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

double TKVx_DirectionsSearchManager::myLocationDeltaMeters() const {
  std::lock_guard lock(mutex_);
  return myLocationDeltaMeters_;
}

void TKVx_DirectionsSearchManager::setMyLocationDeltaMeters(double meters) {
  std::lock_guard lock(mutex_);
  myLocationDeltaMeters_ = meters;
}

bool TKVx_DirectionsSearchManager::cachedDirectionsSearchIsValidForDisplay(const TKVDSearch& cached,
                                                                           const TKVDSearch& updated,
                                                                           int64_t timestampMs) const {
  return isValidForDisplay(cached, updated, timestampMs, myLocationDeltaMeters());
}

bool TKVx_DirectionsSearchManager::isValidForDisplay(const TKVDSearch& cached, const TKVDSearch& updated,
                                                     int64_t timestampMs, double myLocationDeltaMeters) const {
  return oldestValidTimestamp() < timestampMs && cached == updated &&
         cached.isMyLocationClose(updated, myLocationDeltaMeters);
}

TKVx_DirectionsSearchEntry::Ptr TKVx_DirectionsSearchManager::entryForSearch(const TKVDSearch& search) {
  if (!search.hasValidMyLocationCoordinates()) return nullptr;
  std::lock_guard lock(mutex_);
  purgeIfDue();
  const auto found = entries_.find(search);
  if (found == entries_.end()) return nullptr;
  const Entry::Ptr& entry = found->second;
  return isValidForDisplay(*entry->directionsSearch(), search, entry->timestamp(), myLocationDeltaMeters_) ? entry
                                                                                                           : nullptr;
}

void TKVx_DirectionsSearchManager::purgeIfDue() {
  const int64_t oldest = oldestValidTimestamp();
  if (oldest <= lastCacheCheck_) return;
  std::erase_if(entries_, [oldest](const auto& each) { return each.second->timestamp() <= oldest; });
  lastCacheCheck_ = clock_->currentTimeMillis();
}

void TKVx_DirectionsSearchManager::addEntry(Entry::Ptr entry) {
  const TKVDSearch::Ptr search = entry->directionsSearch();
  if (!search || !search->hasValidMyLocationCoordinates()) return;
  std::lock_guard lock(mutex_);
  entries_.erase(*search);
  entries_.emplace(*search, std::move(entry));
}

void TKVx_DirectionsSearchManager::removeEntryForSearch(const TKVDSearch& search) {
  std::lock_guard lock(mutex_);
  entries_.erase(search);
}

void TKVx_DirectionsSearchManager::removeAllEntries() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// Searches and their cache. The requests made during guidance are in guidance_requests.cc.

#include "navigation/directions/service/caching_directions_service.h"

#include <utility>

#include "map_framework/services/error_reporter.h"
#include "navigation/directions/service/building/request_messages.h"
#include "platform/foundation/notification_center.h"

namespace {

using enum TKVHybridFetchMode;

bool IsComplete(const TKVx_DirectionsRequest::Ptr& request) {
  return request && request->search && request->search->startingPoint && request->search->destination();
}

void RejectIncompleteSearch(TKVDirectionsService::DirectionsHandler handler) {
  if (!handler) return;
  dispatch::MainQueue().async([handler = std::move(handler)] {
    handler(nullptr, nullptr, {.fetchMode = kOnlineOrBothOnlineOffline}, nullptr,
            TKVMakeClassError(kDirectionsServiceClassName,
                              static_cast<int64_t>(DirectionsServiceError::kIncompleteSearch)));
  });
}

TKVx_DirectionsSearchToken::Ptr Join(const TKVx_DirectionsSearchEntry::Ptr& entry,
                                     TKVDirectionsService::DirectionsHandler handler) {
  return std::make_shared<TKVx_DirectionsSearchToken>(
      TKVx_DirectionsSearchToken{entry, entry->addHandler(std::move(handler))});
}

}  // namespace

TKVx_DirectionsSearchToken::Ptr TKVx_DirectionsService::requestDirections(TKVx_DirectionsRequest::Ptr request,
                                                                          bool onlineOnly, XEJDistanceUnit distanceUnit,
                                                                          DirectionsHandler handler) {
  if (!IsComplete(request)) {
    RejectIncompleteSearch(std::move(handler));
    return nullptr;
  }
  const TKVDLocation::Ptr location = uses_.lastLocation();
  request = DirectionsRequestWithUpdatedMyLocation(request, location);

  if (const Entry::Ptr entry = directionsEntries_.entryForSearch(*request->search)) {
    if (!entry->response()) return Join(entry, std::move(handler));
    answerFromCache(*entry, *request, std::move(handler));
    return nullptr;
  }
  const Entry::Ptr entry = newEntry(*request);
  directionsEntries_.addEntry(entry);
  const TKVx_DirectionsSearchToken::Ptr token = Join(entry, handler);
  sendSearch({request, location, entry, token}, onlineOnly, distanceUnit, std::move(handler));
  return token;
}

void TKVx_DirectionsService::answerFromCache(Entry& entry, const TKVx_DirectionsRequest& request,
                                             DirectionsHandler handler) {
  const bool isPrefetchUpgrade = entry.isPrefetch() && !request.isPrefetch;
  didFindResponseInCache(*entry.response(), isPrefetchUpgrade);
  if (isPrefetchUpgrade) entry.setIsPrefetch(false);
  if (!handler) return;
  dispatch::MainQueue().async(
      [handler = std::move(handler), response = entry.response(), refined = entry.serverRefinedRequest()] {
        handler(response, refined, response->responseStatus, nullptr, std::nullopt);
      });
}

void TKVx_DirectionsService::sendSearch(const PendingSearch& search, bool onlineOnly, XEJDistanceUnit distanceUnit,
                                        DirectionsHandler handler) {
  RequestProto sent = TKVx_DirectionsProtoUtil::directionsRequestProtoWithDirectionsRequest(
      *search.request, distanceUnit, *uses_.clientParameters);
  appendAdditionalInformationToRequest(sent);
  logFerrowRequest(sent);

  auto receive = [this, self = shared_from_this(), search, sent, handler = std::move(handler)](
                     const MessagePtr<ResponseProto>& message, const TKVHybridResponseStatus& status,
                     const Error& error) {
    if (message) logFerrowResponse(*message);
    if (!status.isOfflineResponse) return buildSearchResponse(search, message, status, error);

    // Only the sender hears an offline answer. The shared entry waits for the online one.
    receivedOfflineResponseProto(message, sent, error, /*cacheable=*/false);
    if (error || !search.entry->hasHandler(search.token->handlerID)) return;
    PendingSearch interim = search;
    interim.cacheable = false;
    buildInNewEntry(std::move(interim), message, status, handler);
  };
  uses_.hybridDirectionsService->hybridDirectionsWithRequest(
      sent, onlineOnly ? kOnlineOnly : kOnlineOrBothOnlineOffline, dispatch::MainQueue(), std::move(receive));
}

void TKVx_DirectionsService::handleDirectionsResponse(MessagePtr<ResponseProto> message, bool cacheable,
                                                      TKVx_DirectionsRequest::Ptr request, TKVDLocation::Ptr location,
                                                      TKVx_DirectionsSearchToken::Ptr token,
                                                      DirectionsHandler handler) {
  handleDirectionsResponse(std::move(message), cacheable, std::move(request), std::move(location), {}, std::move(token),
                           std::move(handler));
}

void TKVx_DirectionsService::handleDirectionsResponse(MessagePtr<ResponseProto> message, bool cacheable,
                                                      TKVx_DirectionsRequest::Ptr request, TKVDLocation::Ptr location,
                                                      const TKVHybridResponseStatus& status,
                                                      TKVx_DirectionsSearchToken::Ptr token,
                                                      DirectionsHandler handler) {
  if (!request || !request->search) return RejectIncompleteSearch(std::move(handler));
  buildInNewEntry({std::move(request), std::move(location), nullptr, std::move(token), cacheable}, std::move(message),
                  status, std::move(handler));
}

void TKVx_DirectionsService::buildInNewEntry(PendingSearch search, MessagePtr<ResponseProto> message,
                                             const TKVHybridResponseStatus& status, DirectionsHandler handler) {
  search.entry = newEntry(*search.request);
  search.entry->addHandler(std::move(handler));
  if (search.cacheable) directionsEntries_.addEntry(search.entry);
  buildSearchResponse(search, std::move(message), status, std::nullopt);
}

void TKVx_DirectionsService::buildSearchResponse(const PendingSearch& search, MessagePtr<ResponseProto> message,
                                                 const TKVHybridResponseStatus& status, const Error& networkError) {
  const TKVDSearch& asked = *search.request->search;
  resolveDirectionsFromResponseProto(
      {std::move(message), search.request, asked.waypoints, status, asked.options, search.location},
      [self = shared_from_this(), search, status, networkError](const Builder& builder) {
        self->completeSearch(search, builder, status, networkError ? networkError : builder.error());
      });
}

void TKVx_DirectionsService::completeSearch(const PendingSearch& search, const Builder& builder,
                                            const TKVHybridResponseStatus& status, const Error& error) {
  if (!error) {
    foundation::NotificationCenter::defaultCenter().post(
        TKVx_kDirectionsServiceDidSearch, static_cast<const TKVDirectionsService*>(this),
        {{kDirectionsServiceDidSearchRequestKey, search.request},
         {kDirectionsServiceDidSearchResponseKey, builder.response()}});
  }
  if (search.cacheable) updateCache(search, builder, status, /*succeeded=*/!error);
  const TKVx_DirectionsRequest::Ptr& refined = builder.serverRefinedRequest();
  search.entry->invokeHandlersWithResponse(builder.response(), refined ? refined : search.request, status, search.token,
                                           error);
  // What the offline router alone answered is handed on, never kept.
  if (status.fetchMode == TKVHybridFetchMode::kOfflineOnly) {
    directionsEntries_.removeEntryForSearch(*search.request->search);
  }
}

void TKVx_DirectionsService::updateCache(const PendingSearch& search, const Builder& builder,
                                         const TKVHybridResponseStatus& status, bool succeeded) {
  const TKVDSearch& asked = *search.request->search;
  // An entry that has been replaced, has expired or was cleared no longer speaks for its search.
  if (directionsEntries_.entryForSearch(asked) != search.entry) return;
  if (!succeeded) return directionsEntries_.removeEntryForSearch(asked);
  if (const TKVx_DirectionsRequest::Ptr& refined = builder.serverRefinedRequest()) {
    const Entry::Ptr entry = newEntry(*refined, /*isRefinedRequest=*/true);
    entry->invokeHandlersWithResponse(builder.response(), refined, status, search.token, std::nullopt);
    directionsEntries_.addEntry(entry);
  }
}

void TKVx_DirectionsService::abandonDirectionsSearch(const TKVx_DirectionsSearchToken::Ptr& token) {
  if (const Entry::Ptr entry = token ? token->directionsEntry.lock() : nullptr) entry->removeHandler(token->handlerID);
}

bool TKVx_DirectionsService::cachedDirectionsResponseIsValidForDisplay(const TKVDResponse& response,
                                                                       int64_t timestampMs) const {
  if (!response.request || !response.request->search) return false;
  const auto updated = DirectionsRequestWithUpdatedMyLocation(response.request, uses_.lastLocation());
  return directionsEntries_.cachedDirectionsSearchIsValidForDisplay(*response.request->search, *updated->search,
                                                                    timestampMs);
}

TKVx_DirectionsSearchEntry::Ptr TKVx_DirectionsService::newEntry(const TKVx_DirectionsRequest& request,
                                                                 bool isRefinedRequest) {
  return createEntryForDirectionsRequest(request, uses_.timingClock->currentTimeMillis(), isRefinedRequest);
}

TKVx_DirectionsSearchEntry::Ptr TKVx_DirectionsService::createEntryForDirectionsRequest(
    const TKVx_DirectionsRequest& request, int64_t timestampMs, bool /*isRefinedRequest*/) {
  return std::make_shared<Entry>(request, timestampMs);
}

void TKVx_DirectionsService::resolveDirectionsFromResponseProto(Builder::Input input, Builder::Handler handler) {
  Builder::resolveFromDirectionsResponse(std::move(input), uses_.resourceManager, uses_.timingClock,
                                         dispatch::MainQueue(), std::move(handler));
}

#include "navigation/directions/service/hybrid/hybrid_service.h"

#include <utility>

#include "map_framework/services/error_reporter.h"
#include "platform/foundation/notification_center.h"

namespace {

using enum TKVHybridFetchMode;

bool AsksBothSources(TKVHybridFetchMode mode) { return mode == kOnlineOrOffline || mode == kOnlineOrBothOnlineOffline; }

/// The online source has had its chance: hands over the offline answer if it will do, and any online error held back.
void DispatchOfflineResponse(TKVInFlightHybridRequest& request) {
  TKVHybridRequestStatus& status = request.status;
  if (status.onlineResponseDispatched) return;
  const bool valid = request.isValidOfflineResponse();
  const auto statusOf = [&](bool offline) {
    return TKVHybridResponseStatus{request.plan.fetchMode, status.offlineResponseLatency, offline, valid};
  };
  if (!status.offlineResponseDispatched && (valid || request.allowDualResponse())) {
    request.dispatchResponse(status.offlineResponse, statusOf(/*offline=*/true), status.offlineError);
    status.offlineResponseDispatched = true;
  }
  if (status.deferredOnlineError && (request.allowDualResponse() || !status.offlineResponseDispatched)) {
    request.dispatchResponse(nullptr, statusOf(/*offline=*/false), status.deferredOnlineError);
    status.onlineResponseDispatched = !request.plan.retryPolicy;
  }
}

}  // namespace

std::optional<TKVx_LOCULocationDescriptor> TKVDASHConnectionLocationDelegate::currentLocation() const {
  for (const TKVx_LOCULocationDescriptor& descriptor : connection_->locationDescriptors()) {
    if (descriptor.producer() == TKVx_LOCULocationDescriptor::DEVICE) return descriptor;
  }
  return std::nullopt;
}

bool TKVInFlightHybridRequest::isValidOfflineResponse() const {
  if (status.offlineError || !status.offlineResponse) return false;
  return !plan.validateOfflineResponseBlock || plan.validateOfflineResponseBlock(status.offlineResponse);
}

void TKVInFlightHybridRequest::abandon() {
  Handler released;  // Destroyed after the lock is given up.
  std::lock_guard lock(mutex_);
  released.swap(handler_);
}

void TKVInFlightHybridRequest::dispatchResponse(Response response, TKVHybridResponseStatus responseStatus,
                                                Error error) const {
  std::lock_guard lock(mutex_);
  if (handler_) handlerQueue_.async(std::bind_front(handler_, std::move(response), responseStatus, std::move(error)));
}

void TKVBaseHybridService::sendHybridRequest(const Request::Ptr& request) {
  const Request::Plan& plan = request->plan;
  const auto location = locationDelegate_ ? locationDelegate_->currentLocation() : std::nullopt;
  request->timestamp = clock_->relativeTimeMillis();
  switch (plan.fetchMode) {
    case kOnlineOrOffline:
    case kOnlineOrBothOnlineOffline:
      if (plan.offlineRequestBlock) {
        plan.offlineRequestBlock(request, location);
        startOfflineDispatchTimer(request);
      }
      [[fallthrough]];
    case kOnlineOnly:
      return plan.onlineRequestBlock(request, location);
    case kOfflineOnly:
      return plan.offlineRequestBlock ? plan.offlineRequestBlock(request, location)
                                      : dispatchOffroadDisabledError(*request);
  }
}

void TKVBaseHybridService::startOfflineDispatchTimer(const Request::Ptr& request) {
  lastOnlineRequestTimeout_ = request->plan.onlineRequestTimeout.value_or(defaultOnlineRequestTimeout());
  clock_->scheduleTaskAfterTimeInterval(lastOnlineRequestTimeout_, [request] {
    request->status.offlineDispatchTimerFired = true;
    if (request->status.offlineResponseReceived) DispatchOfflineResponse(*request);
  });
}

void TKVBaseHybridService::inFlightRequestDidReceiveOnlineResponse(Request::Ptr request, Request::Response response,
                                                                   Request::Error error) {
  dispatch::RunOnMainThread([=, self = shared_from_this()] { self->handleOnlineResponse(*request, response, error); });
}

void TKVBaseHybridService::inFlightRequestDidReceiveOfflineResponse(Request::Ptr request, Request::Response response,
                                                                    Request::Error error) {
  dispatch::RunOnMainThread([=, self = shared_from_this()] { self->handleOfflineResponse(*request, response, error); });
}

void TKVBaseHybridService::handleOnlineResponse(Request& request, const Request::Response& response,
                                                const Request::Error& error) const {
  const Request::Plan& plan = request.plan;
  Request::Status& status = request.status;
  if (plan.fetchMode == kOnlineOnly)
    return request.dispatchResponse(response, statusNow(request, /*offline=*/false), error);
  if (!AsksBothSources(plan.fetchMode)) return;
  if (!plan.retryPolicy && !request.allowDualResponse() && status.offlineResponseDispatched) return;

  const bool isRetry = plan.retryPolicy && status.deferredOnlineError;
  if (error && TKVIsOfflineError(*error) && !isRetry) {
    foundation::NotificationCenter::defaultCenter().post(kXEJBaseHybridServiceOfflineNotification);
    if (!plan.offlineRequestBlock)
      return request.dispatchResponse(response, statusNow(request, /*offline=*/false), error);
    status.deferredOnlineError = error;
    if (!status.offlineResponseReceived) return;
    if (!status.offlineResponseDispatched) return DispatchOfflineResponse(request);
  }
  request.dispatchResponse(response, statusNow(request, /*offline=*/false, request.isValidOfflineResponse()), error);
  status.onlineResponseDispatched = true;
}

void TKVBaseHybridService::handleOfflineResponse(Request& request, const Request::Response& response,
                                                 const Request::Error& error) const {
  const TKVHybridResponseStatus arrival = statusNow(request, /*offline=*/true);
  if (request.plan.fetchMode == kOfflineOnly) return request.dispatchResponse(response, arrival, error);
  if (!AsksBothSources(request.plan.fetchMode)) return;

  Request::Status& status = request.status;
  status.offlineResponseReceived = true;
  status.offlineResponse = response;
  status.offlineResponseLatency = arrival.responseLatency;
  status.offlineError = error;
  if (status.offlineDispatchTimerFired || status.deferredOnlineError) DispatchOfflineResponse(request);
}

void TKVBaseHybridService::dispatchOffroadDisabledError(const Request& request) const {
  request.dispatchResponse(
      nullptr, statusNow(request, /*offline=*/true),
      TKVMakeClassError(className(), kOffroadDisabledErrorCode, {{"reason", "Offroad is disabled."}}));
}

TKVHybridResponseStatus TKVBaseHybridService::statusNow(const Request& request, bool offline, bool validOffline) const {
  return {request.plan.fetchMode, clock_->relativeTimeMillis() - request.timestamp, offline, validOffline};
}

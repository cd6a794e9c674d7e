#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "map_framework/services/network/connection.h"
#include "map_framework/services/network/retry_policy.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/directions/service/hybrid/response_status.h"

/// Posted on the default centre when a request that may be answered offline finds the network unreachable.
inline constexpr char kXEJBaseHybridServiceOfflineNotification[] = "XEJBaseHybridServiceOfflineNotification";

/// Says which location goes with a request.
class TKVHybridServiceLocationDelegate {
 public:
  virtual ~TKVHybridServiceLocationDelegate() = default;
  virtual std::optional<TKVx_LOCULocationDescriptor> currentLocation() const = 0;
};

/// Answers with the device's location as the connection knows it.
class TKVDASHConnectionLocationDelegate : public TKVHybridServiceLocationDelegate {
 public:
  explicit TKVDASHConnectionLocationDelegate(std::shared_ptr<const TKVDASHConnection> connection)
      : connection_(std::move(connection)) {}

  std::optional<TKVx_LOCULocationDescriptor> currentLocation() const override;

 private:
  std::shared_ptr<const TKVDASHConnection> connection_;
};

/// One request to an online source, an offline source or both.
class TKVInFlightHybridRequest {
 public:
  using Ptr = std::shared_ptr<TKVInFlightHybridRequest>;
  using Response = std::shared_ptr<const google::protobuf::MessageLite>;
  using Error = std::optional<foundation::Error>;
  using Starter = std::function<void(const Ptr&, const std::optional<TKVx_LOCULocationDescriptor>&)>;
  using Handler = std::function<void(const Response&, const TKVHybridResponseStatus&, const Error&)>;

  struct Plan {
    TKVHybridFetchMode fetchMode = TKVHybridFetchMode::kOnlineOnly;
    Starter onlineRequestBlock = {};
    /// Unset without an offline source.
    Starter offlineRequestBlock = {};
    /// Judges an offline answer that came without an error. Unset accepts it.
    std::function<bool(const Response&)> validateOfflineResponseBlock = {};
    /// Seconds for which an offline answer is held back. Unset takes the service's default.
    std::optional<double> onlineRequestTimeout = {};
    /// With one, the online source may answer again after a failure.
    std::optional<TKVRetryPolicy> retryPolicy = {};
  };

  /// How far the race between the two sources has come. Main thread only.
  struct Status {
    bool onlineResponseDispatched = false;
    bool offlineResponseDispatched = false;
    bool offlineResponseReceived = false;
    bool offlineDispatchTimerFired = false;
    Error deferredOnlineError;
    int64_t offlineResponseLatency = TKVHybridResponseStatus::kUnknownLatency;
    Response offlineResponse;
    Error offlineError;
  };

  TKVInFlightHybridRequest(Plan plan, dispatch::Queue handlerQueue, Handler handler)
      : plan(std::move(plan)), handlerQueue_(std::move(handlerQueue)), handler_(std::move(handler)) {}

  bool allowDualResponse() const { return plan.fetchMode == TKVHybridFetchMode::kOnlineOrBothOnlineOffline; }
  bool isValidOfflineResponse() const;

  /// Nothing is dispatched from now on. Any thread may call it.
  void abandon();
  /// Queues one call of the handler.
  void dispatchResponse(Response response, TKVHybridResponseStatus responseStatus, Error error) const;

  const Plan plan;
  Status status;
  /// When it was sent, in the clock's relative milliseconds.
  int64_t timestamp = 0;

 private:
  const dispatch::Queue handlerQueue_;
  mutable std::mutex mutex_;
  Handler handler_;
};

using TKVHybridRequestStatus = TKVInFlightHybridRequest::Status;

/// Lets the caller abandon a request without keeping it alive.
class TKVHybridServiceTicket {
 public:
  explicit TKVHybridServiceTicket(std::weak_ptr<TKVInFlightHybridRequest> request = {})
      : request_(std::move(request)) {}

  void abandon() const {
    if (const auto request = request_.lock()) request->abandon();
  }

 private:
  std::weak_ptr<TKVInFlightHybridRequest> request_;
};

/// Decides which of a request's answers reach the caller, and when. Held by a shared pointer. Requests are sent on the
/// main thread; answers may be reported from any.
class TKVBaseHybridService : public std::enable_shared_from_this<TKVBaseHybridService> {
 public:
  using Request = TKVInFlightHybridRequest;

  static constexpr int64_t kOffroadDisabledErrorCode = 1;

  TKVBaseHybridService(std::shared_ptr<const TKVHybridServiceLocationDelegate> locationDelegate,
                       std::shared_ptr<const TKVTimingClock> clock)
      : locationDelegate_(std::move(locationDelegate)), clock_(std::move(clock)) {}
  virtual ~TKVBaseHybridService() = default;

  void sendHybridRequest(const Request::Ptr& request);
  void inFlightRequestDidReceiveOnlineResponse(Request::Ptr request, Request::Response response, Request::Error error);
  void inFlightRequestDidReceiveOfflineResponse(Request::Ptr request, Request::Response response, Request::Error error);

  /// Both in seconds.
  virtual double defaultOnlineRequestTimeout() const { return 10; }
  double lastOnlineRequestTimeout() const { return lastOnlineRequestTimeout_; }

 protected:
  /// Names the domain of the service's own errors.
  virtual std::string className() const { return "TKVBaseHybridService"; }

 private:
  void startOfflineDispatchTimer(const Request::Ptr& request);
  void handleOnlineResponse(Request& request, const Request::Response& response, const Request::Error& error) const;
  void handleOfflineResponse(Request& request, const Request::Response& response, const Request::Error& error) const;
  void dispatchOffroadDisabledError(const Request& request) const;
  TKVHybridResponseStatus statusNow(const Request& request, bool offline, bool validOffline = false) const;

  const std::shared_ptr<const TKVHybridServiceLocationDelegate> locationDelegate_;
  const std::shared_ptr<const TKVTimingClock> clock_;
  double lastOnlineRequestTimeout_ = 0;
};

#include "navigation/telemetry/session/transactions/transaction_recorder.h"

#include "map_framework/services/network/session_fetcher.h"
#include "map_framework/services/services.h"
#include "navigation/telemetry/session/events/session_parameters.h"
#include "navigation/telemetry/session/telemetry_services.h"
#include "navigation/telemetry/session/transactions/s2_cell_id_service.h"
#include "platform/foundation/application.h"
#include "platform/foundation/exceptions.h"
#include "platform/foundation/random.h"

using Recorder = TKVNavigationTransactionRecorder;

namespace {

constexpr char kErrorDomain[] = "com.vorbel.maps.TKVNavigationTransactionRecorder";
constexpr int32_t kPickupVEType = 37383;
constexpr int32_t kDropoffVEType = 37384;
constexpr int32_t kReportedPlatform = 2;

/// Empty when there is nowhere to report to.
std::string UsageReportURL(const TKVNavigationSDKParams& params) {
  if (!params.enableUsageServer) return "";
  if (!params.usageServerURLOverride.empty()) return params.usageServerURLOverride;
  return params.usageServerBaseURL.empty() ? "" : params.usageServerBaseURL + "/v1:reportUsage";
}

}  // namespace

std::shared_ptr<Recorder> Recorder::sharedInstanceWithServices(
    std::shared_ptr<const TelemetryServices> navigationServices) {
  TKVCheckMainThread();
  static std::weak_ptr<Recorder> shared;
  auto recorder = shared.lock();
  if (!recorder) {
    shared = recorder = std::make_shared<Recorder>(TKVServices::APIKey(), std::move(navigationServices),
                                                   std::make_shared<TKVx_KJTSessionFetcherService>(),
                                                   TKVNavigationSessionMirantEventStore::sharedMirantEventStore());
  }
  return recorder;
}

std::string Recorder::generateTransactionID() { return foundation::RandomUUID(); }

Recorder::TKVNavigationTransactionRecorder(std::string apiKey,
                                           std::shared_ptr<const TelemetryServices> navigationServices,
                                           std::shared_ptr<TKVx_KJTSessionFetcherService> sessionFetcherService,
                                           std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore)
    : apiKey_(std::move(apiKey)),
      services_(std::move(navigationServices)),
      sessionFetcherService_(std::move(sessionFetcherService)),
      mirantEventStore_(std::move(mirantEventStore)) {}

void Recorder::record(MirantEventType type, const TransactionIDs& ids, ErrorHandler errorHandler) {
  TKVCheckMainThread();
  std::optional<foundation::Error> error;
  if (!TKVNavigationVerifyTransactionIDs(ids, /*allowEmpty=*/false, kErrorDomain, &error)) {
    if (errorHandler)
      dispatch::MainQueue().async([errorHandler = std::move(errorHandler), error] { errorHandler(*error); });
    return;
  }
  const bool pickup = type == MirantEventType::kPickup;
  sendUE3NotificationForTransactionIDs(ids, pickup ? kPickupVEType : kDropoffVEType);
  sendSDKReportUsageRequestForTransactionIDs(
      ids, pickup ? TKVx_PRWNSDKReportUsageRequest::PICKUP : TKVx_PRWNSDKReportUsageRequest::DROPOFF);
  recordNavSessionMirantEventForTransactionIDs(ids, type, services_->clock->relativeTimeMillis());
}

void Recorder::sendUE3NotificationForTransactionIDs(const TransactionIDs& ids, int32_t veType) const {
  TKVx_LOGPRWNavigationSDKParams params;
  params.mutable_transaction_id()->Add(ids.begin(), ids.end());
  services_->sendAPICall(veType, std::move(params));
}

void Recorder::recordNavSessionMirantEventForTransactionIDs(const TransactionIDs& ids, MirantEventType type,
                                                            int64_t relativeTimestampMs) const {
  mirantEventStore_->addMirantEvents({{.eventType = type,
                                       .relativeTimestampMs = relativeTimestampMs,
                                       .sessionID = mirantEventStore_->lastKnownGuidedNavSessionID(),
                                       .transactionIDs = ids}});
}

void Recorder::sendSDKReportUsageRequestForTransactionIDs(const TransactionIDs& ids,
                                                          TKVx_PRWNSDKReportUsageRequest::Type usageType) const {
  const std::string url = UsageReportURL(services_->clientParameters->navigationSDKParams());
  if (url.empty()) return;
  const std::string appID = foundation::Application::shared().info().identifier;

  TKVx_PRWNSDKReportUsageRequest report;
  *report.mutable_request_time() = TKVx_TimestampMessageFromTimeMs(services_->clock->currentTimeMillis());
  report.set_vantrel_cookie(services_->vantrelCookie);
  report.set_type(usageType);
  report.mutable_transaction_id()->Add(ids.begin(), ids.end());
  report.set_nav_sdk_version(services_->navSDKVersion);
  report.set_app_id(appID);
  report.set_platform(kReportedPlatform);

  const auto fetcher =
      sessionFetcherService_->fetcherWithRequest({.url = url,
                                                  .headers = {{"Content-Type", "application/x-protobuf"},
                                                              {"X-Vorb-Api-Key", apiKey_},
                                                              {"X-Ios-Bundle-Identifier", appID}}});
  fetcher->setRetryEnabled(true);
  TKVNavigationS2CellIDService::cellIDWithCallback([fetcher, report = std::move(report)](uint64_t cellID) mutable {
    report.set_s2_cell_id(cellID);
    fetcher->request().body = report.SerializeAsString();
    fetcher->beginFetch([](const auto& /*data*/, const auto& /*error*/) {});
  });
}

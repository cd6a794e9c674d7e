#pragma once

#include <functional>
#include <memory>
#include <string>

#include "map_framework/messages/usage_report.pb.h"
#include "navigation/telemetry/session/transactions/mirant_event_store.h"

class TKVNavigationWaypoint;
class TKVx_KJTSessionFetcherService;
struct TelemetryServices;

/// Through this a host reports that the driver has picked up or dropped off. Each report becomes a usage event, a post
/// to the usage server if that is enabled, and an event of the next session batch. Throws off the main thread.
class TKVNavigationTransactionRecorder {
 public:
  /// Hears, later and on the main queue, of ids that were refused.
  using ErrorHandler = std::function<void(const foundation::Error&)>;

  /// The recorder that somebody holds, or else a new one over these services.
  static std::shared_ptr<TKVNavigationTransactionRecorder> sharedInstanceWithServices(
      std::shared_ptr<const TelemetryServices> navigationServices);
  static std::string generateTransactionID();

  TKVNavigationTransactionRecorder(std::string apiKey, std::shared_ptr<const TelemetryServices> navigationServices,
                                   std::shared_ptr<TKVx_KJTSessionFetcherService> sessionFetcherService,
                                   std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore);

  // The waypoint is not recorded, and may be null.
  void recordPickupAtWaypoint(const std::shared_ptr<const TKVNavigationWaypoint>&, const TransactionIDs& transactionIDs,
                              ErrorHandler errorHandler = nullptr) {
    record(MirantEventType::kPickup, transactionIDs, std::move(errorHandler));
  }
  void recordDropoffAtWaypoint(const std::shared_ptr<const TKVNavigationWaypoint>&,
                               const TransactionIDs& transactionIDs, ErrorHandler errorHandler = nullptr) {
    record(MirantEventType::kDropoff, transactionIDs, std::move(errorHandler));
  }

  // The three records of a report, each of ids that have been checked.
  /// A usage event of the element type of a pickup or a drop-off, sent at once.
  void sendUE3NotificationForTransactionIDs(const TransactionIDs& transactionIDs, int32_t veType) const;
  /// Posted once the device's cell is known, if the usage server is enabled.
  void sendSDKReportUsageRequestForTransactionIDs(const TransactionIDs& transactionIDs,
                                                  TKVx_PRWNSDKReportUsageRequest::Type usageType) const;
  /// For the next session batch, with the last guided session's id.
  void recordNavSessionMirantEventForTransactionIDs(const TransactionIDs& transactionIDs, MirantEventType eventType,
                                                    int64_t relativeTimestampMs) const;

 private:
  void record(MirantEventType type, const TransactionIDs& ids, ErrorHandler errorHandler);

  const std::string apiKey_;
  const std::shared_ptr<const TelemetryServices> services_;
  const std::shared_ptr<TKVx_KJTSessionFetcherService> sessionFetcherService_;
  const std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore_;
};

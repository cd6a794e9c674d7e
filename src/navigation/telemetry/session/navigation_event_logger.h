#pragma once

#include <memory>
#include <vector>

#include "navigation/telemetry/session/events/event_logger.h"
#include "navigation/telemetry/session/transactions/mirant_event_store.h"

/// The event's timestamp holds its relative time, for the service to make absolute.
ClientNavigationEvent TKVCreateClientEventFromMirantEvent(const TKVNavigationSessionMirantEvent& event);

/// Adds the host's transaction ids, pickups and drop-offs to every batch. Main thread only.
class TKVNavigationNavSessionEventLoggerService final : public TKVx_NavSessionEventLoggerService {
 public:
  TKVNavigationNavSessionEventLoggerService(std::shared_ptr<TKVDASHConnection> connection,
                                            std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore,
                                            std::shared_ptr<TKVTimingClock> clock,
                                            std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager,
                                            std::shared_ptr<TKVDUserDefaults> userDefaults);

  void stopRecordingSession() override;

  const TransactionIDs& transactionIDs() const { return transactionIDs_; }
  void updateTransactionIDs(TransactionIDs ids) { transactionIDs_ = std::move(ids); }

 private:
  TKVx_LOGPRWNSessionInformation buildSessionInformationForDWYRequest(
      const TKVx_NavSessionEventLoggerParameters& parameters) const override;
  std::vector<ClientNavigationEvent> maybeBuildCustomClientEvents() override;

  const std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore_;
  TransactionIDs transactionIDs_;
};

/// The navigator's session logger: its sessions are a third party's, and carry that host's transaction ids. What it
/// adds throws off the main thread. Must be owned by a shared pointer.
class TKVNavigationNavSessionEventLogger final : public TKVx_NavSessionEventLogger {
 public:
  TKVNavigationNavSessionEventLogger(std::shared_ptr<GuidanceLocationPipeline> locationPipeline,
                                     std::shared_ptr<TKVNavigationNavSessionEventLoggerService> eventLoggerService,
                                     std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore,
                                     std::shared_ptr<TKVTimingClock> clock,
                                     std::shared_ptr<const TKVCoreClientParameters> clientParameters);

  void startNewRecordingSessionWithNavGuidanceState(const State& state) override;
  void stopRecordingSession() override;

  /// They last until the session stops; outside one they are not kept.
  void logUpdatedTransactionIDs(TransactionIDs ids);
  /// The ids that the next change names as the previous ones. Setting them logs nothing and leaves the batches' ids.
  const TransactionIDs& transactionIDs() const { return transactionIDs_; }
  void setTransactionIDs(TransactionIDs ids) { transactionIDs_ = std::move(ids); }

 private:
  const std::shared_ptr<TKVNavigationNavSessionEventLoggerService> transactionService_;
  const std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore_;
  TransactionIDs transactionIDs_;
};

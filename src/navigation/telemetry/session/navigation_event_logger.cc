#include "navigation/telemetry/session/navigation_event_logger.h"

#include "platform/foundation/exceptions.h"

using Service = TKVNavigationNavSessionEventLoggerService;
using Logger = TKVNavigationNavSessionEventLogger;

ClientNavigationEvent TKVCreateClientEventFromMirantEvent(const TKVNavigationSessionMirantEvent& event) {
  const auto fill = [&](auto& payload) {
    payload.set_session_id(event.sessionID.value_or(0));
    payload.mutable_transaction_id()->Add(event.transactionIDs.begin(), event.transactionIDs.end());
  };
  ClientNavigationEvent result;
  *result.mutable_timestamp() = TKVx_TimestampMessageFromTimeMs(event.relativeTimestampMs);
  result.set_in_scrubbing_zone(false);
  if (event.eventType == MirantEventType::kPickup) fill(*result.mutable_pickup());
  if (event.eventType == MirantEventType::kDropoff) fill(*result.mutable_dropoff());
  return result;
}

Service::TKVNavigationNavSessionEventLoggerService(
    std::shared_ptr<TKVDASHConnection> connection,
    std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore, std::shared_ptr<TKVTimingClock> clock,
    std::shared_ptr<TKVx_XEJCAudioSessionManager> audioSessionManager, std::shared_ptr<TKVDUserDefaults> userDefaults)
    : TKVx_NavSessionEventLoggerService(std::move(connection), std::move(clock), std::move(audioSessionManager),
                                        std::move(userDefaults)),
      mirantEventStore_(std::move(mirantEventStore)) {}

void Service::stopRecordingSession() {
  TKVx_NavSessionEventLoggerService::stopRecordingSession();
  transactionIDs_.clear();
}

TKVx_LOGPRWNSessionInformation Service::buildSessionInformationForDWYRequest(
    const TKVx_NavSessionEventLoggerParameters& parameters) const {
  auto information = TKVx_NavSessionEventLoggerService::buildSessionInformationForDWYRequest(parameters);
  information.mutable_transaction_ids()->Add(transactionIDs_.begin(), transactionIDs_.end());
  return information;
}

std::vector<ClientNavigationEvent> Service::maybeBuildCustomClientEvents() {
  std::vector<ClientNavigationEvent> events;
  for (const auto& event : mirantEventStore_->pendingMirantEvents())
    events.push_back(TKVCreateClientEventFromMirantEvent(event));
  mirantEventStore_->clearPendingMirantEvents();
  return events;
}

Logger::TKVNavigationNavSessionEventLogger(std::shared_ptr<GuidanceLocationPipeline> locationPipeline,
                                           std::shared_ptr<Service> eventLoggerService,
                                           std::shared_ptr<TKVNavigationSessionMirantEventStore> mirantEventStore,
                                           std::shared_ptr<TKVTimingClock> clock,
                                           std::shared_ptr<const TKVCoreClientParameters> clientParameters)
    : TKVx_NavSessionEventLogger(std::move(locationPipeline), eventLoggerService, std::move(clock),
                                 std::move(clientParameters)),
      transactionService_(std::move(eventLoggerService)),
      mirantEventStore_(std::move(mirantEventStore)) {}

void Logger::startNewRecordingSessionWithNavGuidanceState(const State& state) {
  TKVCheckMainThread();
  setupNewRecordingSession(state,
                           {.isPersonalLogging = true, .isThirdParty = true, .userShownNavdataDisclosure = false});
  mirantEventStore_->setLastKnownGuidedNavSessionID(session()->parameters->sessionId);
}

void Logger::stopRecordingSession() {
  TKVCheckMainThread();
  TKVx_NavSessionEventLogger::stopRecordingSession();
  transactionIDs_.clear();
}

void Logger::logUpdatedTransactionIDs(TransactionIDs ids) {
  TKVCheckMainThread();
  if (!hasExistingSession()) return;
  // What is pending belongs to the old ids.
  transactionService_->maybeSendPendingEventsWithForce(true);
  record([&](ClientNavigationEvent& event) {
    auto& change = *event.mutable_transaction_ids_change();
    change.mutable_previous_transaction_ids()->Add(transactionIDs_.begin(), transactionIDs_.end());
    change.mutable_new_transaction_ids()->Add(ids.begin(), ids.end());
  });
  transactionIDs_ = ids;
  transactionService_->updateTransactionIDs(std::move(ids));
}

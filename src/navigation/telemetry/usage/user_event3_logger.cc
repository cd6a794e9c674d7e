#include "navigation/telemetry/usage/user_event3_logger.h"

#include <cmath>

#include "map_framework/services/client_parameters.h"
#include "util/saturating_cast.h"

namespace {

constexpr struct {
  int32_t checkpoint;
  int32_t typeID;
} kCheckpointTypes[] = {{0, 9812},   {1, 9813},    {2, 9814},    {10, 33892},  {16, 12216}, {17, 12217},
                        {18, 21850}, {19, 21849},  {20, 21851},  {22, 18352},  {27, 26561}, {28, 27112},
                        {29, 27113}, {32, 158966}, {33, 198880}, {34, 199540}, {35, 213609}};

TKVx_PRWUserEvent3 InteractionEvent(int32_t veType, const TKVUserInteractionDetails& details) {
  TKVx_PRWUserEvent3 event;
  if (details.timestamp) event.set_raw_client_timestamp_ms(*details.timestamp);
  TKVx_LOGPRWUserInteraction& interaction = *event.mutable_logged_ue3()->mutable_user_interaction();
  if (!details.ei.empty()) interaction.set_content_ei(details.ei);
  if (!details.ved.empty()) interaction.mutable_content_ve()->set_server_ved(details.ved);
  if (TKVx_DRUXIsTypeValidForLogging(veType)) interaction.mutable_client_leaf_ve()->set_ui_type(veType);
  if (details.mapsData) *interaction.mutable_client_leaf_ve()->mutable_maps_data() = *details.mapsData;
  if (details.params) *interaction.mutable_params() = *details.params;
  if (details.uiState) *interaction.mutable_ui_state() = *details.uiState;
  if (details.cardinalDirection != 0) interaction.set_cardinal_direction(details.cardinalDirection);
  if (const TKVVisualElement* element = details.fprintve; element && element->fprintScrubbed()) {
    interaction.set_is_feature_fprint_scrubbed(true);
  } else if (element && element->fprint() != kTKVVisualElementFingerprintNone) {
    interaction.set_feature_fprint(element->fprint());
  }
  return event;
}

}  // namespace

TKVUserEvent3Logger::TKVUserEvent3Logger(std::shared_ptr<TKVTimingClock> clock,
                                         std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                                         std::shared_ptr<TKVUserEventLoggerControlPanel> quorvaneLoggerControlPanel,
                                         std::shared_ptr<TKVUserEvent3Transport> transport)
    : clock_(std::move(clock)),
      userDefaults_(std::move(loggerDefaults)),
      controlPanel_(std::move(quorvaneLoggerControlPanel)),
      processor_(controlPanel_->userEventProcessor()),
      transport_(std::move(transport)),
      pendingImpressions_(clock_, controlPanel_),
      nextSequenceID_(static_cast<uint32_t>(userDefaults_->nextLoggerSequenceID())),
      clientCounter_(static_cast<uint32_t>(userDefaults_->loggerClientCounter())) {}

std::string TKVUserEvent3Logger::addUserInteraction(TKVUserAction action, int32_t veType,
                                                    const TKVUserInteractionDetails& details) {
  TKVx_PRWUserEvent3 event = InteractionEvent(veType, details);
  event.mutable_logged_ue3()->mutable_user_interaction()->set_action(static_cast<int32_t>(action));
  return queueAndProcessEvent(std::move(event));
}

std::string TKVUserEvent3Logger::addPrimaryUserAction(int32_t action, int32_t veType,
                                                      const TKVUserInteractionDetails& details) {
  TKVx_PRWUserEvent3 event = InteractionEvent(veType, details);
  event.mutable_logged_ue3()->mutable_user_interaction()->set_primary_user_action(action);
  return queueAndProcessEvent(std::move(event));
}

void TKVUserEvent3Logger::queueImpressions() {
  std::optional<TKVx_PRWUserEvent3> event = usesPageLogging_ ? std::nullopt : pendingImpressions_.userEvent();
  if (event) {
    prepareImpressionEvent(*event);
    queueAndProcessEvent(*std::move(event));
  }
  pendingImpressions_.removeAllObjects();
}

// The page comes last, and contains all the other elements.
void TKVUserEvent3Logger::prepareImpressionEvent(TKVx_PRWUserEvent3& event) const {
  event.mutable_logging_params()->set_type_id(user_event_type::kImpressions);
  TKVx_LOGVisualElementLiteProto page;
  page.set_ui_type(activePageType_);
  *event.mutable_logged_ue3()->mutable_impressions()->add_client_ve_tree() = page;
  for (int index = event.visual_element_size() - 1; index >= 0; --index) page.add_contains_elements(index);
  *event.add_visual_element() = std::move(page);
}

std::string TKVUserEvent3Logger::addAppCheckpoint(TKVAppCheckpoint checkpoint) {
  TKVx_LOGPRWAppEvent appEvent;
  appEvent.set_app_checkpoint(static_cast<int32_t>(checkpoint));
  return addAppEvent(appEvent);
}

std::string TKVUserEvent3Logger::addAppEvent(const TKVx_LOGPRWAppEvent& appEvent) {
  TKVx_PRWUserEvent3 event;
  *event.mutable_logged_ue3()->mutable_app_event() = appEvent;
  for (const auto& [checkpoint, typeID] : kCheckpointTypes) {
    if (appEvent.has_app_checkpoint() && appEvent.app_checkpoint() == checkpoint)
      event.mutable_logging_params()->set_type_id(typeID);
  }
  return queueAndProcessEvent(std::move(event));
}

std::string TKVUserEvent3Logger::addAppCrashEvent(const std::string& exceptionClass, std::optional<absl::Time> date,
                                                  int64_t joinKey) {
  TKVx_PRWUserEvent3 event;
  TKVx_LOGPRWAppEvent& crash = *event.mutable_logged_ue3()->mutable_app_event();
  crash.set_app_checkpoint(static_cast<int32_t>(TKVAppCheckpoint::kCrash));
  crash.mutable_crash_info()->set_exception_class(exceptionClass);
  if (joinKey != 0) crash.mutable_crash_info()->set_crash_join_key(joinKey);
  if (date) {
    const double millis = std::abs(std::ceil(TKVTimeIntervalSinceNow(*date, *clock_) * 1000));
    event.mutable_logged_ue3()->set_delta_to_actual_time_ms(util::SaturatingCast<int64_t>(millis));
  }
  return queueAndProcessEvent(std::move(event));
}

std::string TKVUserEvent3Logger::addNavigationSession(const TKVx_LOGPRWNavigationSession& session) {
  TKVx_PRWUserEvent3 event;
  *event.mutable_logged_ue3()->mutable_navigation_session() = session;
  return queueAndProcessEvent(std::move(event));
}

std::string TKVUserEvent3Logger::addMediaConsumptionSession(const TKVx_LOGPRWMediaConsumptionSession& session) {
  TKVx_PRWUserEvent3 event;
  *event.mutable_logged_ue3()->mutable_media_consumption_session() = session;
  return queueAndProcessEvent(std::move(event));
}

std::string TKVUserEvent3Logger::addSnaptrace(const TKVx_LOGPRWSnappingTrace& trace) {
  TKVx_PRWUserEvent3 event;
  *event.mutable_logged_ue3()->mutable_snapping_trace() = trace;
  return queueAndProcessEvent(std::move(event));
}

std::string TKVUserEvent3Logger::addPrefetchUpgrade(int32_t type, const std::string& ei) {
  TKVx_PRWUserEvent3 event;
  event.mutable_prefetch_upgrade()->set_type(type);
  if (!ei.empty()) event.mutable_prefetch_upgrade()->set_ei(ei);
  return queueAndProcessEvent(std::move(event));
}

std::string TKVUserEvent3Logger::activatePage(const TKVLoggedPage& page, int32_t veType, int32_t activationId) {
  queueImpressions();
  activePage_ = page;
  activePageType_ = veType;
  activePageId_ = activationId;
  if (usesPageLogging_ && page)
    return processor_->activatePage(page, veType, activationId == -1 ? std::nullopt : std::optional(activationId))
        .eventID;
  return queueAndProcessEvent(TKVPageActivationEvent(activationId, veType).userEvent3Proto());
}

std::string TKVUserEvent3Logger::activatePage(const std::shared_ptr<const TKVVisualElement>& page,
                                              int32_t activationId) {
  const bool hasType = page && TKVx_DRUXIsTypeValidForLogging(page->veType());
  return activatePage(page, hasType ? page->veType() : kTKVUnknownPageVEType, activationId);
}

std::string TKVUserEvent3Logger::queueAndProcessEvent(TKVx_PRWUserEvent3 event) {
  if (!event.has_client_event_id()) {
    const uint32_t sequenceID = snatchSequenceIdAndIncrement();
    if (event.has_logged_ue3()) event.mutable_logged_ue3()->set_sequence_id(sequenceID);
    TKVSetEventIDs(event, processor_->clientEventIDFromSequenceID(sequenceID), previousEventID());
    setPreviousEventID(event.client_event_id());
  }
  if (event.logged_ue3().has_raw_client_timestamp_ms()) {
    event.set_raw_client_timestamp_ms(event.logged_ue3().raw_client_timestamp_ms());
    event.mutable_logged_ue3()->clear_raw_client_timestamp_ms();
  } else if (!event.has_raw_client_timestamp_ms()) {
    event.set_raw_client_timestamp_ms(clock_->currentTimeMillis());
  }
  if (event.logged_ue3().has_user_interaction())
    linkToImpression(*event.mutable_logged_ue3()->mutable_user_interaction());

  std::string eventID = event.client_event_id();
  queueEvent(std::move(event));
  return eventID;
}

void TKVUserEvent3Logger::queueEvent(TKVx_PRWUserEvent3 event) {
  usesPageLogging_ ? processor_->sendEventForUE3Logger(std::move(event)) : transport_->sendEvent(std::move(event));
}

void TKVUserEvent3Logger::linkToImpression(TKVx_LOGPRWUserInteraction& interaction) const {
  if (interaction.action() == static_cast<int32_t>(TKVUserAction::kAPICall)) return;
  if (!TKVx_InjectTKVLoggingParameters(TKVMapSessionIDMake())
           ->loggingParameters()
           .enableAutomaticInteractionImpressionLinking)
    return;
  const auto index = pendingImpressions_.indexOfImpression(
      interaction.content_ei(), interaction.content_ve().server_ved(), interaction.client_leaf_ve().ui_type());
  const auto element = index ? pendingImpressions_.clickTrackingCGIForImpressionAtIndex(*index) : std::nullopt;
  if (!element) return;
  interaction.clear_content_ei();
  interaction.clear_content_ve();
  *interaction.mutable_content_ve()->mutable_ve() = *element;
}

void TKVUserEvent3Logger::reset() {
  nextSequenceID_ = 0;
  userDefaults_->setNextLoggerSequenceID(0);
  clientCounter_ = 0;
  userDefaults_->setLoggerClientCounter(0);
  transport_->reset();
  pendingImpressions_.removeAllObjects();
}

void TKVUserEvent3Logger::startLoggingAnonymously() {
  queueImpressions();
  controlPanel_->startLoggingAnonymously();
}

void TKVUserEvent3Logger::stopLoggingAnonymously() {
  queueImpressions();
  controlPanel_->stopLoggingAnonymously();
}

void TKVUserEvent3Logger::appUserIDDidChangeTo(std::optional<std::string> userID) {
  queueImpressions();
  controlPanel_->appUserIDDidChangeTo(std::move(userID));
}

void TKVUserEvent3Logger::enableQuorvaneLoggerForVeLogging() {
  usesPageLogging_ = true;
  pendingImpressions_.enableLoggingImpressionsWithQuorvaneLogger();
}

#include "navigation/telemetry/usage/user_event_logger.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include <absl/strings/str_cat.h>

#include "map_framework/services/logging/event_ids.h"
#include "map_framework/services/logging_types.h"
#include "navigation/telemetry/usage/event_types.h"
#include "navigation/telemetry/usage/logging_flags.h"
#include "platform/foundation/application.h"
#include "platform/foundation/notification_center.h"

namespace {

constexpr double kDefaultFlushSeconds = 60;

std::shared_ptr<TKVLoggingFlags> Flags() { return InjectTKVLoggingFlags(TKVMapSessionIDMake()); }

}  // namespace

std::shared_ptr<TKVUserEventLogger> TKVUserEventLogger::create(std::shared_ptr<TKVTimingClock> clock,
                                                               std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                                                               std::shared_ptr<TKVUserEvent3Transport> transport) {
  std::shared_ptr<TKVUserEventLogger> logger(
      new TKVUserEventLogger(std::move(clock), std::move(loggerDefaults), std::move(transport)));
  if (Flags()->enableQuorvaneLoggerToFlushEventsWhenAppIsTerminatedFlag().isEnabled()) {
    logger->termination_ = foundation::NotificationCenter::defaultCenter().observe(
        UIApplicationWillTerminateNotification, [weakSelf = logger->weak_from_this()](const foundation::Notification&) {
          const auto self = weakSelf.lock();
          if (self) self->appWillTerminate();
        });
  }
  return logger;
}

TKVUserEventLogger::TKVUserEventLogger(std::shared_ptr<TKVTimingClock> clock,
                                       std::shared_ptr<TKVLoggerDefaults> loggerDefaults,
                                       std::shared_ptr<TKVUserEvent3Transport> transport)
    : clock_(std::move(clock)),
      userDefaults_(std::move(loggerDefaults)),
      transport_(std::move(transport)),
      nextSequenceID_(static_cast<uint32_t>(userDefaults_->nextLoggerSequenceID())) {
  const std::optional<std::string> stored = userDefaults_->recentServerEventID();
  if (stored && TKVIsServerGeneratedEventID(*stored)) {
    recentServerEventID_ = *stored;
  } else if (stored) {
    userDefaults_->setRecentServerEventID(std::nullopt);
  }
}

uint32_t TKVUserEventLogger::nextSequenceID() {
  const Lock lock(mutex_);
  const uint32_t id = nextSequenceID_++;
  userDefaults_->setNextLoggerSequenceID(nextSequenceID_);
  return id;
}

std::string TKVUserEventLogger::clientEventIDFromSequenceID(uint32_t sequenceID) const {
  return absl::StrCat(recentServerEventID(), ":", sequenceID);
}

std::string TKVUserEventLogger::lastLoggedEventID() const {
  const Lock lock(mutex_);
  return lastLoggedEventID_;
}

void TKVUserEventLogger::setLastLoggedEventID(std::string eventID) {
  const Lock lock(mutex_);
  lastLoggedEventID_ = std::move(eventID);
}

std::string TKVUserEventLogger::recentServerEventID() const {
  const Lock lock(mutex_);
  return recentServerEventID_;
}

void TKVUserEventLogger::setRecentServerEventID(const std::string& eventID) {
  const Lock lock(mutex_);
  if (!TKVIsServerGeneratedEventID(eventID) || eventID == recentServerEventID_) return;
  recentServerEventID_ = eventID;
  userDefaults_->setRecentServerEventID(eventID);
}

TKVLoggedUserEvent TKVUserEventLogger::activateCarPlayPage(const TKVLoggedPage& page, int32_t VEType,
                                                           std::optional<TKVx_LOGMapsImpressionData> metadata) {
  return activatePage(page, VEType, std::move(metadata), std::nullopt, /*isDefaultPage=*/false);
}

TKVLoggedUserEvent TKVUserEventLogger::activatePage(const TKVLoggedPage& page, int32_t VEType,
                                                    std::optional<TKVx_LOGMapsImpressionData> metadata,
                                                    std::optional<int32_t> activationID, bool isDefaultPage) {
  if (activationID == -1) activationID.reset();
  const Lock lock(mutex_);
  Context context = pageLoggingContextFromPage(page);
  TKVLoggedUserEvent activation;
  if (context && (!activationID || context->pageVEType() == VEType)) {
    activation = logEvent(TKVPageActivationEvent(context->activationID(), context->pageVEType()));
    if (auto pending = context->reactivateWithNextImpressionsEvent(nextImpressionsEvent(), activation.eventID))
      sendEvent(*pending);
  } else {
    const int32_t id = activationID ? *activationID : activationIDForPage(page);
    activation = logEvent(TKVPageActivationEvent(id, VEType));
    context = std::make_shared<TKVPageLoggingContext>(page, id, VEType, std::move(metadata), nextImpressionsEvent(),
                                                      activation.eventID);
    contexts_.push_back(context);
    std::erase_if(attachments_, [&](const auto& attachment) {
      return attachment.first.expired() || attachment.first.lock() == page;
    });
    if (page) attachments_.emplace_back(page, context);
  }
  if (isDefaultPage) {
    lastActivatedContext_ = context;
    placeholderPage_ = nullptr;
  }
  return activation;
}

int32_t TKVUserEventLogger::activationIDForPage(const TKVLoggedPage& page) {
  const Lock lock(mutex_);
  const Context context = pageLoggingContextFromPage(page);
  // The count starts again at 0 rather than hand out a negative id.
  return context ? context->activationID() : static_cast<int32_t>(nextActivationID_++ & INT32_MAX);
}

TKVUserEventLogger::Context TKVUserEventLogger::pageLoggingContextFromPage(const TKVLoggedPage& page) const {
  if (!page) return nullptr;
  const Lock lock(mutex_);
  for (const auto& [attached, context] : attachments_) {
    if (attached.lock() == page) return context;
  }
  return nullptr;
}

TKVUserEventLogger::Context TKVUserEventLogger::loggingContextOfLastActivatedPage() {
  const Lock lock(mutex_);
  if (!lastActivatedContext_) {
    const TKVLoggedPage placeholder = std::make_shared<char>();
    activatePage(placeholder, kTKVUnknownPageVEType);
    placeholderPage_ = placeholder;
  }
  return lastActivatedContext_;
}

std::vector<TKVUserEventLogger::Context> TKVUserEventLogger::pageLoggingContexts() const {
  const Lock lock(mutex_);
  return contexts_;
}

TKVLoggedVEImpression::Ptr TKVUserEventLogger::logImpression(const TKVVEImpression& impression) {
  const Context& context = impression.pageLoggingContext;
  if (!TKVx_DRUXIsTypeValidForLogging(impression.VEType) || !context) return nullptr;
  const Lock lock(mutex_);
  if (std::ranges::count(contexts_, context) == 0) contexts_.push_back(context);
  return context->addImpression(impression, clock_->currentTimeMillis());
}

void TKVUserEventLogger::logNormalUIAttention(TKVVEAttentionParams attention,
                                              const TKVLoggedVEImpression& loggedImpression) {
  if (loggedImpression.baseImpressionsEventID.empty()) return;
  const Lock lock(mutex_);
  attentionsByBaseEventID_[loggedImpression.baseImpressionsEventID].push_back(std::move(attention));
}

void TKVUserEventLogger::prepareImpressionsAndAttentionsEventForLogging(TKVUserEvent& event) {
  const Lock lock(mutex_);
  event.sequenceID = nextSequenceID();
  event.eventID = clientEventIDFromSequenceID(event.sequenceID);
  event.wallclockTimestampMillis = clock_->currentTimeMillis();
}

void TKVUserEventLogger::prepareEventForLogging(TKVUserEvent& event) {
  const Lock lock(mutex_);
  prepareImpressionsAndAttentionsEventForLogging(event);
  event.logicalParent = std::exchange(lastLoggedEventID_, event.eventID);
}

TKVVEImpressionsEvent TKVUserEventLogger::nextImpressionsEvent() {
  TKVVEImpressionsEvent event;
  prepareImpressionsAndAttentionsEventForLogging(event);
  return event;
}

void TKVUserEventLogger::addGlobalParametersToEvent(TKVUserEvent& event) const {
  const Lock lock(mutex_);
  event.foregroundSegmentID = foregroundSegmentID_;
}

TKVLoggedUserEvent TKVUserEventLogger::logEvent(std::shared_ptr<TKVUserEvent> event) {
  const Lock lock(mutex_);
  prepareEventForLogging(*event);
  addGlobalParametersToEvent(*event);
  TKVLoggedUserEvent logged{event->eventID};
  dispatchToTransport(std::move(event));
  return logged;
}

void TKVUserEventLogger::dispatchToTransport(std::shared_ptr<const TKVUserEvent> event) {
  workQueue_->dispatchTask([transport = transport_, event = std::move(event)] { transport->sendTKVUserEvent(*event); });
}

void TKVUserEventLogger::sendEventForUE3Logger(TKVx_PRWUserEvent3 event) {
  workQueue_->dispatchTask([transport = transport_, event = std::move(event)] { transport->sendEvent(event); });
}

void TKVUserEventLogger::startFlushingQueues() {
  const double configured =
      TKVx_InjectTKVLoggingParameters(TKVMapSessionIDMake())->loggingParameters().pageLoggingContextFlushPeriodSeconds;
  flushIntervalSeconds_ = configured > 0 ? configured : kDefaultFlushSeconds;
  const auto flush = [weakSelf = weak_from_this()] {
    if (const auto self = weakSelf.lock()) self->flushPendingEvents();
  };
  flushTimer_.cancel();
  flushTimer_ = clock_->scheduleRepeatingTaskWithTimeInterval(
      flushIntervalSeconds_, flushIntervalSeconds_ / 10, [queue = workQueue_, flush] { queue->dispatchTask(flush); });
}

void TKVUserEventLogger::flushPendingEvents() {
  flushImpressions();
  if (Flags()->enableNormalUIAttentionLoggingFlag().isEnabled()) flushAttentions();
}

void TKVUserEventLogger::flushImpressions() {
  const Lock lock(mutex_);
  for (const Context& context : contexts_) {
    if (auto pending = context->flushWithNextImpressionsEventForGrafting(nextImpressionsEvent())) sendEvent(*pending);
  }
  std::erase_if(contexts_, [](const Context& context) { return !context->associatedPage(); });
  std::erase_if(attachments_, [](const auto& attachment) { return attachment.first.expired(); });
}

void TKVUserEventLogger::flushAttentions() {
  const Lock lock(mutex_);
  auto attentions = std::exchange(attentionsByBaseEventID_, {});
  if (!Flags()->sendNormalUIAttentionEventsToServerFlag().isEnabled()) return;
  for (auto& [baseEventID, samples] : attentions) {
    auto event = TKVAttentionUserEvent::create(std::move(samples), attentionEventIndex_);
    if (!event) continue;
    ++attentionEventIndex_;
    prepareImpressionsAndAttentionsEventForLogging(*event);
    event->logicalParent = baseEventID;
    sendEvent(*event);
  }
}

void TKVUserEventLogger::resetStateForNewUser() {
  {
    const Lock lock(mutex_);
    flushPendingEvents();
    contexts_.clear();
    attachments_.clear();
    lastActivatedContext_ = nullptr;
  }
  workQueue_->flushPendingTasks();
  setLastLoggedEventID("");
}

void TKVUserEventLogger::startLoggingAnonymously() {
  resetStateForNewUser();
  transport_->startLoggingAnonymously();
}

void TKVUserEventLogger::stopLoggingAnonymously() {
  resetStateForNewUser();
  transport_->stopLoggingAnonymously();
}

void TKVUserEventLogger::appUserIDDidChangeTo(std::optional<std::string> userID) {
  resetStateForNewUser();
  transport_->setObfuscatedOxelID(std::move(userID));
}

void TKVUserEventLogger::appWillTerminate() {
  flushPendingEvents();
  workQueue_->flushPendingTasks();
}

bool TKVUserEventLogger::logUserEventsToConsole() const {
  const Lock lock(mutex_);
  return logUserEventsToConsole_;
}

void TKVUserEventLogger::setLogUserEventsToConsole(bool log) {
  const Lock lock(mutex_);
  logUserEventsToConsole_ = log;
}

std::function<bool(const TKVx_PRWUserEvent3&)> TKVUserEventLogger::debugOutputFilter() const {
  const Lock lock(mutex_);
  return debugOutputFilter_;
}

void TKVUserEventLogger::setDebugOutputFilter(std::function<bool(const TKVx_PRWUserEvent3&)> filter) {
  const Lock lock(mutex_);
  debugOutputFilter_ = std::move(filter);
}

void TKVUserEventLogger::startForegroundSegmentLogging(int32_t segmentID) {
  const Lock lock(mutex_);
  flushPendingEvents();
  foregroundSegmentID_ = segmentID;
}

#include "navigation/telemetry/usage/impression_set.h"

#include <algorithm>

#include "map_framework/services/logging/event_ids.h"

bool TKVUserEvent3ImpressionSet::add(const TKVVisualElement& element, std::optional<int32_t> veType,
                                     std::optional<bool> isVisible, const Observer& observer) {
  const size_t countBefore = count();
  const bool visible = isVisible.value_or(element.isVisible());
  const std::optional<int> children = element.maximumVisualElementCount();
  const bool taken = children ? addContainer(element, *children, veType.value_or(TKVx_kDRUXTypeForLoggingNone), visible)
                              : addEi(element.ei(), element.ved(), veType.value_or(element.veType()), visible);
  if (taken && count() > countBefore && observer) observer(*this);
  return taken;
}

bool TKVUserEvent3ImpressionSet::addContainer(const TKVVisualElement& container, int count, int32_t veType,
                                              bool isVisible) {
  bool allTaken = true;
  for (int index = 0; index < count; ++index) {
    TKVVisualElement::Child child{.visible = isVisible};
    if (!container.getVisualElementAtIndex(index, child)) continue;
    allTaken &=
        addEi(child.ei, child.ved, TKVx_DRUXIsTypeValidForLogging(veType) ? veType : child.veType, child.visible);
  }
  return allTaken;
}

bool TKVUserEvent3ImpressionSet::addEi(std::string ei, std::string ved, int32_t veType, bool isVisible) {
  return addEi(std::move(ei), std::move(ved), veType, isVisible, clock_->currentTimeMillis());
}

bool TKVUserEvent3ImpressionSet::addEi(std::string ei, std::string ved, int32_t veType, bool isVisible,
                                       int64_t timestampMillis) {
  return addImpression({.VEType = veType,
                        .EI = std::move(ei),
                        .VED = std::move(ved),
                        .counterfactualRepressed = !isVisible,
                        .wallclockTimestampMillis = timestampMillis});
}

const std::string& TKVUserEvent3ImpressionSet::clientEventID() const {
  static const std::string kNone;
  return ids_ ? ids_->clientEventID : kNone;
}

const std::string& TKVUserEvent3ImpressionSet::parentEventID() const {
  static const std::string kNone;
  return ids_ ? ids_->parentEventID : kNone;
}

bool TKVUserEvent3ImpressionSet::addImpression(TKVVEImpression impression) {
  if (!TKVx_DRUXIsTypeValidForLogging(impression.VEType)) return false;
  // Without a processor the impressions are still collected, under no ids and with no page.
  const auto processor = controlPanel_ ? controlPanel_->userEventProcessor() : nullptr;
  if (entries_.empty() && !logsWithPage_ && processor) {
    ids_ = EventIDs{processor->clientEventIDFromSequenceID(processor->nextSequenceID()), processor->nextSequenceID(),
                    processor->lastLoggedEventID()};
    sequenceID_ = ids_->sequenceID;
    processor->setLastLoggedEventID(ids_->clientEventID);
  }
  if (timestamp_ < 0) timestamp_ = impression.wallclockTimestampMillis;
  if (std::ranges::count(entries_, impression, &Entry::impression) > 0) return true;
  entries_.push_back({impression});
  const auto logger = controlPanel_ ? controlPanel_->logger() : nullptr;
  if (logsWithPage_ && processor && logger) {
    impression.pageLoggingContext = processor->loggingContextOfLastActivatedPage();
    entries_.back().loggedWithPage = logger->logImpression(impression);
  }
  return true;
}

void TKVUserEvent3ImpressionSet::removeAllObjects() {
  entries_.clear();
  ids_.reset();
  timestamp_ = -1;
}

std::optional<TKVx_PRWUserEvent3> TKVUserEvent3ImpressionSet::userEvent() const {
  if (entries_.empty()) return std::nullopt;
  TKVx_PRWUserEvent3 event;
  for (const Entry& entry : entries_) {
    *event.mutable_logged_ue3()->mutable_impressions()->add_impression() = entry.impression.legacyFormatImpression();
    *event.add_visual_element() = entry.impression.liteProto();
  }
  event.set_raw_client_timestamp_ms(timestamp_);
  if (ids_) {
    TKVSetEventIDs(event, ids_->clientEventID, ids_->parentEventID);
    event.mutable_logged_ue3()->set_sequence_id(ids_->sequenceID);
  }
  return event;
}

std::optional<size_t> TKVUserEvent3ImpressionSet::indexOfImpression(const std::string& ei, const std::string& ved,
                                                                    int32_t veType) const {
  std::vector<size_t> ofType, partialMatches;
  for (size_t index = 0; index < entries_.size(); ++index) {
    const TKVVEImpression& candidate = entries_[index].impression;
    if (candidate.VEType != veType) continue;
    const bool sameEvent =
        TKVAreEncodedEventIDsNonEmptyAndEqual(ved, candidate.VED) || (!ei.empty() && ei == candidate.EI);
    const bool sameElement = !ved.empty() && ved == candidate.VED;
    if (sameEvent && sameElement) return index;
    (sameEvent || sameElement ? partialMatches : ofType).push_back(index);
  }
  const std::vector<size_t>& best = partialMatches.empty() ? ofType : partialMatches;
  return best.size() == 1 ? std::optional(best.front()) : std::nullopt;
}

std::optional<TKVx_LOGClickTrackingCGI> TKVUserEvent3ImpressionSet::clickTrackingCGIForImpressionAtIndex(
    size_t index) const {
  if (index >= entries_.size()) return std::nullopt;
  const Entry& entry = entries_[index];
  if (entry.loggedWithPage) return entry.loggedWithPage->clickTrackingCGI;
  if (logsWithPage_ || !ids_) return std::nullopt;
  TKVx_LOGClickTrackingCGI element;
  element.set_ve_type(entry.impression.VEType);
  element.set_ve_index(static_cast<uint32_t>(index));
  *element.mutable_ve_event_id() = TKVDecodeClientEventIdMessage(ids_->clientEventID);
  return element;
}

void TKVSetEventIDs(TKVx_PRWUserEvent3& event, const std::string& clientEventID,
                    const std::string& logicalParentEventID) {
  event.set_client_event_id(clientEventID);
  event.mutable_logging_params()->set_event_id(clientEventID);
  if (!logicalParentEventID.empty()) event.mutable_logging_params()->set_logical_parent_id(logicalParentEventID);
}

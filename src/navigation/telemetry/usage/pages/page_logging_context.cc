#include "navigation/telemetry/usage/pages/page_logging_context.h"

#include <utility>

#include "map_framework/services/logging/event_ids.h"

TKVPageLoggingContext::TKVPageLoggingContext(const TKVLoggedPage& associatedPage, int32_t activationID,
                                             int32_t pageVEType,
                                             std::optional<TKVx_LOGMapsImpressionData> pageImpressionMetadata,
                                             TKVVEImpressionsEvent firstImpressionsEvent,
                                             const std::string& pageActivationEventID)
    : associatedPage_(associatedPage),
      activationID_(activationID),
      pageVEType_(pageVEType),
      pageImpressionMetadata_(std::move(pageImpressionMetadata)) {
  beginActivation(std::move(firstImpressionsEvent), pageActivationEventID);
}

void TKVPageLoggingContext::beginActivation(TKVVEImpressionsEvent first, const std::string& pageActivationEventID) {
  logged_.clear();
  currentEvent_ = std::move(first);
  currentEvent_.logicalParent = pageActivationEventID;
  currentEvent_.grafting = false;
  baseEventID_ = currentEvent_.eventID;
}

int32_t TKVNextVEImpressionID(int32_t id) {
  const auto next = static_cast<int32_t>(static_cast<uint32_t>(id) + 1);
  return next == TKVVEImpressionsEventIDForPageVE ? next + 1 : next;
}

TKVLoggedVEImpression::Ptr TKVPageLoggingContext::addImpression(TKVVEImpression impression,
                                                                int64_t wallclockTimestampMillis) {
  const Lock lock(mutex_);
  for (const auto& [earlier, reference] : logged_) {
    if (earlier == impression) return reference;
  }
  impression.pageLoggingContext = nullptr;
  impression.wallclockTimestampMillis = wallclockTimestampMillis;
  impression.uniqueID = std::exchange(nextImpressionID_, TKVNextVEImpressionID(nextImpressionID_));
  const TKVLoggedVEImpression* container = impression.containingVE.get();
  if (container &&
      (container->pageLoggingContext.lock().get() != this || container->baseImpressionsEventID != baseEventID_)) {
    impression.containingVE = nullptr;
  }
  currentEvent_.impressionsByID[impression.uniqueID] = impression;
  return logged_.emplace_back(impression, makeReference(currentEvent_.eventID, impression.VEType, impression.uniqueID))
      .second;
}

TKVLoggedVEImpression::Ptr TKVPageLoggingContext::makeReference(const std::string& eventID, int32_t VEType,
                                                                int32_t uniqueID) {
  TKVx_LOGClickTrackingCGI element;
  *element.mutable_ve_event_id() = TKVDecodeClientEventIdMessage(eventID);
  element.set_ve_type(VEType);
  element.mutable_ve_offset_identifier()->add_base(uniqueID);
  return std::make_shared<const TKVLoggedVEImpression>(
      TKVLoggedVEImpression{std::move(element), weak_from_this(), baseEventID_});
}

std::optional<TKVVEImpressionsEvent> TKVPageLoggingContext::flushWithNextImpressionsEventForGrafting(
    TKVVEImpressionsEvent next) {
  const Lock lock(mutex_);
  if (currentEvent_.impressionsByID.empty()) return std::nullopt;
  TKVVEImpressionsEvent flushed = std::exchange(currentEvent_, std::move(next));
  if (!flushed.grafting) {
    flushed.impressionsByID[TKVVEImpressionsEventIDForPageVE] = {
        .VEType = pageVEType_,
        .metadata = pageImpressionMetadata_,
        .wallclockTimestampMillis = flushed.wallclockTimestampMillis};
  }
  flushed.pageVELoggedImpression = currentPageVELoggedImpression();
  currentEvent_.grafting = true;
  currentEvent_.logicalParent = flushed.eventID;
  return flushed;
}

std::optional<TKVVEImpressionsEvent> TKVPageLoggingContext::reactivateWithNextImpressionsEvent(
    TKVVEImpressionsEvent next, const std::string& pageActivationEventID) {
  const Lock lock(mutex_);
  std::optional<TKVVEImpressionsEvent> flushed = flushWithNextImpressionsEventForGrafting(next);
  beginActivation(std::move(next), pageActivationEventID);
  return flushed;
}

TKVLoggedVEImpression::Ptr TKVPageLoggingContext::currentPageVELoggedImpression() {
  const Lock lock(mutex_);
  return makeReference(baseEventID_, pageVEType_, TKVVEImpressionsEventIDForPageVE);
}

std::optional<TKVVEImpression> TKVPageLoggingContext::impressionForID(int32_t uniqueID) const {
  const Lock lock(mutex_);
  const auto found = currentEvent_.impressionsByID.find(uniqueID);
  return found == currentEvent_.impressionsByID.end() ? std::nullopt : std::optional(found->second);
}

std::vector<TKVVEImpression> TKVPageLoggingContext::pendingImpressions() const {
  const Lock lock(mutex_);
  std::vector<TKVVEImpression> impressions;
  for (const auto& [id, impression] : currentEvent_.impressionsByID) impressions.push_back(impression);
  return impressions;
}

std::string TKVPageLoggingContext::pendingImpressionEventID() const {
  const Lock lock(mutex_);
  return currentEvent_.eventID;
}

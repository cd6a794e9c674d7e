#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "navigation/telemetry/usage/pages/user_events.h"

/// Any object can stand for a page; only its identity and lifetime count.
using TKVLoggedPage = std::shared_ptr<const void>;

/// The unique id of the impression after `id`: wrapping past the largest, and skipping 0, the page's own element.
int32_t TKVNextVEImpressionID(int32_t id);

/// Collects the impressions of one page, each once for every activation. Thread-safe; owned by a shared pointer.
class TKVPageLoggingContext : public std::enable_shared_from_this<TKVPageLoggingContext> {
 public:
  TKVPageLoggingContext(const TKVLoggedPage& associatedPage, int32_t activationID, int32_t pageVEType,
                        std::optional<TKVx_LOGMapsImpressionData> pageImpressionMetadata,
                        TKVVEImpressionsEvent firstImpressionsEvent, const std::string& pageActivationEventID);

  /// An impression equal to one of this activation gives that one's reference and is not logged again.
  TKVLoggedVEImpression::Ptr addImpression(TKVVEImpression impression, int64_t wallclockTimestampMillis);

  // Each gives the event of the pending impressions, if there are any. Later ones will go into `next`.
  std::optional<TKVVEImpressionsEvent> flushWithNextImpressionsEventForGrafting(TKVVEImpressionsEvent next);
  std::optional<TKVVEImpressionsEvent> reactivateWithNextImpressionsEvent(TKVVEImpressionsEvent next,
                                                                          const std::string& pageActivationEventID);

  TKVLoggedVEImpression::Ptr currentPageVELoggedImpression();
  std::optional<TKVVEImpression> impressionForID(int32_t uniqueID) const;
  std::vector<TKVVEImpression> pendingImpressions() const;
  std::string pendingImpressionEventID() const;

  TKVLoggedPage associatedPage() const { return associatedPage_.lock(); }
  int32_t activationID() const { return activationID_; }
  int32_t pageVEType() const { return pageVEType_; }

 private:
  using Lock = std::lock_guard<std::recursive_mutex>;

  void beginActivation(TKVVEImpressionsEvent first, const std::string& pageActivationEventID);
  TKVLoggedVEImpression::Ptr makeReference(const std::string& eventID, int32_t VEType, int32_t uniqueID);

  const std::weak_ptr<const void> associatedPage_;
  const int32_t activationID_;
  const int32_t pageVEType_;
  const std::optional<TKVx_LOGMapsImpressionData> pageImpressionMetadata_;

  mutable std::recursive_mutex mutex_;
  TKVVEImpressionsEvent currentEvent_;  // Holds the pending impressions.
  std::string baseEventID_;             // The first event of this activation.
  std::vector<std::pair<TKVVEImpression, TKVLoggedVEImpression::Ptr>> logged_;
  int32_t nextImpressionID_ = TKVVEImpressionsEventIDForPageVE + 1;
};

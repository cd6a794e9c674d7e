#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "map_framework/messages/user_events.pb.h"

class TKVPageLoggingContext;

/// The id of a page's own element among its impressions.
inline constexpr int32_t TKVVEImpressionsEventIDForPageVE = 0;

/// An impression that has been logged: what interactions, attention samples and child impressions point at.
struct TKVLoggedVEImpression {
  using Ptr = std::shared_ptr<const TKVLoggedVEImpression>;

  /// -1 when it has none.
  int32_t uniqueID() const;
  const TKVx_LOGClientEventIdMessage& containingEventID() const { return clickTrackingCGI.ve_event_id(); }
  int32_t VEType() const { return clickTrackingCGI.ve_type(); }
  TKVx_PRWVisualElementReference VEReference() const;

  TKVx_LOGClickTrackingCGI clickTrackingCGI;
  std::weak_ptr<TKVPageLoggingContext> pageLoggingContext;
  std::string baseImpressionsEventID;  ///< The first impressions event of the page's activation.
};

/// "YES" or "NO", and a message or "nil", as debug descriptions show them.
const char* TKVDebugBool(bool value);
template <typename Message>
std::string TKVDebugMessage(const std::optional<Message>& message) {
  return message ? "{" + message->ShortDebugString() + "}" : "nil";
}

/// One showing of an element. Empty strings stand for none.
struct TKVVEImpression {
  /// None without a context, or for a type that is not logged.
  static std::optional<TKVVEImpression> create(std::shared_ptr<TKVPageLoggingContext> pageLoggingContext,
                                               int32_t VEType);

  /// The element in a flat list, where only a type to log is named, and as a node of the tree in an event of that
  /// time, which names any type.
  TKVx_LOGVisualElementLiteProto liteProto() const;
  TKVx_PRWVisualElementWrapper VEWrapper(int64_t eventWallclockTimestampMillis) const;
  TKVx_LOGPRWVisualElementImpressions::Impression legacyFormatImpression() const;

  /// Compares what was shown, not when or where.
  bool operator==(const TKVVEImpression& other) const;
  template <typename H>
  friend H AbslHashValue(H hash, const TKVVEImpression& impression) {
    return H::combine(std::move(hash), impression.VEType, impression.VESubtype, impression.elementIndex, impression.EI,
                      impression.VED, impression.counterfactualRepressed);
  }
  std::string debugDescription() const;

  int32_t VEType = 0;
  int32_t VESubtype = 0;
  std::optional<int32_t> elementIndex;
  std::string EI;
  std::string VED;
  bool counterfactualRepressed = false;  ///< It would have been shown, but was not.
  std::optional<TKVx_LOGMapsImpressionData> metadata;
  std::optional<TKVx_LOGGeoUgcData> UGCData;
  std::optional<TKVx_LOGMapsData> mapsData;

  std::shared_ptr<TKVPageLoggingContext> pageLoggingContext;
  TKVLoggedVEImpression::Ptr containingVE;
  int32_t uniqueID = 0;  ///< Within its page, whose context assigns it.
  int64_t wallclockTimestampMillis = 0;
  bool loggedByAutomaticFramework = false;
};

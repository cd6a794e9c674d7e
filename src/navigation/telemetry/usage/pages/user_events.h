#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "navigation/telemetry/usage/pages/ve_impression.h"
#include "platform/graphics/geometry.h"

/// An event of page logging, with the ids and the time that the logger gives it.
struct TKVUserEvent {
  virtual ~TKVUserEvent() = default;

  /// What is particular to the event.
  virtual TKVx_PRWUserEvent3 userEvent3Proto() const = 0;
  /// The whole message.
  TKVx_PRWUserEvent3 processedUserEvent3Proto() const;

  bool scrubLocations = false;
  uint32_t sequenceID = 0;
  int32_t foregroundSegmentID = 0;  ///< 0 for none.
  std::string eventID;
  std::string logicalParent;  ///< Empty for none.
  int64_t wallclockTimestampMillis = 0;
  std::optional<TKVx_LOGPRWLoggedContextStackEntry> appContext;
  std::optional<TKVx_LOGMSAutomotiveContext> automotiveContext;
  std::optional<TKVx_LOGPRWServerVersionMetadata> serverVersionMetadata;
};

/// The client's ID of an event once logged, by which later events name it as their parent.
struct TKVLoggedUserEvent {
  std::string eventID;
};
using TKVLoggedVEInteraction = TKVLoggedUserEvent;

/// A page of the interface was shown; its elements' impressions refer to this activation.
struct TKVPageActivationEvent final : TKVUserEvent {
  TKVPageActivationEvent(int32_t activationID, int32_t VEType) : activationID(activationID), VEType(VEType) {}
  TKVx_PRWUserEvent3 userEvent3Proto() const override;

  int32_t activationID;
  int32_t VEType;
};

/// The user acted on an element whose impression has been logged.
struct TKVVEInteraction final : TKVUserEvent {
  /// Without a logged impression (one that could not be logged) the message names no element.
  TKVVEInteraction(TKVLoggedVEImpression::Ptr loggedImpression, int32_t userAction)
      : loggedImpression(std::move(loggedImpression)), userAction(userAction) {}
  TKVx_PRWUserEvent3 userEvent3Proto() const override;
  std::string debugDescription() const;

  /// The same logged impression (by identity), action, fingerprint, flags, metadata and state of the interface.
  bool operator==(const TKVVEInteraction& other) const;
  template <typename H>
  friend H AbslHashValue(H hash, const TKVVEInteraction& interaction) {
    return H::combine(std::move(hash), interaction.loggedImpression.get(), interaction.userAction, interaction.FPrint,
                      interaction.FPrintScrubbed, interaction.loggedByAutomaticFramework);
  }

  TKVLoggedVEImpression::Ptr loggedImpression;
  int32_t userAction;
  uint64_t FPrint = 0;  ///< 0 for none.
  bool FPrintScrubbed = false;
  bool loggedByAutomaticFramework = false;
  std::optional<TKVx_LOGMapsInteractionData> metadata;
  std::optional<TKVx_LOGUIState> UIState;
};

/// Some of a page's impressions, as trees. In the first event of an activation they hang under the page's own element;
/// later events graft them onto elements that earlier ones logged.
struct TKVVEImpressionsEvent final : TKVUserEvent {
  TKVx_PRWUserEvent3 userEvent3Proto() const override;
  // The parts of the message. A broken link is reported each time one of the trees is built.
  /// The trees under the page's own element, which comes last; none without that element.
  std::vector<TKVx_PRWVisualElementWrapper> nonGraftingVETree() const;
  /// One graft for each impression whose container is in an earlier event, then one for each other onto the page's
  /// element, if the event has its reference.
  std::vector<TKVx_PRWGraftParameters> graftingVETrees() const;
  /// Every impression but the page's own element, in the old flat form.
  std::vector<TKVx_LOGPRWVisualElementImpressions::Impression> legacyFormatImpressions() const;

  bool grafting = false;
  std::map<int32_t, TKVVEImpression> impressionsByID;
  TKVLoggedVEImpression::Ptr pageVELoggedImpression;
};

/// Where on the screen an element was at some moment.
struct TKVVEAttentionParams {
  bool isValid() const { return !frame.isEmpty(); }
  bool operator==(const TKVVEAttentionParams& other) const;
  template <typename H>
  friend H AbslHashValue(H hash, const TKVVEAttentionParams& params) {
    return H::combine(std::move(hash), params.timeMS, params.eventType, params.clickTrackingCGI.ve_type(),
                      params.frame.origin.x, params.frame.origin.y, params.frame.size.width, params.frame.size.height,
                      params.visiblePercentage);
  }

  int64_t timeMS = 0;
  int32_t eventType = 0;
  TKVx_LOGClickTrackingCGI clickTrackingCGI;
  CGRect frame{};
  int32_t visiblePercentage = 0;
};

/// Where elements were on screen over time, and how much of each was visible, as one message of a numbered series.
struct TKVAttentionUserEvent final : TKVUserEvent {
  /// None without samples, which is reported.
  static std::optional<TKVAttentionUserEvent> create(std::vector<TKVVEAttentionParams> attentionParams,
                                                     int32_t messageIndex);
  TKVx_PRWUserEvent3 userEvent3Proto() const override;

  std::vector<TKVVEAttentionParams> attentionParams;
  int32_t messageIndex;

 private:
  TKVAttentionUserEvent(std::vector<TKVVEAttentionParams> attentionParams, int32_t messageIndex)
      : attentionParams(std::move(attentionParams)), messageIndex(messageIndex) {}
};

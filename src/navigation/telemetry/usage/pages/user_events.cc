#include "navigation/telemetry/usage/pages/user_events.h"

#include <absl/strings/str_cat.h>

#include "map_framework/messages/message_util.h"
#include "map_framework/services/error_reporter.h"
#include "map_framework/services/logging/event_ids.h"
#include "navigation/telemetry/usage/event_types.h"
#include "util/saturating_cast.h"

namespace {

void ReportBrokenEvent(const std::string& problem) {
  TKVReportErrorInternal(problem + " Please tell the maintainers of logging.");
}

constexpr const char* kAttentionWithoutSamples = "Attention logging event transformed without having the full context.";

/// Sorts the impressions of one event into trees and writes them out.
class ImpressionTrees {
 public:
  explicit ImpressionTrees(const TKVVEImpressionsEvent& event)
      : event_(event), eventID_(TKVDecodeClientEventIdMessage(event.eventID)) {
    for (const auto& [id, impression] : event.impressionsByID) {
      if (id != TKVVEImpressionsEventIDForPageVE) listFor(impression.containingVE.get()).push_back(&impression);
    }
  }

  void writeNonGraftingTree(TKVx_PRWUserEvent3& message) const {
    const auto page = event_.impressionsByID.find(TKVVEImpressionsEventIDForPageVE);
    if (page == event_.impressionsByID.end()) return ReportBrokenEvent("Non-grafting event without a page VE.");
    TKVx_PRWVisualElementWrapper root = page->second.VEWrapper(event_.wallclockTimestampMillis);
    for (const TKVVEImpression* orphan : orphans_)
      root.mutable_ve()->add_contains_elements(appendTree(*orphan, *message.mutable_ve_wrapper()));
    *message.add_ve_wrapper() = std::move(root);
  }

  void writeGraftingTrees(TKVx_PRWUserEvent3& message) const {
    const auto graft = [&](const TKVVEImpression& root, const TKVLoggedVEImpression& target) {
      TKVx_PRWGraftParameters& parameters = *message.add_graft();
      *parameters.mutable_target() = target.VEReference();
      appendTree(root, *parameters.mutable_ve_wrapper());
    };
    for (const TKVVEImpression* root : explicitGraftRoots_) graft(*root, *root->containingVE);
    if (!event_.pageVELoggedImpression) return;
    for (const TKVVEImpression* orphan : orphans_) graft(*orphan, *event_.pageVELoggedImpression);
  }

 private:
  using Impressions = std::vector<const TKVVEImpression*>;

  // A container that cannot be right is reported and ignored.
  Impressions& listFor(const TKVLoggedVEImpression* container) {
    if (container == nullptr) return orphans_;
    if (!TKVMessagesAreEqual(container->containingEventID(), eventID_)) {
      if (event_.grafting) return explicitGraftRoots_;
      ReportBrokenEvent("Containing VE in a different event was accepted for an impression in a non-graft event.");
    } else if (!event_.impressionsByID.contains(container->uniqueID())) {
      ReportBrokenEvent("Logged impression issued referring to an event that doesn't contain the impression.");
    } else if (container->uniqueID() != TKVVEImpressionsEventIDForPageVE) {
      return children_[container->uniqueID()];
    }
    return orphans_;
  }

  // Parents come before their children. Returns the position of `node`.
  int appendTree(const TKVVEImpression& node,
                 google::protobuf::RepeatedPtrField<TKVx_PRWVisualElementWrapper>& nodes) const {
    const int position = nodes.size();
    nodes.Add(node.VEWrapper(event_.wallclockTimestampMillis));
    if (const auto found = children_.find(node.uniqueID); found != children_.end()) {
      for (const TKVVEImpression* child : found->second)
        nodes[position].mutable_ve()->add_contains_elements(appendTree(*child, nodes));
    }
    return position;
  }

  const TKVVEImpressionsEvent& event_;
  const TKVx_LOGClientEventIdMessage eventID_;
  std::map<int32_t, Impressions> children_;
  Impressions explicitGraftRoots_;
  Impressions orphans_;
};

}  // namespace

TKVx_PRWUserEvent3 TKVUserEvent::processedUserEvent3Proto() const {
  TKVx_PRWUserEvent3 message = userEvent3Proto();
  message.set_client_event_id(eventID);
  message.set_raw_client_timestamp_ms(wallclockTimestampMillis);
  if (foregroundSegmentID != 0) message.mutable_foreground_segment()->set_id(foregroundSegmentID);

  TKVx_PRWLoggingParams& params = *message.mutable_logging_params();
  params.set_event_id(eventID);
  if (!logicalParent.empty()) params.set_logical_parent_id(logicalParent);
  if (serverVersionMetadata) *params.mutable_server_version_metadata() = *serverVersionMetadata;

  if (message.has_logged_ue3()) {
    TKVx_LOGPRWLoggedUserEvent3& logged = *message.mutable_logged_ue3();
    logged.set_sequence_id(sequenceID);
    if (appContext) *logged.add_context_stack() = *appContext;
    if (automotiveContext) *logged.mutable_automotive_context() = *automotiveContext;
  }
  return message;
}

TKVx_PRWUserEvent3 TKVPageActivationEvent::userEvent3Proto() const {
  TKVx_PRWUserEvent3 message;
  message.mutable_logging_params()->set_type_id(user_event_type::kPageActivation);
  TKVx_LOGPRWPageActivatedEvent& activation = *message.mutable_logged_ue3()->mutable_page_activated_event();
  activation.set_activation_id(activationID);
  activation.add_client_ve_tree()->set_ui_type(VEType);
  return message;
}

TKVx_PRWUserEvent3 TKVVEInteraction::userEvent3Proto() const {
  TKVx_PRWUserEvent3 message;
  TKVx_LOGPRWUserInteraction& interaction = *message.mutable_logged_ue3()->mutable_user_interaction();
  interaction.set_action(userAction);
  if (loggedImpression) {
    interaction.mutable_client_leaf_ve()->set_ui_type(loggedImpression->VEType());
    interaction.mutable_content_ve()->set_server_ved(TKVEncodeVED(loggedImpression->clickTrackingCGI));
  }
  if (metadata) *interaction.mutable_params() = *metadata;
  if (UIState) *interaction.mutable_ui_state() = *UIState;
  if (FPrint != 0 && !scrubLocations) interaction.set_feature_fprint(FPrint);
  if (FPrintScrubbed || (FPrint != 0 && scrubLocations)) interaction.set_is_feature_fprint_scrubbed(true);
  return message;
}

bool TKVVEInteraction::operator==(const TKVVEInteraction& other) const {
  const auto equal = [](const auto& a, const auto& b) { return a && b ? TKVMessagesAreEqual(*a, *b) : !a == !b; };
  return loggedImpression == other.loggedImpression && userAction == other.userAction && FPrint == other.FPrint &&
         FPrintScrubbed == other.FPrintScrubbed && loggedByAutomaticFramework == other.loggedByAutomaticFramework &&
         equal(metadata, other.metadata) && equal(UIState, other.UIState);
}

std::string TKVVEInteraction::debugDescription() const {
  return absl::StrCat("<TKVVEInteraction userAction: ", userAction, ", loggedImpression: ",
                      loggedImpression ? loggedImpression->clickTrackingCGI.ShortDebugString() : "nil",
                      ", FPrint: ", FPrint, ", FPrintScrubbed: ", TKVDebugBool(FPrintScrubbed),
                      ", loggedByAutomaticFramework: ", TKVDebugBool(loggedByAutomaticFramework),
                      ", metadata: ", TKVDebugMessage(metadata), ", UIState: ", TKVDebugMessage(UIState), ">");
}

TKVx_PRWUserEvent3 TKVVEImpressionsEvent::userEvent3Proto() const {
  TKVx_PRWUserEvent3 message;
  if (!pageVELoggedImpression) {
    ReportBrokenEvent("Impressions event transformed without being fully processed by TKVPageLoggingContext.");
    return message;
  }
  message.mutable_logging_params()->set_type_id(grafting ? user_event_type::kGraftedImpressions
                                                         : user_event_type::kImpressions);
  const ImpressionTrees trees(*this);
  grafting ? trees.writeGraftingTrees(message) : trees.writeNonGraftingTree(message);

  TKVx_LOGPRWVisualElementImpressions& list = *message.mutable_logged_ue3()->mutable_impressions();
  for (auto& impression : legacyFormatImpressions()) *list.add_impression() = std::move(impression);
  list.add_client_ve_tree()->set_ui_type(pageVELoggedImpression->VEType());
  return message;
}

std::vector<TKVx_PRWVisualElementWrapper> TKVVEImpressionsEvent::nonGraftingVETree() const {
  TKVx_PRWUserEvent3 message;
  ImpressionTrees(*this).writeNonGraftingTree(message);
  return {message.ve_wrapper().begin(), message.ve_wrapper().end()};
}

std::vector<TKVx_PRWGraftParameters> TKVVEImpressionsEvent::graftingVETrees() const {
  TKVx_PRWUserEvent3 message;
  ImpressionTrees(*this).writeGraftingTrees(message);
  return {message.graft().begin(), message.graft().end()};
}

std::vector<TKVx_LOGPRWVisualElementImpressions::Impression> TKVVEImpressionsEvent::legacyFormatImpressions() const {
  std::vector<TKVx_LOGPRWVisualElementImpressions::Impression> impressions;
  for (const auto& [id, impression] : impressionsByID) {
    if (id != TKVVEImpressionsEventIDForPageVE) impressions.push_back(impression.legacyFormatImpression());
  }
  return impressions;
}

bool TKVVEAttentionParams::operator==(const TKVVEAttentionParams& other) const {
  return timeMS == other.timeMS && eventType == other.eventType && frame == other.frame &&
         visiblePercentage == other.visiblePercentage && TKVMessagesAreEqual(clickTrackingCGI, other.clickTrackingCGI);
}

std::optional<TKVAttentionUserEvent> TKVAttentionUserEvent::create(std::vector<TKVVEAttentionParams> attentionParams,
                                                                   int32_t messageIndex) {
  if (attentionParams.empty()) {
    ReportBrokenEvent(kAttentionWithoutSamples);
    return std::nullopt;
  }
  return TKVAttentionUserEvent(std::move(attentionParams), messageIndex);
}

TKVx_PRWUserEvent3 TKVAttentionUserEvent::userEvent3Proto() const {
  TKVx_PRWUserEvent3 message;
  if (attentionParams.empty()) {
    ReportBrokenEvent(kAttentionWithoutSamples);
    return message;
  }
  message.mutable_logging_params()->set_type_id(user_event_type::kAttention);
  TKVx_LOGPRWPrwAttentionLog& log = *message.mutable_logged_ue3()->mutable_attention_log();
  log.set_message_index(messageIndex);
  for (const TKVVEAttentionParams& sample : attentionParams) {
    TKVx_LOGPRWPrwAttentionLog::Event& event = *log.add_event();
    event.set_left(util::SaturatingCast<int32_t>(sample.frame.origin.x));
    event.set_top(util::SaturatingCast<int32_t>(sample.frame.origin.y));
    event.set_width(util::SaturatingCast<int32_t>(sample.frame.size.width));
    event.set_height(util::SaturatingCast<int32_t>(sample.frame.size.height));
    event.set_type(sample.eventType);
    *event.mutable_click_tracking_cgi() = sample.clickTrackingCGI;
    event.set_raw_client_timestamp_ms(sample.timeMS);
    event.set_visible_percentage(sample.visiblePercentage);
  }
  return message;
}

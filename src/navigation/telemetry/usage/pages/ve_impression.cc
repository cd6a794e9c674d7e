#include "navigation/telemetry/usage/pages/ve_impression.h"

#include <absl/strings/str_cat.h>

#include "map_framework/messages/message_util.h"
#include "map_framework/services/logging_types.h"
#include "map_framework/services/timing_clock.h"

namespace {

template <typename Message>
bool AreEqual(const std::optional<Message>& a, const std::optional<Message>& b) {
  return a && b ? TKVMessagesAreEqual(*a, *b) : a.has_value() == b.has_value();
}

void MarkAsAutomatic(TKVx_LOGMapsImpressionData& metadata) {
  metadata.mutable_automated_logging_impression_metadata()->set_logged_by(
      TKVx_LOGMapsImpressionData::AutomatedLogging::AUTOMATIC_FRAMEWORK);
}

}  // namespace

const char* TKVDebugBool(bool value) { return value ? "YES" : "NO"; }

std::optional<TKVVEImpression> TKVVEImpression::create(std::shared_ptr<TKVPageLoggingContext> pageLoggingContext,
                                                       int32_t VEType) {
  if (!pageLoggingContext || !TKVx_DRUXIsTypeValidForLogging(VEType)) return std::nullopt;
  return TKVVEImpression{.VEType = VEType, .pageLoggingContext = std::move(pageLoggingContext)};
}

int32_t TKVLoggedVEImpression::uniqueID() const {
  const auto& ids = clickTrackingCGI.ve_offset_identifier().base();
  return ids.empty() ? -1 : ids[0];
}

TKVx_PRWVisualElementReference TKVLoggedVEImpression::VEReference() const {
  TKVx_PRWVisualElementReference reference;
  *reference.mutable_ve_event_id() = containingEventID();
  *reference.mutable_ve_offset_identifier() = clickTrackingCGI.ve_offset_identifier();
  return reference;
}

TKVx_LOGVisualElementLiteProto TKVVEImpression::liteProto() const {
  TKVx_LOGVisualElementLiteProto element;
  if (TKVx_DRUXIsTypeValidForLogging(VEType)) element.set_ui_type(VEType);
  if (!EI.empty()) element.mutable_data_element()->mutable_reference()->set_ei(EI);
  if (!VED.empty()) element.mutable_data_element()->mutable_reference()->set_ved(VED);
  if (counterfactualRepressed) element.set_visible(TKVx_LOGVisualElementLiteProto::REPRESSED);
  if (metadata) *element.mutable_maps_impression_data() = *metadata;
  if (UGCData) *element.mutable_geo_ugc_data() = *UGCData;
  if (mapsData) *element.mutable_maps_data() = *mapsData;
  return element;
}

TKVx_PRWVisualElementWrapper TKVVEImpression::VEWrapper(int64_t eventWallclockTimestampMillis) const {
  TKVx_PRWVisualElementWrapper wrapper;
  TKVx_LOGVisualElementLiteProto& element = *wrapper.mutable_ve() = liteProto();
  // In a page's tree every node names its type, even one that is not logged on its own.
  element.set_ui_type(VEType);
  element.add_identifier_base(uniqueID);
  if (elementIndex) element.set_element_index(*elementIndex);
  TKVx_LOGMapsImpressionData& data = *element.mutable_maps_impression_data();
  data.set_timestamp_delta_usec(TKVTimeMsToTimeMicros(wallclockTimestampMillis - eventWallclockTimestampMillis));
  data.set_ve_subtype(VESubtype);
  if (loggedByAutomaticFramework) MarkAsAutomatic(data);
  return wrapper;
}

TKVx_LOGPRWVisualElementImpressions::Impression TKVVEImpression::legacyFormatImpression() const {
  TKVx_LOGPRWVisualElementImpressions::Impression impression;
  impression.set_ui_type(VEType);
  impression.set_raw_client_timestamp_ms(wallclockTimestampMillis);
  if (!EI.empty()) impression.set_ei(EI);
  if (!VED.empty()) impression.add_ve()->set_server_ved(VED);
  if (metadata) *impression.mutable_maps_impression_data() = *metadata;
  if (loggedByAutomaticFramework) MarkAsAutomatic(*impression.mutable_maps_impression_data());
  return impression;
}

bool TKVVEImpression::operator==(const TKVVEImpression& other) const {
  return VEType == other.VEType && VESubtype == other.VESubtype && elementIndex == other.elementIndex &&
         EI == other.EI && VED == other.VED && counterfactualRepressed == other.counterfactualRepressed &&
         AreEqual(metadata, other.metadata) && AreEqual(UGCData, other.UGCData) && AreEqual(mapsData, other.mapsData);
}

std::string TKVVEImpression::debugDescription() const {
  const auto text = [](const std::string& value) { return value.empty() ? std::string("nil") : value; };
  return absl::StrCat("<TKVVEImpression VEType: ", VEType, ", VESubtype: ", VESubtype,
                      ", elementIndex: ", elementIndex ? absl::StrCat(*elementIndex) : "none", ", EI: ", text(EI),
                      ", VED: ", text(VED), ", counterfactualRepressed: ", TKVDebugBool(counterfactualRepressed),
                      ", metadata: ", TKVDebugMessage(metadata), ", UGCData: ", TKVDebugMessage(UGCData),
                      ", mapsData: ", TKVDebugMessage(mapsData),
                      ", pageLoggingContext: ", pageLoggingContext ? "set" : "nil",
                      ", containingVE: ", containingVE ? containingVE->clickTrackingCGI.ShortDebugString() : "nil",
                      ", uniqueID: ", uniqueID, ", wallclockTimestampMillis: ", wallclockTimestampMillis,
                      ", loggedByAutomaticFramework: ", TKVDebugBool(loggedByAutomaticFramework), ">");
}

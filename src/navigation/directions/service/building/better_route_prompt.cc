#include "navigation/directions/service/building/better_route_prompt.h"

#include <string>

#include "kits/style/time/durations.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

using Details = TKVx_QELVDTripUpdateAction::BetterRoutePromptDetails;

constexpr int32_t kMaxReportAgeSeconds = 120;

struct Wording {
  std::string title;
  std::string subtitle;
  std::string speech;
};

Wording FasterRouteWording(int32_t secondsSaved) {
  using namespace directions_strings;
  const int32_t minutes = secondsSaved / 60;
  return {TKVDLocalizedString(kDynamicRerouteFasterRouteAvailableTitle),
          foundation::Format(TKVDLocalizedString(kDynamicRerouteSaveTimeFormat),
                             TKVx_XEJNSStringFromDurationSecondsAbbreviated(secondsSaved, true).value_or("")),
          foundation::Format(
              TKVDResources::shared().formatStringForID(kNavGuidanceSpeechDynamicRerouteAvailable, minutes), minutes)};
}

Wording ClosureWording(const std::string& via) {
  using namespace directions_strings;
  return {TKVDLocalizedString(kClosureRerouteTitle),
          foundation::Format(TKVDLocalizedString(kClosureRerouteViaLabelFormat), via),
          TKVDLocalizedString(kNavGuidanceSpeechClosureReroute)};
}

void SetText(TKVx_QELVDRenderableComponent& component, const std::string& text) {
  component.set_type(TKVx_QELVDRenderableComponent::TEXT);
  component.mutable_text_box()->set_text(text);
}

}  // namespace

void FillTrafficReportForPrompt(Details& details, const TKVDTrip& currentRoute, const TKVDTrip& betterRoute) {
  const auto secondsSaved = util::SaturatingCast<int32_t>(static_cast<double>(currentRoute.durationSeconds()) -
                                                          betterRoute.durationSeconds());
  const Wording wording = details.reroute_type() == Details::FASTER_ROUTE ? FasterRouteWording(secondsSaved)
                                                                          : ClosureWording(betterRoute.summary);
  TKVx_QELVDTrafficReportPrompt& prompt = *details.mutable_traffic_report_prompt();
  prompt.clear_ved();
  prompt.clear_ei();
  prompt.mutable_expiration_policy()->set_max_report_age_seconds(kMaxReportAgeSeconds);
  SetText(*prompt.mutable_notification()->add_main_title(), wording.title);
  SetText(*prompt.mutable_notification()->add_subtitle(), wording.subtitle);
  prompt.add_audio_component()->set_text(wording.speech);
}

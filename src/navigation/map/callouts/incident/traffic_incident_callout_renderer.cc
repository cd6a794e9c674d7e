#include "navigation/map/callouts/incident/traffic_incident_callout_renderer.h"

#include <algorithm>

#include "kits/style/images/svg_images.h"
#include "kits/style/renderable/renderable_component.h"
#include "kits/style/strings/localized_strings.h"
#include "kits/style/time/durations.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/text.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/resources/core_resources.h"
#include "map_framework/services/network/url_loading.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/map/callouts/callout_colors.h"
#include "platform/foundation/format.h"
#include "util/saturating_cast.h"

namespace {

constexpr UIEdgeInsets kInsets{.top = 4, .left = 4, .bottom = 4, .right = 8};
constexpr int32_t kNoBucket = -1;

UIFont Font() { return TKVx_InjectWEFFont()->titleSmall(); }

std::string VoteCountText(int64_t votes, const TKVDIncidentCalloutParameters& parameters) {
  int32_t bucket = kNoBucket;
  if (parameters) {
    for (const int32_t candidate : parameters->bucket()) {
      if (candidate <= votes) bucket = candidate;
    }
  }
  const TKVResources& resources = TKVDResources::shared();
  if (bucket != kNoBucket) {
    return TKVx_XEJCLocalizedStringWithQuantity(resources, directions_strings::kIncidentVoteCountBucketFormat, bucket);
  }
  return TKVx_XEJCLocalizedStringWithQuantity(resources, directions_strings::kIncidentVoteCountFormat,
                                              util::SaturatingCast<int32_t>(votes));
}

}  // namespace

TKVDTrafficIncidentCalloutRenderer::TKVDTrafficIncidentCalloutRenderer(const TKVDTrafficIncidentCalloutModel& model,
                                                                       const TKVScreenInfo& screenInfo, bool nightMode)
    : TKVDCalloutRenderer(screenInfo), nightMode_(nightMode) {
  setInsets(kInsets);
  setBackgroundColor(CalloutBackgroundColor(nightMode));
  setShadowMetrics(TKVDCalloutShadowMetrics::shallowShadowMetrics());
  setIcon(model.image());
  if (model.instantCallout()) {
    setTextLines({incidentContentWithVoteCount(model.voteCount(), model, nightMode)});
  } else if (model.showVoteCounts() && model.notice()) {
    setTextLines({incidentContentWithVoteCount(model.notice()->userReportsConfirmCount, model, nightMode)});
  } else if (model.notice()) {
    setTextLines({incidentContentFromNotice(*model.notice(), nightMode)});
  }
  const CGFloat height = std::max(icon().size().height, textLines().empty() ? 0 : Font().lineHeight());
  setCornerRadius(height / 2 + kInsets.top);
}

NSAttributedString TKVDTrafficIncidentCalloutRenderer::incidentContentWithVoteCount(
    int64_t voteCount, const TKVDTrafficIncidentCalloutModel& model, bool nightMode) {
  const UIFont font = Font();
  const UIColor color = CalloutTextColor(nightMode);
  constexpr double kBlockingReadSeconds = 2;
  const std::optional<std::string> data =
      model.enableCalloutSyncNetworkFix() ? model.incidentImageData()
                                          : TKVDataWithContentsOfURL(model.iconURL(nightMode), kBlockingReadSeconds);
  NSAttributedString text;
  if (data) {
    // Data that is no picture still parts the (missing) glyph from the count, as a picture would.
    if (const UIImage glyph =
            TKVx_XEJCImageFromSVGData(*data, {font.lineHeight(), font.lineHeight()}, MainScreenScale())) {
      text.append(NSAttributedString::withAttachment({.image = glyph.withTintColor(color)}));
    }
    text.append(" ");
  }
  text.append(VoteCountText(voteCount, model.incidentParametersProto()),
              {.foregroundColor = color, .baselineOffset = -font.descender()});
  TKVSetFont(text, font);
  return text;
}

NSAttributedString TKVDTrafficIncidentCalloutRenderer::incidentContentFromNotice(const TKVx_DirectionsNotice& notice,
                                                                                 bool nightMode) {
  const auto seconds = util::SaturatingCast<int32_t>(notice.delay);
  if (seconds < 1) {
    if (!notice.onRouteProblemText) return {};
    return TKVCreateAttributedString(notice.onRouteProblemText->text(), CalloutTextColor(nightMode), Font());
  }
  const std::string delay = TKVx_XEJCStringFromDurationSeconds(TKVCoreResources(), seconds).value_or("");
  return TKVCreateAttributedString(foundation::Format(TKVDLocalizedString(directions_strings::kTrafficJamDelay), delay),
                                   TKVx_XEJTextColorForDelayCategory(
                                       XEJDelayCategory::kHeavy, CalloutColorScheme(nightMode), *TKVx_InjectWEFColor()),
                                   Font());
}

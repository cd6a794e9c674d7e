#include "navigation/map/callouts/incident/traffic_incident_callout_model.h"

#include <algorithm>

#include "kits/style/images/asset_images.h"
#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/incidents.pb.h"
#include "map_framework/services/network/url_loading.h"
#include "navigation/map/callouts/callout_colors.h"

namespace {

/// By night the icon's variant for dark surfaces where it has one, else its own; and until it has arrived, the picture
/// of its travel mode drawn light, as the night bubble is dark.
UIImage CalloutImage(const TKVx_DirectionsNotice::Icon& icon, bool nightMode) {
  if (!icon || !nightMode) return icon ? icon->image() : UIImage();
  const bool hasDarkVariant = icon->resourcesByContext().contains(IconUIContext::kDark);
  return icon->imageWithLoader(
      [](XEJTravelMode mode) { return TKVx_XEJSharedImages::imageForTravelMode(mode, CalloutTextColor(true)); },
      hasDarkVariant ? IconUIContext::kDark : IconUIContext::kDefault);
}

}  // namespace

bool TKVDTrafficIncidentCalloutShouldShowVoteCountsForNotice(const TKVx_DirectionsNotice& notice,
                                                             const TKVDIncidentCalloutParameters& parameters) {
  return notice.calloutTextStyle != 0 && notice.userReportsConfirmCount > 0 && parameters &&
         notice.userReportsSolicitMoreVotes && notice.delay == 0;
}

TKVDTrafficIncidentCalloutModel::TKVDTrafficIncidentCalloutModel(TKVx_DirectionsNotice::Ptr notice,
                                                                 int32_t polylineSpanStartIndex,
                                                                 int32_t polylineSpanEndIndex,
                                                                 float polylineSpanStartOffset, bool showVoteCounts,
                                                                 TKVDIncidentCalloutParameters incidentParametersProto,
                                                                 bool nightMode, bool enableCalloutSyncNetworkFix)
    : image_(notice ? CalloutImage(notice->calloutIcon, nightMode) : UIImage()),
      showVoteCounts_(showVoteCounts),
      nightMode_(nightMode),
      enableCalloutSyncNetworkFix_(enableCalloutSyncNetworkFix),
      parameters_(std::move(incidentParametersProto)),
      notice_(std::move(notice)),
      spanStartIndex_(std::max(polylineSpanStartIndex, 0)),
      spanEndIndex_(polylineSpanEndIndex),
      spanStartOffset_(polylineSpanStartOffset) {
  fetchIncidentImageData();
}

TKVDTrafficIncidentCalloutModel::TKVDTrafficIncidentCalloutModel(TKVDLocation::Ptr location, int64_t voteCount,
                                                                 TKVDIncidentCalloutParameters incidentParametersProto,
                                                                 UIImage image, std::string incidentTitle,
                                                                 bool nightMode, bool enableCalloutSyncNetworkFix)
    : instantCallout_(true),
      image_(std::move(image)),
      nightMode_(nightMode),
      enableCalloutSyncNetworkFix_(enableCalloutSyncNetworkFix),
      voteCount_(voteCount),
      parameters_(std::move(incidentParametersProto)),
      location_(std::move(location)),
      incidentTitle_(std::move(incidentTitle)) {
  fetchIncidentImageData();
}

std::string TKVDTrafficIncidentCalloutModel::iconURL(bool nightMode) const {
  if (!parameters_) return {};
  return nightMode ? parameters_->icon_dark_url() : parameters_->icon_light_url();
}

void TKVDTrafficIncidentCalloutModel::fetchIncidentImageData() {
  if (!enableCalloutSyncNetworkFix_) return;
  if (!fetchedIcon_) fetchedIcon_ = std::make_shared<FetchedIcon>();
  TKVLoadURL(iconURL(nightMode_), [icon = fetchedIcon_](std::optional<std::string> data) {
    std::lock_guard lock(icon->mutex);
    icon->data = std::move(data);
  });
}

std::optional<std::string> TKVDTrafficIncidentCalloutModel::incidentImageData() const {
  if (!fetchedIcon_) return std::nullopt;
  std::lock_guard lock(fetchedIcon_->mutex);
  return fetchedIcon_->data;
}

#include "navigation/directions/model/waypoints/waypoint_alert.h"

#include "map_framework/messages/waypoint.pb.h"
#include "navigation/directions/model/value_semantics.h"
#include "platform/foundation/archive.h"

TKVDWaypointAlert TKVDWaypointAlert::withProto(const TKVx_QELVDWaypointAlert& message,
                                               const TKVDWaypoint::Ptr& waypoint) {
  const auto& expiry = message.expiration_policy();
  return {
      .type = static_cast<TKVDWaypointAlertType>(message.type()),
      .alertHeadline = message.headline(),
      .alertShortHeadline = message.has_short_headline() ? message.short_headline() : message.headline(),
      .alertMicroHeadline = message.micro_headline(),
      .alertDescription = message.description(),
      .alertMicroDescription = message.micro_description(),
      .showETA = message.include_eta(),
      .expirationDate =
          FieldIfPresent(expiry.has_valid_until_utc_seconds(), absl::FromUnixSeconds(expiry.valid_until_utc_seconds())),
      .waypointFeatureIdString = waypoint ? waypoint->featureIDString() : "",
  };
}

uint64_t TKVDWaypointAlert::hash() const {
  return FoldHash(type, 31,
                  {HashOfText(alertDescription), HashOfText(alertHeadline), HashOfText(alertShortHeadline),
                   expirationDate ? absl::ToUnixSeconds(*expirationDate) : 0, showETA});
}

bool TKVDWaypointAlert::operator==(const TKVDWaypointAlert& other) const {
  if (this == &other) return true;
  return type == other.type && showETA == other.showETA && expirationDate && expirationDate == other.expirationDate &&
         alertHeadline == other.alertHeadline && alertShortHeadline == other.alertShortHeadline &&
         alertDescription == other.alertDescription;
}

void TKVDWaypointAlert::fields(foundation::Archive& archive) {
  archive("type", type);
  archive("alertHeadline", alertHeadline);
  archive("alertShortHeadline", alertShortHeadline);
  archive("alertMicroHeadline", alertMicroHeadline);
  archive("alertDescription", alertDescription);
  archive("alertMicroDescription", alertMicroDescription);
  archive("showETA", showETA);
  archive("expirationDate", expirationDate);
  archive("waypointFeatureIdString", waypointFeatureIdString);
}

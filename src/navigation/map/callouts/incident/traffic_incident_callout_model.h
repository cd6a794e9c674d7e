#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "map_framework/map_view/callouts/callout.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/directions/model/notices/notice.h"

class TKVx_PRWUserGeneratedContentParametersProto_IncidentWithVotesCallout;

/// How the server wants confirmations of an incident shown. May be null.
using TKVDIncidentCalloutParameters =
    std::shared_ptr<const TKVx_PRWUserGeneratedContentParametersProto_IncidentWithVotesCallout>;

bool TKVDTrafficIncidentCalloutShouldShowVoteCountsForNotice(const TKVx_DirectionsNotice& notice,
                                                             const TKVDIncidentCalloutParameters& parameters);

/// A traffic problem on a stretch of the route or, as an "instant" callout, one just reported at a location.
class TKVDTrafficIncidentCalloutModel final : public TKVCalloutModel {
 public:
  using Ptr = std::shared_ptr<const TKVDTrafficIncidentCalloutModel>;

  /// With `enableCalloutSyncNetworkFix`, each of these starts to fetch the icon that goes with a vote count.
  TKVDTrafficIncidentCalloutModel(TKVx_DirectionsNotice::Ptr notice, int32_t polylineSpanStartIndex,
                                  int32_t polylineSpanEndIndex, float polylineSpanStartOffset, bool showVoteCounts,
                                  TKVDIncidentCalloutParameters incidentParametersProto, bool nightMode,
                                  bool enableCalloutSyncNetworkFix);
  TKVDTrafficIncidentCalloutModel(TKVDLocation::Ptr location, int64_t voteCount,
                                  TKVDIncidentCalloutParameters incidentParametersProto, UIImage image,
                                  std::string incidentTitle, bool nightMode, bool enableCalloutSyncNetworkFix);

  TKVCalloutModelType modelType() const override { return TKVCalloutModelType::kTrafficIncident; }
  bool instantCallout() const { return instantCallout_; }
  /// The notice's callout icon; by night its variant for dark surfaces.
  const UIImage& image() const { return image_; }
  bool showVoteCounts() const { return showVoteCounts_; }
  bool nightMode() const { return nightMode_; }
  bool enableCalloutSyncNetworkFix() const { return enableCalloutSyncNetworkFix_; }
  const TKVDIncidentCalloutParameters& incidentParametersProto() const { return parameters_; }

  // Of a problem on a stretch. The vertices are both included; the offset is in metres along the trip.
  const TKVx_DirectionsNotice::Ptr& notice() const { return notice_; }
  int32_t polylineSpanStartIndex() const { return spanStartIndex_; }
  int32_t polylineSpanEndIndex() const { return spanEndIndex_; }
  float polylineSpanStartOffset() const { return spanStartOffset_; }

  // Of an instant callout.
  const TKVDLocation::Ptr& location() const { return location_; }
  const std::string& incidentTitle() const { return incidentTitle_; }
  /// The drivers who confirmed it; 0 on a model of a notice, whose own count says it.
  int64_t voteCount() const { return voteCount_; }

  /// The address of the SVG icon that goes with a vote count, by night or by day; empty without parameters.
  std::string iconURL(bool nightMode) const;
  /// Starts to fetch that icon, for this model's time of day, when it is to be fetched ahead; else does nothing.
  void fetchIncidentImageData();
  /// The icon fetched ahead so far; none until it has arrived, after a failure, or when it is not fetched ahead.
  std::optional<std::string> incidentImageData() const;

 private:
  struct FetchedIcon {
    std::mutex mutex;
    std::optional<std::string> data;
  };

  bool instantCallout_ = false;
  UIImage image_;
  bool showVoteCounts_ = true;
  bool nightMode_ = false;
  bool enableCalloutSyncNetworkFix_ = false;
  int64_t voteCount_ = 0;
  TKVDIncidentCalloutParameters parameters_;
  TKVx_DirectionsNotice::Ptr notice_;
  int32_t spanStartIndex_ = 0;
  int32_t spanEndIndex_ = 0;
  float spanStartOffset_ = 0;
  TKVDLocation::Ptr location_;
  std::string incidentTitle_;
  std::shared_ptr<FetchedIcon> fetchedIcon_;  // Null unless it is fetched ahead.
};

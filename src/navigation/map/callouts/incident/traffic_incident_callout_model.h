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
  /// The drivers who confirmed it.
  int64_t voteCount() const { return voteCount_; }
  const TKVDIncidentCalloutParameters& incidentParametersProto() const { return parameters_; }

  // Of a problem on a stretch. The vertices are both included; the offset is in metres along the trip.
  const TKVx_DirectionsNotice::Ptr& notice() const { return notice_; }
  int32_t polylineSpanStartIndex() const { return spanStartIndex_; }
  int32_t polylineSpanEndIndex() const { return spanEndIndex_; }
  float polylineSpanStartOffset() const { return spanStartOffset_; }

  // Of an instant callout.
  const TKVDLocation::Ptr& location() const { return location_; }
  const std::string& incidentTitle() const { return incidentTitle_; }

  /// The SVG icon that goes with a vote count: what has been fetched so far or, for a model that does not fetch ahead,
  /// the result of a blocking read.
  std::optional<std::string> incidentImageData(bool nightMode) const;

 private:
  struct FetchedIcon {
    std::mutex mutex;
    std::optional<std::string> data;
  };

  std::string iconURL(bool nightMode) const;
  void fetchIncidentImageData(bool nightMode);

  bool instantCallout_ = false;
  UIImage image_;
  bool showVoteCounts_ = true;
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

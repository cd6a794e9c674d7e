#pragma once

#include "navigation/map/callouts/callout_renderer.h"
#include "navigation/map/callouts/incident/traffic_incident_callout_model.h"

/// A pill with an incident's icon and its delay, its description, or how many drivers confirmed it.
class TKVDTrafficIncidentCalloutRenderer final : public TKVDCalloutRenderer {
 public:
  TKVDTrafficIncidentCalloutRenderer(const TKVDTrafficIncidentCalloutModel& model, const TKVScreenInfo& screenInfo,
                                     bool nightMode);

  bool nightMode() const { return nightMode_; }

  static NSAttributedString incidentContentWithVoteCount(int64_t voteCount,
                                                         const TKVDTrafficIncidentCalloutModel& model, bool nightMode);
  /// Empty for a notice with neither a delay nor a description.
  static NSAttributedString incidentContentFromNotice(const TKVx_DirectionsNotice& notice, bool nightMode);

 private:
  bool nightMode_ = false;
};

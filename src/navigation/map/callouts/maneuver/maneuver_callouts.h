#pragma once

#include <functional>

#include "navigation/directions/model/trips/trip.h"
#include "navigation/map/callouts/callout_renderer.h"
#include "navigation/map/callouts/maneuver/maneuver_callout_model.h"

class TKVUserEvent3Logger;

/// A pill with a maneuver's icon and label. Each image that is drawn counts as an impression.
class TKVDManeuverCalloutRenderer final : public TKVDCalloutRenderer {
 public:
  /// The logger may be null.
  TKVDManeuverCalloutRenderer(TKVDManeuverCalloutModel::Ptr model, const TKVScreenInfo& screenInfo,
                              std::shared_ptr<TKVUserEvent3Logger> ue3Logger);

 private:
  void didRenderCalloutImage() override;

  TKVDManeuverCalloutModel::Ptr model_;
  std::shared_ptr<TKVUserEvent3Logger> logger_;
};

/// Callouts at the turns, crossings and passages of a trip's short walks, and at the stations' entrances and exits on
/// them unless `showTransitCallouts` declines.
std::vector<TKVCallout::Ptr> TKVDWalkingManeuverRouteCallouts(
    const TKVDTrip& trip, const TKVScreenInfo& screenInfo, const std::shared_ptr<TKVUserEvent3Logger>& ue3Logger,
    const std::function<bool(const std::vector<TKVDStepGroup::Ptr>&)>& showTransitCallouts, bool navKV8Enabled);

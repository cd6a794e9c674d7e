#pragma once

#include <vector>

#include "navigation/api/values/route_values.h"
#include "navigation/guidance/guidance_state.h"
#include "platform/views/view.h"

/// The whole route as an upright bar with the destination at the top: grey behind the driver, and blue or the colour of
/// the traffic ahead.
class TKVNavigationTripProgressBar : public UIView {
 public:
  explicit TKVNavigationTripProgressBar(const CGRect& frame = {});

  /// Null at first, when nothing is drawn.
  const TKVNavGuidanceState::Ptr& navigationGuidanceState() const { return state_; }
  /// Ignores null.
  void setNavigationGuidanceState(TKVNavGuidanceState::Ptr state);

 private:
  /// Its ends are fractions of the route's length.
  struct Stretch {
    double start;
    double end;
    TKVNavigationRoadStretchStyle style;
  };

  static std::vector<Stretch> stretchesOf(const TKVDTrip& route);
  static double metersFromRouteStart(const TKVNavGuidanceState& state, const TKVDTrip& route);
  void drawRect(CGContext& context, const CGRect& rect) override;

  TKVNavGuidanceState::Ptr state_;
  double pathTraveledFraction_ = 0;
  std::vector<Stretch> stretches_;
};

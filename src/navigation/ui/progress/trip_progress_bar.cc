#include "navigation/ui/progress/trip_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "map_framework/messages/traffic.pb.h"
#include "navigation/api/values/conversions.h"
#include "navigation/ui/style/navigation_colors.h"
#include "platform/graphics/context.h"

namespace {

/// Leaves room for the dot and its glow at either end.
constexpr CGFloat kEndInset = 17;
constexpr CGFloat kOutlineWidth = 12;
constexpr CGFloat kBarWidth = 8;
constexpr CGFloat kDotRadius = 12;
constexpr CGFloat kDotCoreRadius = 7.2f;
constexpr CGFloat kDotGlow = 5;
/// The platform's own red and orange, as the system draws them.
constexpr uint32_t kSystemRed = 0xF23B30;
constexpr uint32_t kSystemOrange = 0xFA9614;

UIColor ColorForStyle(TKVNavigationRoadStretchStyle style) {
  if (style == TKVNavigationRoadStretchStyle::kTrafficJam) return UIColor::fromRGB(kSystemRed);
  if (style == TKVNavigationRoadStretchStyle::kSlowerTraffic) return UIColor::fromRGB(kSystemOrange);
  return TKVNavigationSystemBlueColor();
}

CGPoint PointAt(CGSize size, double fraction) {
  return {size.width / 2, (1 - fraction) * (size.height - 2 * kEndInset) + kEndInset};
}

void DrawDot(CGContext& context, CGPoint center) {
  const auto fillCircle = [&](CGFloat radius, const UIColor& color) {
    context.setFillColor(color);
    context.fillEllipse(CGRect::centeredAt(center, {2 * radius, 2 * radius}));
  };
  {
    const ScopedGState saved(context);
    context.setShadow({.blur = kDotGlow, .color = TKVNavigationSystemBlueColor()});
    fillCircle(kDotRadius, TKVNavigationWhiteColor());
  }
  fillCircle(kDotCoreRadius, TKVNavigationSystemBlueColor());
}

}  // namespace

TKVNavigationTripProgressBar::TKVNavigationTripProgressBar(const CGRect& frame) : UIView(frame) {
  setBackgroundColor(UIColor::clearColor());
  setContentMode(UIViewContentMode::kRedraw);
}

void TKVNavigationTripProgressBar::setNavigationGuidanceState(TKVNavGuidanceState::Ptr state) {
  if (!state) return;
  state_ = std::move(state);
  // A route without length has no traffic of its own to show, and none of the last route's.
  pathTraveledFraction_ = 0;
  stretches_.clear();
  if (const auto route = state_->currentRoute(); route && route->distanceMeters > 0) {
    stretches_ = stretchesOf(*route);
    pathTraveledFraction_ = std::clamp(metersFromRouteStart(*state_, *route) / route->distanceMeters, 0.0, 1.0);
  }
  setNeedsDisplay();
}

double TKVNavigationTripProgressBar::metersFromRouteStart(const TKVNavGuidanceState& state, const TKVDTrip& route) {
  // Guidance counts from the start of the leg being driven; the bar shows every leg.
  const auto& routeState = state.routeState();
  const int64_t leg = routeState ? routeState->selectedPathIndexOfSelectedRoute() : 0;
  double metersBeforeLeg = 0;
  for (int64_t i = 0; i < std::min<int64_t>(leg, std::ssize(route.paths)); ++i)
    metersBeforeLeg += route.paths[i]->distanceMeters;
  return metersBeforeLeg + std::trunc(state.metersFromStart());
}

std::vector<TKVNavigationTripProgressBar::Stretch> TKVNavigationTripProgressBar::stretchesOf(const TKVDTrip& route) {
  std::vector<Stretch> stretches;
  if (!route.trafficData) return stretches;
  for (const auto& stretch : route.trafficData->visual_traffic_report_polyline_rendering().road_stretch()) {
    const double start = stretch.offset_meters() + route.trafficDataOffset;
    const double end = start + stretch.length_meters();
    stretches.push_back({start / route.distanceMeters, end / route.distanceMeters,
                         TKVNavigationRoadStretchStyleFromRoadStretchStyle(stretch.style())});
  }
  return stretches;
}

void TKVNavigationTripProgressBar::drawRect(CGContext& context, const CGRect& rect) {
  if (!state_) return;
  const auto stroke = [&](double from, double to, const UIColor& color) {
    CGPath line;
    line.moveTo(PointAt(rect.size, from));
    line.addLineTo(PointAt(rect.size, to));
    context.setStrokeColor(color);
    context.strokePath(line);
  };
  context.setLineCap(CGLineCap::kRound);
  context.setLineWidth(kOutlineWidth);
  stroke(0, 1, TKVNavigationWhiteColor());
  context.setLineWidth(kBarWidth);
  stroke(0, pathTraveledFraction_, TKVNavigationSystemGrayColor());
  stroke(pathTraveledFraction_, 1, TKVNavigationSystemBlueColor());

  context.setLineCap(CGLineCap::kButt);
  for (const Stretch& stretch : stretches_) {
    if (stretch.end <= pathTraveledFraction_) continue;
    // Traffic reported past the destination stops at the bar's end rather than painting over the map above it.
    stroke(std::clamp(stretch.start, pathTraveledFraction_, 1.0), std::min(stretch.end, 1.0),
           ColorForStyle(stretch.style));
  }
  DrawDot(context, PointAt(rect.size, pathTraveledFraction_));
}

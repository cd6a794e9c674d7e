#pragma once

#include "map_framework/map_view/callouts/callout.h"
#include "navigation/directions/model/route_state/route_state.h"

/// Any format but `kTime` shows distances.
enum class TKVDRouteCalloutFormat : int64_t { kTime = 0, kDistance = 1 };

/// The colours of a route callout; there is one set so far.
enum class TKVDCalloutColorPalette : uint64_t { kStandard = 0 };

/// The callout that labels one of the routes.
class TKVDRouteCalloutModel final : public TKVCalloutModel {
 public:
  using Ptr = std::shared_ptr<const TKVDRouteCalloutModel>;

  TKVDRouteCalloutModel(TKVx_RouteState::Ptr routeState, int64_t calloutRouteIndex,
                        TKVDCalloutColorPalette colorPalette, TKVDRouteCalloutFormat routeCalloutFormat,
                        uint64_t labelingIdentifier)
      : routeState_(std::move(routeState)),
        index_(calloutRouteIndex),
        palette_(colorPalette),
        format_(routeCalloutFormat),
        labelingIdentifier_(labelingIdentifier) {}

  /// The routes when the callout was made. Without them the callout is on no selected route.
  const TKVx_RouteState::Ptr& routeState() const { return routeState_; }
  int64_t calloutRouteIndex() const { return index_; }
  TKVDRouteCalloutFormat routeCalloutFormat() const { return format_; }
  TKVDCalloutColorPalette colorPalette() const { return palette_; }
  /// The same for every callout of one trip.
  uint64_t labelingIdentifier() const { return labelingIdentifier_; }
  bool isCalloutOnSelectedRoute() const { return routeState_ && index_ == routeState_->selectedRouteIndex(); }

  // The routes at the same places in a later state, or null.
  TKVDTrip::Ptr calloutRouteFromRouteState(const TKVx_RouteState& state) const { return state[index_]; }
  TKVDTrip::Ptr selectedRouteFromRouteState(const TKVx_RouteState& state) const {
    return routeState_ ? state[routeState_->selectedRouteIndex()] : nullptr;
  }

 private:
  TKVx_RouteState::Ptr routeState_;
  int64_t index_;
  TKVDCalloutColorPalette palette_;
  TKVDRouteCalloutFormat format_;
  uint64_t labelingIdentifier_;
};

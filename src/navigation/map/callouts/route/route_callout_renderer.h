#pragma once

#include "navigation/directions/model/location/location.h"
#include "navigation/map/callouts/callout_renderer.h"
#include "navigation/map/callouts/route/route_callout_model.h"

/// Draws the callout of one route, and keeps it up to date as the user moves.
class TKVx_RouteCalloutRenderer : public TKVDCalloutRenderer {
 public:
  using TKVDCalloutRenderer::TKVDCalloutRenderer;

  /// The location may be null.
  virtual void updateWithCalloutModel(const TKVDRouteCalloutModel& model, const TKVx_RouteState& routeState,
                                      const TKVDLocation::Ptr& location) = 0;
};

/// Makes the renderers of route callouts, and says how they may be placed.
class TKVx_RouteCalloutRendererSource {
 public:
  virtual ~TKVx_RouteCalloutRendererSource() = default;

  /// Null for a route that gets no callout.
  virtual std::shared_ptr<TKVx_RouteCalloutRenderer> calloutRendererForModel(const TKVDRouteCalloutModel& model) = 0;
  virtual bool shouldAllowPolylineOverlap() const = 0;
  virtual bool shouldAllowUpdateOnCameraMovement() const = 0;
  // These two are for the selected route's callout.
  virtual bool shouldAllowOccludedRegionOverlap() const = 0;
  virtual bool shouldHideOnRelativeRouteSize() const = 0;
  /// In points, for the callouts of the other routes.
  virtual float minDistanceFromOtherPolylines() const = 0;
};

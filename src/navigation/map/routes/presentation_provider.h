#pragma once

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "map_framework/map_view/entities/entity_provider.h"
#include "navigation/map/callouts/incident/traffic_incident_callout_model.h"
#include "navigation/map/routes/polyline_styler.h"
#include "navigation/map/routes/presentation_options.h"

/// One line of a route, ready to draw.
struct TKVx_RoutePresentation {
  TKVPolylineDrawStyle::Ptr drawStyle = {};
  TKVPolyline2D::Ptr polyline = {};
  /// World units along the trip's polyline at which this one starts.
  double startDistance = 0;
  /// The floors that its walking steps lie on.
  std::set<TKVFeatureID> indoorLevelIDs = {};
  /// Where runs of the style begin.
  std::set<int32_t> fixedIndices = {};
  int32_t selectedPathStartIndex = 0;
  int32_t selectedPathEndIndex = 0;
  std::vector<TKVDTrafficIncidentCalloutModel::Ptr> trafficJamCalloutModels = {};
};

/// Turns trips into styled lines. A path index that is negative selects no path. Main thread only.
class TKVx_RoutePresentationProvider {
 public:
  using Options = RoutePresentationOptions;

  explicit TKVx_RoutePresentationProvider(const TKVDIncidentCalloutParameters& ugcIncidentParametersProto = nullptr,
                                          bool enableCalloutSyncNetworkFix = false)
      : incidentParameters_(ugcIncidentParametersProto), enableCalloutSyncNetworkFix_(enableCalloutSyncNetworkFix) {}

  /// Gives a renderer the dots that walking routes are drawn with.
  void loadStylesFromSharedResources(TKVRendererResources& resources);
  bool hasLoadedStylesFromMapResourceCache() const { return hasLoadedDotStyles_; }
  void clearLoadedStyles() { hasLoadedDotStyles_ = false; }

  /// By step groups: dots where one walks, a line elsewhere. It starts at the selected path, and an alternate route
  /// ends with it.
  TKVx_RoutePresentation presentationForRoute(const TKVDTrip& route, bool isSelectedRoute, int64_t selectedPathIndex,
                                              const Options& options,
                                              const std::vector<TKVDAnyPolylineModel>* polylineModels = nullptr,
                                              const std::set<TKVFeatureID>& visibleIndoorLevels = {}) const;
  /// The whole trip in the colours of its traffic. None for fewer than two vertices.
  std::optional<TKVx_RoutePresentation> presentationForDrivingRoute(const TKVDTrip& route, bool isSelectedRoute,
                                                                    int64_t selectedPathIndex,
                                                                    const Options& options) const;
  /// The whole trip as a plain line.
  static TKVx_RoutePresentation presentationForTaxiRoute(const TKVDTrip& route, bool isSelectedRoute);
  /// The arcs from the route to its waypoints.
  static std::vector<TKVx_RoutePresentation> extraPresentationsForRoute(const TKVDTrip& route, const Options& options);

  /// A ghost is a dot on a floor that the map does not show.
  static TKVPolylineDrawStyle::Ptr dotDrawStyleForSelectedRoute(bool isSelectedRoute, bool isSelectedPath,
                                                                const Options& options, bool ghost);
  static TKVPolylineDrawStyle::Ptr lineDrawStyleForSelectedRoute(bool isSelectedRoute, bool isSelectedPath) {
    return TKVNPolylineStyleForDrivingRoadStretch(RoadStretchStyle::kNormal, isSelectedRoute, isSelectedPath);
  }

  /// Both lists are in rising order. A jam replaces whatever it covers; other kinds of notice are ignored.
  static std::vector<RoadStretch> roadStretchesByAddingJams(const std::vector<TKVx_DirectionsNotice::Ptr>& notices,
                                                            std::vector<RoadStretch> stretches);
  /// Null unless the notice has a stretch that begins no earlier than the one before it ends.
  static TKVx_DirectionsNotice::Ptr visualNoticeWithIndex(int64_t index,
                                                          const std::vector<TKVx_DirectionsNotice::Ptr>& notices);

 private:
  TKVDTrafficIncidentCalloutModel::Ptr calloutModelForNotice(const TKVx_DirectionsNotice::Ptr& notice,
                                                             double trafficDataOffset,
                                                             const maps_prw_geometry::TKVx_PolylineStyler& styler,
                                                             bool nightMode) const;

  TKVDIncidentCalloutParameters::weak_type incidentParameters_;
  bool enableCalloutSyncNetworkFix_;
  bool hasLoadedDotStyles_ = false;
};

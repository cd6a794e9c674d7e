#include "navigation/map/routes/presentation_provider.h"

#include <algorithm>
#include <cmath>

#include "map_framework/messages/traffic.pb.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/camera/curved_polylines.h"

using maps_prw_geometry::TKVx_PolylineStyler;

namespace {

using Provider = TKVx_RoutePresentationProvider;

constexpr float kDotWidth = 12;
constexpr float kConnectorDotWidth = 8;
constexpr float kGhostOpacity = 0.35f;

struct DotFamily {
  const char* name;
  TKVDotTexture day;
  TKVDotTexture night;
};

const DotFamily kSelectedDots{"walking_dot", {0x2f80f5, 0x1450b4}, {0x4aa8ff, 0x0f4f96}};
const DotFamily kOtherPathDots{"walking_dot_unselected", {0x8dbbfa, 0x4a82d6}, {0x3a75b3, 0x143a66}};
const DotFamily kAlternateDots{"walking_dot_alt", {0xc0c6cf, 0x8b94a1}, {0x66728a, 0x323a47}};
constexpr char kConnectorDotName[] = "walking_dot_indeterminate";
const TKVDotTexture kConnectorDot{0xa3abb7, 0x7a8492};

std::string DotName(const DotFamily& family, bool night, bool ghost) {
  return std::string(family.name) + (night ? "_night" : "") + (ghost ? "_ghost" : "");
}

std::vector<RoadStretch> RoadStretchesOf(const MessagePtr<TKVx_QELVDTrafficData>& traffic) {
  std::vector<RoadStretch> stretches;
  if (!traffic) return stretches;
  for (const auto& stretch : traffic->visual_traffic_report_polyline_rendering().road_stretch()) {
    const int64_t start = stretch.offset_meters();
    stretches.push_back({start, start + stretch.length_meters(), static_cast<RoadStretchStyle>(stretch.style())});
  }
  return stretches;
}

RoadStretch JamOf(const TKVx_DirectionsNotice::Ptr& notice) {
  const auto jam =
      notice ? notice->jamStretch.value_or(TKVx_DirectionsNoticeJamStretch()) : TKVx_DirectionsNoticeJamStretch();
  return {jam.offsetMeters, int64_t{jam.offsetMeters} + jam.lengthMeters, RoadStretchStyle::kJam};
}

TKVx_RoutePresentation PresentationOf(const TKVx_PolylineStyler& styler, bool isSelectedRoute) {
  const TKVPolylineDrawStyle::Ptr style = styler.draw_style();
  return {.drawStyle = style ? style : Provider::lineDrawStyleForSelectedRoute(isSelectedRoute, true),
          .polyline = styler.polyline(),
          .startDistance = styler.start_distance(),
          .fixedIndices = styler.fixed_indices(),
          .selectedPathStartIndex = styler.selected_path_start_index(),
          .selectedPathEndIndex = styler.selected_path_end_index()};
}

TKVx_RoutePresentation WholeLine(TKVPolyline2D::Ptr polyline, TKVPolylineDrawStyle::Ptr style) {
  const int32_t last = polyline ? polyline->numberOfVertices() - 1 : 0;
  return {.drawStyle = std::move(style), .polyline = std::move(polyline), .selectedPathEndIndex = last};
}

/// Styles a trip one step group at a time.
struct StepGroupStyling {
  const TKVDTrip& route;
  bool isSelectedRoute;
  const RoutePresentationOptions& options;
  const std::vector<TKVDAnyPolylineModel>* polylineModels;
  const std::set<TKVFeatureID>& visibleLevels;
  TKVx_PolylineStyler styler;
  std::set<TKVFeatureID> levels = {};

  int32_t vertexOf(const TKVDStep& step) const { return step.pointIndex + styler.inserted_vertex_count(); }

  void addPath(size_t pathIndex, bool isSelectedPath) {
    const TKVDPath& path = *route.paths[pathIndex];
    for (size_t i = 0; i < path.stepGroups.size(); ++i) {
      const TKVDStepGroup& group = *path.stepGroups[i];
      if (!group.firstStep() || !group.lastStep()) continue;
      const XEJTravelMode mode = group.travelMode == XEJTravelMode::kInvalid ? path.travelMode : group.travelMode;
      addGroup(group, mode, finalVertex(pathIndex, i), isSelectedPath);
    }
  }

  int32_t finalVertex(size_t pathIndex, size_t groupIndex) const {
    const auto& groups = route.paths[pathIndex]->stepGroups;
    for (size_t next = groupIndex + 1; next < groups.size(); ++next) {
      if (const TKVDStep::Ptr step = groups[next]->firstStep()) return vertexOf(*step);
    }
    if (pathIndex + 1 == route.paths.size()) return styler.polyline()->numberOfVertices() - 1;
    return route.paths[pathIndex + 1]->startPointIndex() + styler.inserted_vertex_count();
  }

  void addGroup(const TKVDStepGroup& group, XEJTravelMode mode, int32_t finalIndex, bool isSelectedPath) {
    if (mode == XEJTravelMode::kWalking) return addDots(group, finalIndex, isSelectedPath);
    const int32_t start = vertexOf(*group.firstStep());
    styler.SetWorkingRange(start, finalIndex);
    const bool hasTraffic =
        group.stepGroupSummary &&
        (mode == XEJTravelMode::kDriving || mode == XEJTravelMode::kTaxi || mode == XEJTravelMode::kTwoWheeler);
    const auto stretches = RoadStretchesOf(hasTraffic ? group.stepGroupSummary->trafficData : nullptr);
    if (!stretches.empty()) {
      styler.ApplyStylesForRoadStretches(stretches);
    } else if (options.sharedRoutePresentationOptions.decorationPresenter && route.paths.size() == 1 &&
               polylineModels) {
      styler.ApplyStylesForPolylineModels(modelsWithin(group, isSelectedPath));
    } else {
      styler.AppendRun(Provider::lineDrawStyleForSelectedRoute(isSelectedRoute, isSelectedPath), finalIndex - start);
    }
  }

  /// One run for each floor that the walk passes.
  void addDots(const TKVDStepGroup& group, int32_t finalIndex, bool isSelectedPath) {
    std::optional<int32_t> runStart;
    TKVFeatureID runLevel;
    const auto closeRun = [&](int32_t end) {
      const bool ghost = TKVFeatureIDIsValid(runLevel) && !visibleLevels.contains(runLevel);
      styler.AppendRun(Provider::dotDrawStyleForSelectedRoute(isSelectedRoute, isSelectedPath, options, ghost),
                       end - *runStart);
    };
    for (TKVDStep::Ptr step = group.firstStep(); step; step = step == group.lastStep() ? nullptr : step->nextStep()) {
      if (TKVFeatureIDIsValid(step->levelID)) levels.insert(step->levelID);
      const int32_t start = vertexOf(*step);
      const int32_t nextStart = step->nextStep() ? vertexOf(*step->nextStep()) : finalIndex;
      if (nextStart <= start || (runStart && step->levelID == runLevel)) continue;
      if (runStart) {
        closeRun(start);
      } else {
        styler.AddFixedIndex(start);
      }
      runStart = start;
      runLevel = step->levelID;
    }
    if (runStart && *runStart < finalIndex) closeRun(finalIndex);
  }

  std::vector<TKVDResolvedPolylineModel> modelsWithin(const TKVDStepGroup& group, bool isSelectedPath) const {
    const double first = route.polyline->metersAlongPolylineToVertexIndex(group.firstStep()->pointIndex);
    const double last = route.polyline->metersAlongPolylineToVertexIndex(group.lastStep()->pointIndex);
    std::vector<TKVDResolvedPolylineModel> resolved;
    for (const TKVDAnyPolylineModel& model : *polylineModels) {
      const auto location = std::visit([](const TKVDPolylineModel& any) { return any.location; }, model);
      if (location.startOffsetMeters < first || location.endOffsetMeters() > last) continue;
      if (const auto* ready = std::get_if<TKVDResolvedPolylineModel>(&model)) {
        resolved.push_back(*ready);
      } else if (std::get<TKVDUnresolvedPolylineModel>(model).isDotDrawStyle) {
        resolved.push_back(
            {{location}, Provider::dotDrawStyleForSelectedRoute(isSelectedRoute, isSelectedPath, options, false)});
      } else {
        TKVReportErrorInternal(
            "Cannot resolve polyline model. The unresolvedModel are expected to use dot draw style.");
      }
    }
    return resolved;
  }
};

}  // namespace

void Provider::loadStylesFromSharedResources(TKVRendererResources& resources) {
  for (const DotFamily& family : {kSelectedDots, kOtherPathDots, kAlternateDots}) {
    for (const bool night : {false, true}) {
      TKVDotTexture texture = night ? family.night : family.day;
      resources.textureCache.try_emplace(DotName(family, night, false), texture);
      texture.opacity = kGhostOpacity;
      resources.textureCache.try_emplace(DotName(family, night, true), texture);
    }
  }
  resources.textureCache.try_emplace(kConnectorDotName, kConnectorDot);
  hasLoadedDotStyles_ = true;
}

TKVPolylineDrawStyle::Ptr Provider::dotDrawStyleForSelectedRoute(bool isSelectedRoute, bool isSelectedPath,
                                                                 const Options& options, bool ghost) {
  const bool night = options.sharedRoutePresentationOptions.nightMode;
  const DotFamily& family = !isSelectedRoute ? kAlternateDots : isSelectedPath ? kSelectedDots : kOtherPathDots;
  const std::string consumed = isSelectedRoute || isSelectedPath ? DotName(kAlternateDots, night, ghost) : "";
  return TKVPolylineDrawStyle::styleWithTextureKey(kDotWidth, DotName(family, night, ghost), consumed,
                                                   isSelectedPath ? 1 : 0);
}

TKVx_RoutePresentation Provider::presentationForRoute(const TKVDTrip& route, bool isSelectedRoute,
                                                      int64_t selectedPathIndex, const Options& options,
                                                      const std::vector<TKVDAnyPolylineModel>* polylineModels,
                                                      const std::set<TKVFeatureID>& visibleIndoorLevels) const {
  StepGroupStyling styling{route,
                           isSelectedRoute,
                           options,
                           route.polyline ? polylineModels : nullptr,
                           visibleIndoorLevels,
                           {route, isSelectedRoute, selectedPathIndex}};
  const int64_t pathCount = std::ssize(route.paths);
  const int64_t lastPath = isSelectedRoute ? pathCount - 1 : std::min(selectedPathIndex, pathCount - 1);
  for (int64_t i = std::max<int64_t>(selectedPathIndex, 0); i <= lastPath; ++i)
    styling.addPath(i, i == selectedPathIndex);

  TKVx_PolylineStyler& styler = styling.styler;
  if (selectedPathIndex >= 0) {
    styler.ClampPolyline(styler.selected_path_start_index(), isSelectedRoute ? styler.polyline()->numberOfVertices()
                                                                             : styler.selected_path_end_index() + 1);
  }
  TKVx_RoutePresentation presentation = PresentationOf(styler, isSelectedRoute);
  presentation.indoorLevelIDs = std::move(styling.levels);
  return presentation;
}

std::optional<TKVx_RoutePresentation> Provider::presentationForDrivingRoute(const TKVDTrip& route, bool isSelectedRoute,
                                                                            int64_t selectedPathIndex,
                                                                            const Options& options) const {
  if (!route.polyline || route.polyline->numberOfVertices() < 2) return std::nullopt;
  const auto notices =
      route.useTrafficProblemNotices ? route.onRouteTrafficProblemNotices : std::vector<TKVx_DirectionsNotice::Ptr>();
  std::vector<RoadStretch> jams;
  std::ranges::transform(notices, std::back_inserter(jams), JamOf);

  TKVx_PolylineStyler styler(route, isSelectedRoute, selectedPathIndex);
  styler.SetWorkingRange(0, route.polyline->numberOfVertices() - 1);
  styler.ApplyStylesForRoadStretches(roadStretchesByAddingJams(notices, RoadStretchesOf(route.trafficData)), jams);

  TKVx_RoutePresentation presentation = PresentationOf(styler, isSelectedRoute);
  for (const TKVx_DirectionsNotice::Ptr& notice : notices) {
    auto model = calloutModelForNotice(notice, route.trafficDataOffset, styler,
                                       options.sharedRoutePresentationOptions.nightMode);
    if (model && model->image()) presentation.trafficJamCalloutModels.push_back(std::move(model));
  }
  return presentation;
}

TKVDTrafficIncidentCalloutModel::Ptr Provider::calloutModelForNotice(const TKVx_DirectionsNotice::Ptr& notice,
                                                                     double trafficDataOffset,
                                                                     const TKVx_PolylineStyler& styler,
                                                                     bool nightMode) const {
  const RoadStretch jam = JamOf(notice);
  if (jam.end <= jam.start || notice->calloutBodyStyle == 0 || !notice->calloutIcon) return nullptr;
  const double start = jam.start + trafficDataOffset;
  const TKVDIncidentCalloutParameters parameters = incidentParameters_.lock();
  return std::make_shared<TKVDTrafficIncidentCalloutModel>(
      notice, styler.VertexAtMeters(start), styler.VertexAtMeters(jam.end + trafficDataOffset),
      static_cast<float>(std::trunc(start)),
      TKVDTrafficIncidentCalloutShouldShowVoteCountsForNotice(*notice, parameters), parameters, nightMode,
      enableCalloutSyncNetworkFix_);
}

std::vector<RoadStretch> Provider::roadStretchesByAddingJams(const std::vector<TKVx_DirectionsNotice::Ptr>& notices,
                                                             std::vector<RoadStretch> stretches) {
  std::vector<RoadStretch> merged;
  auto current = stretches.begin();
  for (const TKVx_DirectionsNotice::Ptr& notice : notices) {
    if (!notice || notice->incidentType != TKVDNoticeIncidentType::kJam) continue;
    const RoadStretch jam = JamOf(notice);
    while (current != stretches.end() && current->end <= jam.start) merged.push_back(*current++);
    if (current != stretches.end() && current->start < jam.start)
      merged.push_back({current->start, jam.start, current->style});
    merged.push_back(jam);
    while (current != stretches.end() && current->end <= jam.end) ++current;
    if (current != stretches.end()) current->start = std::max(current->start, jam.end);
  }
  merged.insert(merged.end(), current, stretches.end());
  return merged;
}

TKVx_DirectionsNotice::Ptr Provider::visualNoticeWithIndex(int64_t index,
                                                           const std::vector<TKVx_DirectionsNotice::Ptr>& notices) {
  if (index < 0 || index >= std::ssize(notices)) return nullptr;
  const RoadStretch jam = JamOf(notices[index]);
  const bool followsPrevious = index == 0 || jam.start >= JamOf(notices[index - 1]).end;
  return jam.start >= 0 && jam.end > jam.start && followsPrevious ? notices[index] : nullptr;
}

TKVx_RoutePresentation Provider::presentationForTaxiRoute(const TKVDTrip& route, bool isSelectedRoute) {
  return WholeLine(route.polyline, lineDrawStyleForSelectedRoute(isSelectedRoute, true));
}

std::vector<TKVx_RoutePresentation> Provider::extraPresentationsForRoute(const TKVDTrip& route,
                                                                         const Options& options) {
  std::vector<TKVx_RoutePresentation> connectors;
  if (!options.sharedRoutePresentationOptions.drawIndeterminateWalkingSegments || !route.polyline) return connectors;
  const auto style = TKVPolylineDrawStyle::styleWithTextureKey(kConnectorDotWidth, kConnectorDotName, "", 0);
  for (size_t i = 0; i <= route.paths.size() && i < route.waypoints.size(); ++i) {
    if (!route.waypoints[i] || route.shouldSuppressIndeterminatePolylinesForWaypointIndex(i)) continue;
    const TKVPoint2D road = i < route.paths.size() ? route.polyline->pointAtIndex(route.paths[i]->startPointIndex())
                                                   : route.polyline->lastVertex();
    const TKVPoint2D waypoint = TKVPoint2D::MakeWithCoordinate(route.waypoints[i]->coordinate);
    if (road.IsValid() && waypoint.IsValid())
      connectors.push_back(WholeLine(TKVDCreateIndeterminatePolyline(road, waypoint), style));
  }
  return connectors;
}

#include "navigation/map/routes/polyline_styler.h"

#include <algorithm>
#include <array>
#include <functional>

#include <absl/strings/str_format.h>

#include "map_framework/services/error_reporter.h"

TKVPolylineDrawStyle::Ptr TKVNPolylineStyleForDrivingRoadStretch(RoadStretchStyle style, bool isSelectedRoute,
                                                                 bool isSelectedPath) {
  struct Row {
    TKVPolylineDrawStyle::Ptr selectedPath, alternateRoute, otherPath;

    Row(TKVNamedStyle selected, TKVNamedStyle consumed, TKVNamedStyle alternate, TKVNamedStyle other)
        : selectedPath(TKVPolylineDrawStyle::styleWithNamedStyle(selected, consumed, 1)),
          alternateRoute(TKVPolylineDrawStyle::styleWithNamedStyle(alternate, TKVNamedStyle::kNone, 1)),
          otherPath(TKVPolylineDrawStyle::styleWithNamedStyle(other, TKVNamedStyle::kNone, 0)) {}
  };
  using enum TKVNamedStyle;
  static const std::array rows = {Row(kRoute, kConsumedRoute, kAlternateRoute, kLaterLeg),
                                  Row(kRouteSlow, kConsumedRouteSlow, kAlternateRouteSlow, kLaterLegSlow),
                                  Row(kRouteJam, kConsumedRouteJam, kAlternateRouteJam, kLaterLegJam)};
  const auto index = static_cast<size_t>(style);
  if (index >= rows.size()) return nullptr;
  if (!isSelectedRoute) return rows[index].alternateRoute;
  return isSelectedPath ? rows[index].selectedPath : rows[index].otherPath;
}

namespace {

/// Each texture the renderer has not got yet is made from its picture; a name without one stays missing.
TKVPolylineDrawStyle::Ptr TexturedStyle(std::string_view textureName, std::string_view consumedTextureName,
                                        int32_t relativeDrawPriority, TKVRendererResources* rendererResources,
                                        const std::function<UIImage(std::string_view)>& pictureNamed,
                                        float strokeWidth) {
  if (rendererResources) {
    for (const std::string_view name : {textureName, consumedTextureName}) {
      if (name.empty() || rendererResources->textureCache.contains(name)) continue;
      if (CGImage picture = pictureNamed(name).bitmap())
        rendererResources->textureCache.emplace(name, TKVDotTexture{.picture = std::move(picture)});
    }
  }
  return TKVPolylineDrawStyle::styleWithTextureKey(strokeWidth, std::string(textureName),
                                                   std::string(consumedTextureName), relativeDrawPriority);
}

}  // namespace

TKVPolylineDrawStyle::Ptr TKVx_TKVNDrawStyleWithTexture(std::string_view textureName,
                                                        std::string_view consumedTextureName,
                                                        int32_t relativeDrawPriority,
                                                        TKVRendererResources* rendererResources,
                                                        const TKVResources& directionsResources, float strokeWidth) {
  return TexturedStyle(
      textureName, consumedTextureName, relativeDrawPriority, rendererResources,
      [&](std::string_view name) { return directionsResources.imageNamed(name); }, strokeWidth);
}

TKVPolylineDrawStyle::Ptr TKVNDrawStyleWithTextureAndImage(std::string_view textureName,
                                                           std::string_view consumedTextureName,
                                                           int32_t relativeDrawPriority,
                                                           TKVRendererResources* rendererResources,
                                                           const UIImage& image, float strokeWidth) {
  return TexturedStyle(
      textureName, consumedTextureName, relativeDrawPriority, rendererResources,
      [&](std::string_view) { return image; }, strokeWidth);
}

namespace maps_prw_geometry {

TKVx_PolylineStyler::TKVx_PolylineStyler(const TKVDTrip& trip, bool is_selected_route, int64_t selected_path_index)
    : traffic_data_offset_(trip.trafficDataOffset),
      is_selected_route_(is_selected_route),
      selected_path_is_last_(selected_path_index == std::ssize(trip.destinationWaypoints()) - 1),
      polyline_(trip.polyline ? trip.polyline : TKVPolyline2D::create({})),
      selected_path_end_index_(polyline_->numberOfVertices() - 1) {
  if (selected_path_index < 0 || selected_path_index >= std::ssize(trip.paths)) return;
  selected_path_start_index_ = trip.paths[selected_path_index]->startPointIndex();
  selected_path_end_index_ = trip.paths[selected_path_index]->endPointIndex();
}

TKVx_PolylineStyler::Stretch::Stretch(const TKVx_PolylineStyler& styler, int32_t first, int32_t last)
    : first(first < styler.start_index_ ? styler.start_index_ : std::min(first, styler.end_index_)),
      last(std::max(this->first, std::min(last, styler.end_index_))) {}

TKVx_PolylineStyler::Stretch::Stretch(const TKVx_PolylineStyler& styler, int32_t first, double end_meters)
    : Stretch(styler, first, first) {
  const TKVPolyline2D& line = *styler.polyline_;
  end_meters = std::clamp(end_meters, line.metersAlongPolylineToVertexIndex(this->first),
                          std::max(line.metersAlongPolylineToVertexIndex(this->first),
                                   line.metersAlongPolylineToVertexIndex(styler.end_index_)));
  last = line.vertexIndexNotExceedingMeters(end_meters, this->first);
}

void TKVx_PolylineStyler::SetWorkingRange(int32_t start_index, int32_t end_index) {
  start_index_ = cursor_ = start_index;
  end_index_ = end_index;
}

void TKVx_PolylineStyler::AppendRun(TKVPolylineDrawStyle::Ptr style, int32_t count) {
  styles_.push_back(std::move(style));
  sizes_.push_back(count);
}

bool TKVx_PolylineStyler::AddPolylineDrawStyle(TKVPolylineDrawStyle::Ptr style, int32_t count) {
  if (!style) return false;
  if (!styles_.empty() && *styles_.back() == *style) {
    sizes_.back() += count;
    return false;
  }
  AppendRun(std::move(style), count);
  return true;
}

bool TKVx_PolylineStyler::AddRoadStretchStyle(RoadStretchStyle style, int32_t count, bool is_selected_path) {
  if (style < RoadStretchStyle::kNormal || style > RoadStretchStyle::kJam) style = RoadStretchStyle::kNormal;
  return AddPolylineDrawStyle(TKVNPolylineStyleForDrivingRoadStretch(style, is_selected_route_, is_selected_path),
                              count);
}

int32_t TKVx_PolylineStyler::AddPolylineDrawStyleAcrossStretch(TKVPolylineDrawStyle::Ptr style,
                                                               const Stretch& stretch) {
  if (!style || stretch.last == stretch.first || !IsInOrder(stretch.first, stretch.last)) return stretch.first;
  if (AddPolylineDrawStyle(std::move(style), stretch.last - stretch.first)) AddFixedIndex(stretch.first);
  return stretch.last;
}

int32_t TKVx_PolylineStyler::AddRoadStretchStyleAcrossStretch(RoadStretchStyle style, const Stretch& stretch) {
  const auto [first, last] = stretch;
  if (first == last || !IsInOrder(first, last)) return first;
  const int32_t end = selected_path_end_index_;
  if (first >= end || last <= end || selected_path_is_last_) {
    if (AddRoadStretchStyle(style, last - first, first < end)) AddFixedIndex(first);
  } else {
    if (AddRoadStretchStyle(style, end - first, true)) AddFixedIndex(first);
    if (AddRoadStretchStyle(style, last - end, false)) AddFixedIndex(end);
  }
  return last;
}

TKVPolylineDrawStyle::Ptr TKVx_PolylineStyler::draw_style() const {
  return styles_.empty() ? nullptr : TKVPolylineDrawStyle::styleWithStyleList(styles_, sizes_);
}

int32_t TKVx_PolylineStyler::VertexAtMeters(double meters) const {
  // The nearest, not the one before: an inserted vertex is rounded to world units, and may lie just past its place.
  const int32_t before = polyline_->vertexIndexNotExceedingMeters(meters);
  if (before + 1 >= polyline_->numberOfVertices()) return before;
  const double middle =
      (polyline_->metersAlongPolylineToVertexIndex(before) + polyline_->metersAlongPolylineToVertexIndex(before + 1)) /
      2;
  return meters > middle ? before + 1 : before;
}

bool TKVx_PolylineStyler::IsInOrder(int32_t first, int32_t last) {
  if (last >= first) return true;
  TKVReportErrorInternal(
      absl::StrFormat("Start index (%d) is larger than the end index (%d). This should not happen, "
                      "maybe the styles' location are not sorted?",
                      first, last));
  return false;
}

void TKVx_PolylineStyler::AddStyleUpTo(const TKVPolylineDrawStyle::Ptr& style, int32_t last) {
  if (IsInOrder(cursor_, last)) cursor_ = AddPolylineDrawStyleAcrossStretch(style, Stretch(*this, cursor_, last));
}

void TKVx_PolylineStyler::AddRoadStretchStyleUpTo(RoadStretchStyle style, int32_t last) {
  if (IsInOrder(cursor_, last)) cursor_ = AddRoadStretchStyleAcrossStretch(style, Stretch(*this, cursor_, last));
}

TKVPolyline2D::Ptr TKVx_PolylineStyler::AddVerticesToExistingPolyline(const TKVPolyline2D& polyline,
                                                                      const std::set<double>& meters,
                                                                      std::span<int32_t* const> tracked_indices) {
  const std::vector<TKVPoint2D>& input = polyline.vertices();
  std::vector<TKVPoint2D> output;
  output.reserve(input.size() + meters.size());
  size_t next = 0;
  for (const double distance : meters) {
    int before = 0;
    const TKVPoint2D point = polyline.interpolatedPointAtMetersAlongPolyline(distance, &before);
    if (input.empty() || point == input[before]) continue;
    if (before + 1 < std::ssize(input) && point == input[before + 1]) continue;
    output.insert(output.end(), input.begin() + next, input.begin() + before + 1);
    next = before + 1;
    // Two distances a hair apart may round to the same point.
    if (point == output.back()) continue;
    for (int32_t* index : tracked_indices) {
      if (*index >= std::ssize(output)) ++*index;
    }
    output.push_back(point);
  }
  output.insert(output.end(), input.begin() + next, input.end());
  return TKVPolyline2D::create(std::move(output));
}

void TKVx_PolylineStyler::InsertVertices(const std::set<double>& meters) {
  // One outside the working range would shift the indices of steps that are yet to be styled.
  const int32_t last = std::min(end_index_, polyline_->numberOfVertices() - 1);
  std::set<double> within;
  for (const double distance : meters) {
    const int before = polyline_->vertexIndexNotExceedingMeters(distance);
    if (before >= cursor_ && before < last) within.insert(distance);
  }
  const int32_t count = polyline_->numberOfVertices();
  int32_t* const tracked[] = {&selected_path_start_index_, &selected_path_end_index_, &end_index_};
  TKVPolyline2D::Ptr added = AddVerticesToExistingPolyline(*polyline_, within, tracked);
  if (added->numberOfVertices() == count) return;
  inserted_vertex_count_ += added->numberOfVertices() - count;
  polyline_ = std::move(added);
}

void TKVx_PolylineStyler::ApplyStylesForRoadStretches(const std::vector<RoadStretch>& stretches,
                                                      const std::vector<RoadStretch>& jams) {
  const double start_meters = polyline_->metersAlongPolylineToVertexIndex(cursor_);
  const double base = traffic_data_offset_ + start_meters;
  std::set<double> boundaries;
  for (const RoadStretch& stretch : stretches) boundaries.insert({base + stretch.start, base + stretch.end});
  for (const RoadStretch& jam : jams) {
    if (jam.start != jam.end) boundaries.insert({base + jam.start, base + jam.end});
  }
  InsertVertices(boundaries);

  for (const RoadStretch& stretch : stretches) {
    if (start_meters > base + stretch.start) continue;
    AddRoadStretchStyleUpTo(RoadStretchStyle::kNormal, VertexAtMeters(base + stretch.start));
    AddRoadStretchStyleUpTo(stretch.style, VertexAtMeters(base + stretch.end));
  }
  AddRoadStretchStyleUpTo(RoadStretchStyle::kNormal, end_index_);
}

void TKVx_PolylineStyler::ApplyStylesForPolylineModels(const std::vector<TKVDResolvedPolylineModel>& models) {
  std::set<double> boundaries;
  for (const TKVDResolvedPolylineModel& model : models) {
    if (model.location.lengthMeters == 0) continue;
    boundaries.insert(model.location.startOffsetMeters);
    boundaries.insert(model.location.endOffsetMeters());
  }
  InsertVertices(boundaries);

  for (const TKVDResolvedPolylineModel& model : models) {
    AddRoadStretchStyleUpTo(RoadStretchStyle::kNormal, VertexAtMeters(model.location.startOffsetMeters));
    if (model.drawStyle) {
      AddStyleUpTo(model.drawStyle, VertexAtMeters(model.location.endOffsetMeters()));
    } else {
      TKVReportErrorInternal(
          "polylineDrawStyle should not be nil! The caller of XEJPolylineStyler should resolve the polyline draw style "
          "before passing in the polyline models!");
    }
  }
  AddRoadStretchStyleUpTo(RoadStretchStyle::kNormal, end_index_);
}

void TKVx_PolylineStyler::ClampPolyline(int32_t start, int32_t end) {
  start_distance_ += std::max(0.0, polyline_->distanceAlongPolylineToVertexIndex(start));
  polyline_ = TKVPolyline2D::polylineWithPolyline(*polyline_, start, end);
  selected_path_start_index_ -= start;
  selected_path_end_index_ -= start;
}

}  // namespace maps_prw_geometry

#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "map_framework/map_view/entities/entity_provider.h"
#include "map_framework/map_view/styles/polyline_draw_style.h"
#include "map_framework/resources/resources.h"
#include "navigation/directions/model/trips/trip.h"
#include "navigation/map/decorations/polyline_model.h"

/// How fast traffic moves on a stretch of road.
enum class RoadStretchStyle : int32_t { kNormal = 0, kSlow = 1, kJam = 2 };

/// In metres from the start of its traffic data. The server may send any style.
struct RoadStretch {
  int64_t start = 0;
  int64_t end = 0;
  RoadStretchStyle style = RoadStretchStyle::kNormal;

  bool operator==(const RoadStretch&) const = default;
};

/// The same object every time; null for an unknown style. An alternate route looks the same on every path.
TKVPolylineDrawStyle::Ptr TKVNPolylineStyleForDrivingRoadStretch(RoadStretchStyle style, bool isSelectedRoute,
                                                                 bool isSelectedPath);

/// A row of dots of the renderer's texture `textureName`, with `consumedTextureName` (none when empty) where the line
/// is behind the user. A texture that the renderer has not got yet is made from the picture of that name among the
/// directions resources; without a renderer the names are only kept.
TKVPolylineDrawStyle::Ptr TKVx_TKVNDrawStyleWithTexture(std::string_view textureName,
                                                        std::string_view consumedTextureName,
                                                        int32_t relativeDrawPriority,
                                                        TKVRendererResources* rendererResources,
                                                        const TKVResources& directionsResources, float strokeWidth);
/// The same, with each texture the renderer has not got yet made from `image`.
TKVPolylineDrawStyle::Ptr TKVNDrawStyleWithTextureAndImage(std::string_view textureName,
                                                           std::string_view consumedTextureName,
                                                           int32_t relativeDrawPriority,
                                                           TKVRendererResources* rendererResources,
                                                           const UIImage& image, float strokeWidth);

namespace maps_prw_geometry {

/// Gives every stretch of a trip's polyline a style, from its start onwards. Where the style changes between two
/// vertices, it inserts one.
class TKVx_PolylineStyler {
 public:
  /// With an index that names no path, the whole trip is the selected path.
  TKVx_PolylineStyler(const TKVDTrip& trip, bool is_selected_route, int64_t selected_path_index);

  /// Vertices `first` to `last` of the styler's polyline, moved into its working range.
  struct Stretch {
    Stretch(const TKVx_PolylineStyler& styler, int32_t first, int32_t last);
    /// Ends at the vertex not beyond `end_meters` along the line, and not beyond the working range.
    Stretch(const TKVx_PolylineStyler& styler, int32_t first, double end_meters);

    int32_t first;
    int32_t last;
  };

  /// The vertices of `polyline` that the next styles go to, both included.
  void SetWorkingRange(int32_t start_index, int32_t end_index);
  /// Each end of the working range at the vertex not beyond that many metres from the start of the line.
  void set_start_point_meters(double meters) {
    start_index_ = cursor_ = polyline_->vertexIndexNotExceedingMeters(meters);
  }
  void set_end_point_meters(double meters) { end_index_ = polyline_->vertexIndexNotExceedingMeters(meters); }
  /// Appends a run, even if the last has the same style.
  void AppendRun(TKVPolylineDrawStyle::Ptr style, int32_t count);
  void AddFixedIndex(int32_t index) { fixed_indices_.insert(index); }

  /// Styles `count` more segments, lengthening the last run when it has the same style. True when a run begins.
  /// Without a style nothing is styled, and a stretch is left where it starts.
  bool AddPolylineDrawStyle(TKVPolylineDrawStyle::Ptr style, int32_t count);
  /// The style of the traffic on this route; a style without one of its own is drawn as free-flowing traffic.
  bool AddRoadStretchStyle(RoadStretchStyle style, int32_t count, bool is_selected_path);
  /// Each styles a stretch, fixes the vertex where a run begins and answers the vertex the next stretch starts at.
  int32_t AddPolylineDrawStyleAcrossStretch(TKVPolylineDrawStyle::Ptr style, const Stretch& stretch);
  /// On the selected route, what lies past the end of the selected path takes the style of the other paths.
  int32_t AddRoadStretchStyleAcrossStretch(RoadStretchStyle style, const Stretch& stretch);

  /// The stretches count from the start of the working range. The jams only get vertices at their ends.
  void ApplyStylesForRoadStretches(const std::vector<RoadStretch>& stretches,
                                   const std::vector<RoadStretch>& jams = {});
  /// In the order of their starts.
  void ApplyStylesForPolylineModels(const std::vector<TKVDResolvedPolylineModel>& models);
  /// Keeps the vertices from `start` up to, but not including, `end`. The fixed indices keep their numbers.
  void ClampPolyline(int32_t start, int32_t end);

  /// `polyline` with a vertex at each of the distances in metres that falls between two of its vertices. Each tracked
  /// index goes on naming the vertex it named.
  static TKVPolyline2D::Ptr AddVerticesToExistingPolyline(const TKVPolyline2D& polyline, const std::set<double>& meters,
                                                          std::span<int32_t* const> tracked_indices);

  /// The vertex at a boundary between styles.
  int32_t VertexAtMeters(double meters) const;

  const TKVPolyline2D::Ptr& polyline() const { return polyline_; }
  /// Null while there is no run.
  TKVPolylineDrawStyle::Ptr draw_style() const;
  const std::set<int32_t>& fixed_indices() const { return fixed_indices_; }
  int32_t inserted_vertex_count() const { return inserted_vertex_count_; }
  int32_t selected_path_start_index() const { return selected_path_start_index_; }
  int32_t selected_path_end_index() const { return selected_path_end_index_; }
  /// The world units that clamping has cut from the start.
  double start_distance() const { return start_distance_; }

 private:
  void InsertVertices(const std::set<double>& meters);
  /// Reports an end before the start, which only styles given out of order can cause.
  static bool IsInOrder(int32_t first, int32_t last);
  // Each styles from the cursor to a vertex, as far as the working range goes, and moves the cursor there.
  void AddStyleUpTo(const TKVPolylineDrawStyle::Ptr& style, int32_t last);
  void AddRoadStretchStyleUpTo(RoadStretchStyle style, int32_t last);

  const double traffic_data_offset_;
  const bool is_selected_route_;
  const bool selected_path_is_last_;
  TKVPolyline2D::Ptr polyline_;
  int32_t start_index_ = 0;
  int32_t cursor_ = 0;
  int32_t end_index_ = 0;
  int32_t selected_path_start_index_ = 0;
  int32_t selected_path_end_index_;
  int32_t inserted_vertex_count_ = 0;
  double start_distance_ = 0;
  std::vector<TKVPolylineDrawStyle::Ptr> styles_;
  std::vector<int32_t> sizes_;
  std::set<int32_t> fixed_indices_;
};

}  // namespace maps_prw_geometry

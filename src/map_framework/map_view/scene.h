#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "map_framework/geometry/camera.h"
#include "map_framework/map_view/callouts/callout.h"
#include "map_framework/map_view/entities/point_of_interest.h"
#include "map_framework/map_view/entities/points_provider.h"
#include "map_framework/map_view/styles/polyline_draw_style.h"

/// A stretch of a markup polyline in one style.
struct TKVSceneLine {
  int passID = 0;
  uint64_t itemID = 0;
  uint32_t priority = 0;
  TKVPolyline2D::Ptr polyline;
  /// World units along the polyline.
  double start = 0;
  double end = 0;
  /// Never a list.
  TKVPolylineDrawStyle::Ptr style;
  bool consumed = false;
  tkvcore::vector::MarkupShape shape = tkvcore::vector::MarkupShape::kLine;
};

/// A point of interest placed on screen, scaled from its icon's own size.
struct TKVSceneLabel {
  TKVPointOfInterest::Ptr feature;
  CGPoint point;
  double scale = 1;
};

/// A callout as laid out for this frame, in screen points.
struct TKVSceneCallout {
  std::shared_ptr<TKVCallout> callout;
  /// Where the arrow points, and the bubble without its arrow.
  CGPoint anchor;
  CGRect body;
  UIImage image;
  CGRect imageFrame;
};

/// Where the user's marker goes, which way it points and how wide its ring of accuracy is.
struct TKVSceneUser {
  TKVPoint2D point;
  /// Degrees; negative when unknown.
  double bearing = 0;
  double accuracyMeters = 0;
  bool isChevron = false;
};

/// What one frame shows over the base map. Each list runs from the bottom to the top.
struct TKVMapScene {
  tkvcore::vector::Camera camera;
  bool nightMode = false;
  std::vector<TKVSceneLine> lines;
  std::vector<tkvcore::vector::ColoredPoint> points;
  std::vector<TKVSceneLabel> labels;
  std::vector<TKVCoordinate> markers;
  std::optional<TKVSceneUser> user;
  std::vector<TKVSceneCallout> callouts;
  /// Writing on the map stays inside the free map area that callouts are placed in, and clear of what lies over the
  /// map: the views that callouts keep clear of and the map's own controls. In the map view's points.
  CGRect openArea;
  std::vector<CGRect> covered;
};

#pragma once

#include <optional>
#include <vector>

#include "map_framework/geometry/camera_position.h"
#include "platform/views/layers/animation.h"

/// An animated move of the camera. Over a long way it rises in the middle, so that the eye can follow.
struct TKVDCameraMove {
  tkvcore::vector::CameraPosition from;
  tkvcore::vector::CameraPosition to;
  /// In seconds.
  double duration = 0;
  /// 0 for a move that does not rise.
  double bounceFactor = 0;

  /// Nothing where the camera had better jump.
  static std::optional<TKVDCameraMove> between(const tkvcore::vector::CameraPosition& from,
                                               const tkvcore::vector::CameraPosition& to,
                                               int maxZoomDifferenceToAnimate);

  /// One for each of the map layer's camera keys.
  std::vector<CAAnimation> animations() const;
};

#pragma once

#include <memory>
#include <string>

#include "map_framework/geometry/feature_id.h"
#include "map_framework/geometry/point2d.h"
#include "map_framework/map_view/styles/named_styles.h"

class TKVx_PRWRenderOpInfo;

/// A place with an icon and perhaps a title. A style without a look gives a plain one.
struct TKVPointOfInterest {
  using Ptr = std::shared_ptr<const TKVPointOfInterest>;

  TKVPoint2D location = TKVPoint2DInvalid;
  std::string title = {};
  TKVFeatureID serverID = {};
  TKVNamedStyle iconStyle = TKVNamedStyle::kNone;
  TKVNamedStyle titleStyle = TKVNamedStyle::kNone;
  float minZoom = 0;
  bool isIncident = false;
  /// What the server says of it; may be null.
  std::shared_ptr<const TKVx_PRWRenderOpInfo> renderOpInfo = {};
};

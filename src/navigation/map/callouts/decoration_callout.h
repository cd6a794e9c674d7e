#pragma once

#include "map_framework/map_view/screen_info.h"
#include "navigation/map/decorations/callout_model.h"

/// A callout somewhere on the model's stretch of a trip's line. It prefers the arrow position of `lastResult`, the
/// placement of the callout that it replaces.
TKVCallout::Ptr TKVDCreateTKVCalloutWithModel(const TKVScreenInfo& screenInfo, TKVDCalloutModel::Ptr model,
                                              const TKVPolyline2D& polyline,
                                              const TKVCallout::StrategyResult& lastResult);

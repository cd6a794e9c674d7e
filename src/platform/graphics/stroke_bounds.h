#pragma once

#include <vector>

#include "platform/graphics/context.h"

/// The box of what stroking `path` covers, in the path's own units, with the line's width, caps, joins and dashes.
/// Null when such a stroke covers nothing.
CGRect CGPathGetBoundingBoxOfStroke(const CGPath& path, CGFloat lineWidth, CGLineCap cap = CGLineCap::kButt,
                                    CGLineJoin join = CGLineJoin::kMiter, CGFloat miterLimit = 10,
                                    CGFloat dashPhase = 0, std::vector<CGFloat> dashes = {});

#pragma once

#include "map_framework/map_view/styles/named_styles.h"
#include "platform/graphics/image.h"

/// The road sign or symbol that a style stands for; no image when it has none.
UIImage MapIconForStyle(TKVNamedStyle style);

#pragma once

#include "map_framework/resources/resources.h"

/// The map framework's own resources: the texts of durations and relative dates.
const TKVResources& TKVCoreResources();

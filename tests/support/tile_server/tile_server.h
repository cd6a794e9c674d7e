#pragma once

#include <cstddef>

#include "support/platform/scripted_network.h"
#include "support/tiles/road_network.h"

/// Answers the transport's calls, from number `first` on, with the network's tiles. Returns where to go on next time.
size_t ServeTiles(const support::RoadNetwork& network, const ScriptedTransport& transport, size_t first = 0);

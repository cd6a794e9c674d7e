#pragma once

/// The numbers by which the request layer names each of the servers' calls.
inline constexpr int kTKVRequestIDResource = 39;
inline constexpr int kTKVRequestIDLocationShift = 53;
inline constexpr int kTKVRequestIDTrafficIncidents = 141;
inline constexpr int kTKVRequestIDDirections = 142;
inline constexpr int kTKVRequestIDUserEvents = 145;
inline constexpr int kTKVRequestIDNavigationSessionEvents = 285;
inline constexpr int kTKVRequestIDRoadGraphTile = 301;

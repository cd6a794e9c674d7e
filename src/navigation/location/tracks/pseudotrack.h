#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "navigation/directions/model/trips/trip.h"
#include "navigation/location/tracks/track_events.h"

// A pseudotrack is a made-up drive along a route: about a fix a second, somewhat faster than the directions expect.

inline constexpr int64_t TKVDPseudotrackEventTimeStartValue = 10000;
/// Metres a second, for a step that gives no time.
inline constexpr double TKVDPseudotrackDefaultSpeed = 10;
inline constexpr float TKVDPseudotrackSpeedAdjust = 1.3f;
inline constexpr double TKVDPseudotrackDefaultAccuracy = 1;
/// A user default that makes the fixes noisy.
inline constexpr char TKVDPseudotrackRecordingDecreaseAccuracyDefaultKey[] =
    "TKVDPseudotrackRecordingDecreaseAccuracyDefaultKey";
inline constexpr char TKVDPseudotrackEndEventLogTag[] = "</event-track>\n";

TKVDTrackEvent::Ptr TKVDPseudotrackEventFromCoordinate(TKVCoordinate coordinate);

/// Empty without a trip or a line.
TKVDTrackEvents TKVDPseudotrackEventsFromRoute(const TKVDTrip::Ptr& trip);
/// From the nearest event but the first.
TKVDTrackEvents TKVDPseudotrackEventsFromRouteStartingNearCoordinate(const TKVDTrip::Ptr& trip,
                                                                     TKVCoordinate coordinate);

/// Writes the route's track into the documents folder and waits for that. Returns the file, if it could be written.
std::optional<std::filesystem::path> TKVDGeneratePseudotrackForRoute(std::string_view name, const TKVDTrip::Ptr& trip);
/// In the documents folder; an empty name stands for one made of the time. Nothing for a name that is a path.
std::optional<std::filesystem::path> TKVDPseudotrackStandardRecordingURL(std::string_view name);

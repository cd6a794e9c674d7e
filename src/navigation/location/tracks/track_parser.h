#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "navigation/location/tracks/track_events.h"

/// Reads the XML that track events write. An element that lacks what it needs is skipped, and malformed XML gives the
/// events before the fault. Entities are never expanded, and nothing but the text itself is ever opened.
class TKVx_TrackParser {
 public:
  /// Nothing when the file cannot be read or is far larger than any track. Where `fault` is given, it is set to what
  /// is wrong with the XML, or else to the first location skipped for a position or accuracy that is no number, or
  /// emptied when neither is.
  static std::optional<TKVDTrackEvents> eventsFromLogURL(const std::filesystem::path& url,
                                                         std::string* fault = nullptr);
  static TKVDTrackEvents eventsFromString(std::string_view xml, std::string* fault = nullptr);
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kits/style/travel/travel_mode.h"
#include "platform/graphics/attributed_string.h"

class TKVResources;

/// How much room a written duration may take, from full words down to single letters.
enum class XEJDurationStyle {
  kFull = 0,         ///< "1 hour 5 minutes"
  kBareMinutes = 1,  ///< "1 hr 5", but "5 min"
  kAbbreviated = 2,  ///< "1 hr 5 min"
  kCompact = 3,      ///< "1h 5m"
};

// Durations are shown to the nearest minute and as at least one. A negative one has no text.
// `resources` must hold the time texts, as `TKVx_XEJCTimeFormattingResources()` does.

/// Days and hours from a day upwards, hours and minutes below; units that count 0 are left out.
std::vector<NSAttributedString> TKVx_XEJCStringComponentsFromDuration(const TKVResources& resources, int32_t seconds,
                                                                      XEJDurationStyle style, const UIFont& font = {},
                                                                      const UIFont& highlightFont = {});

std::optional<std::string> TKVx_XEJCStringFromDurationSecondsAbbreviated(const TKVResources& resources, int32_t seconds,
                                                                         XEJDurationStyle style);
/// In the abbreviated style.
std::optional<std::string> TKVx_XEJCStringFromDurationSeconds(const TKVResources& resources, int32_t seconds);
std::optional<std::string> TKVx_XEJCStringLargestComponentFromDurationSeconds(const TKVResources& resources,
                                                                              int32_t seconds, XEJDurationStyle style);
/// No more precise than an estimate for the mode can be: long trips show whole hours or days.
std::optional<std::string> TKVx_XEJCStringFromDurationSecondsForTravelMode(const TKVResources& resources,
                                                                           int32_t seconds, XEJTravelMode mode,
                                                                           XEJDurationStyle style);

// The same from the time formatting resources.

std::vector<NSAttributedString> TKVx_StringComponentsFromDuration(int32_t seconds, bool abbreviated, const UIFont& font,
                                                                  const UIFont& highlightFont);
std::optional<std::string> TKVx_XEJNSStringFromDurationSeconds(int32_t seconds);
std::optional<std::string> TKVx_XEJNSStringFromDurationSecondsAbbreviated(int32_t seconds, bool abbreviated);
std::optional<std::string> TKVx_XEJNSStringLargestComponentFromDurationSeconds(int32_t seconds, XEJDurationStyle style);
std::optional<std::string> TKVx_XEJNSStringFromDurationSecondsForTravelMode(int32_t seconds, XEJTravelMode mode,
                                                                            XEJDurationStyle style);
/// The numbers are set in `highlightFont`.
std::optional<NSAttributedString> TKVx_XEJNSAttributedStringFromDurationSeconds(int32_t seconds, bool abbreviated,
                                                                                const UIFont& font,
                                                                                const UIFont& highlightFont);

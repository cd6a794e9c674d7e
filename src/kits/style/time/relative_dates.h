#pragma once

#include <optional>
#include <string>

#include "platform/foundation/date.h"

class TKVResources;

// How long ago something happened. The forms without `resources` use the time formatting resources.

/// In the largest unit that has passed, such as "3 days ago". Empty under a minute, and backwards.
std::string TKVx_XEJCRelativeDateStringWithDates(const TKVResources& resources, foundation::Date later,
                                                 foundation::Date earlier);
std::string TKVx_XEJRelativeDateStringWithDates(foundation::Date later, foundation::Date earlier);
/// The same, with a text for less than a minute too. Nothing unless some time has passed.
std::optional<std::string> XEJRelativeDateStringWithDatesWithJustNow(foundation::Date later, foundation::Date earlier);

/// From a date of the device's calendar until now; nothing when there is no such date.
std::optional<std::string> TKVx_XEJCRelativeDateStringFromDateComponents(const TKVResources& resources,
                                                                         const foundation::DateComponents& components);
std::optional<std::string> TKVx_XEJRelativeDateStringFromDateComponents(const foundation::DateComponents& components);

/// As a duration, such as "1 hr 5 min ago"; nothing for a negative interval.
std::optional<std::string> TKVx_XEJCRelativeDateStringFromInterval(const TKVResources& resources, double seconds);
std::optional<std::string> TKVx_XEJRelativeDateStringFromInterval(double seconds);

/// The same, but anything under an hour is "Just now".
std::optional<std::string> TKVx_XEJRelativeDateStringInHoursFromInterval(double seconds);
std::optional<std::string> TKVx_XEJRelativeDateStringInHoursFromDateComponents(
    const foundation::DateComponents& components);

#pragma once

#include <cstdint>

/// The IDs of the time texts in the map framework's core resources. Those that count are plural formats.
namespace time_strings {

inline constexpr uint32_t kDurationAgoFormat = 1000005;
inline constexpr uint32_t kDaysAgo = 1000006;
inline constexpr uint32_t kHoursAgo = 1000007;
inline constexpr uint32_t kMinutesAgo = 1000008;
inline constexpr uint32_t kMonthsAgo = 1000009;
inline constexpr uint32_t kWeeksAgo = 1000010;
inline constexpr uint32_t kYearsAgo = 1000011;
inline constexpr uint32_t kDaysCompact = 1000016;
inline constexpr uint32_t kHoursAndMinutesFormat = 1000017;
inline constexpr uint32_t kHoursCompact = 1000018;
inline constexpr uint32_t kMinutesCompact = 1000019;
inline constexpr uint32_t kDays = 1010000;
inline constexpr uint32_t kDaysAbbreviated = 1010001;
inline constexpr uint32_t kHours = 1010002;
inline constexpr uint32_t kHoursAbbreviated = 1010003;
inline constexpr uint32_t kMinutes = 1010004;
inline constexpr uint32_t kMinutesAbbreviated = 1010005;
inline constexpr uint32_t kDurationSeparator = 1010006;

}  // namespace time_strings

#pragma once

#include <cstdint>

/// The string IDs of the app resources, each named after its key.
namespace app_strings {

inline constexpr uint32_t kAvoidEvenRoads = 301;
inline constexpr uint32_t kAvoidOddRoads = 304;
inline constexpr uint32_t kAvoidRodizioRoadsTemplate = 305;
inline constexpr uint32_t kDayOfTheWeekFriday = 914;
inline constexpr uint32_t kDayOfTheWeekMonday = 915;
inline constexpr uint32_t kDayOfTheWeekThursday = 918;
inline constexpr uint32_t kDayOfTheWeekTuesday = 919;
inline constexpr uint32_t kDayOfTheWeekWednesday = 920;
inline constexpr uint32_t kDistanceUnitPreferenceAutomatic = 1092;
inline constexpr uint32_t kDistanceUnitPreferenceImperial = 1093;
inline constexpr uint32_t kDistanceUnitPreferenceMetric = 1094;
inline constexpr uint32_t kKnownPersonAndOtherPeopleSaySoFormat = 1684;
inline constexpr uint32_t kLicensePlateSettingSelectPlateDay = 1739;
inline constexpr uint32_t kLicensePlateSettingSelectPlateType = 1740;
inline constexpr uint32_t kOddEvenLicensePlateEven = 2496;
inline constexpr uint32_t kOddEvenLicensePlateOdd = 2497;
inline constexpr uint32_t kPeopleSaySoFormat = 2780;
inline constexpr uint32_t kRelativeTimeJustNowDescriptor = 3316;
inline constexpr uint32_t kRodizioPlateType = 3498;
inline constexpr uint32_t kTodayButtonLabel = 4116;
inline constexpr uint32_t kDateFormatSubMinuteAgoAbbreviated = 10005;
inline constexpr uint32_t kShortAppName = 10024;
inline constexpr uint32_t kTimeDurationComponentsSeparator = 10026;
inline constexpr uint32_t kTravelModeBicycling = 10029;
inline constexpr uint32_t kTravelModeBikesharing = 10030;
inline constexpr uint32_t kTravelModeDriving = 10031;
inline constexpr uint32_t kTravelModeInvalid = 10032;
inline constexpr uint32_t kTravelModeTaxiDriver = 10033;
inline constexpr uint32_t kTravelModeTransit = 10034;
inline constexpr uint32_t kTravelModeWalking = 10207;
inline constexpr uint32_t kTrafficLevelGreenDescriptionLabel = 10265;
inline constexpr uint32_t kTrafficLevelRedDescriptionLabel = 10266;
inline constexpr uint32_t kTrafficLevelYellowDescriptionLabel = 10267;
inline constexpr uint32_t kTravelModeTaxi = 20694;
inline constexpr uint32_t kTravelModeTwoWheeler = 20695;
inline constexpr uint32_t kTransitDirectionsDelimiter = 30013;

}  // namespace app_strings

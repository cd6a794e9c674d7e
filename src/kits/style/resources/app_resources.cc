#include "kits/style/resources/app_resources.h"

#include <atomic>
#include <mutex>

#include "kits/style/images/svg_images.h"
#include "kits/style/strings/app_string_ids.h"
#include "map_framework/resources/core_resources.h"
#include "platform/dispatch/queue.h"
#include "platform/graphics/font.h"

using foundation::Bundle;

namespace {

constexpr char kBundleName[] = "AppResources";

constexpr TKVResources::SparseKey kAppStringTable[] = {
    {app_strings::kAvoidEvenRoads, "AvoidEvenRoads"},
    {app_strings::kAvoidOddRoads, "AvoidOddRoads"},
    {app_strings::kAvoidRodizioRoadsTemplate, "AvoidRodizioRoadsTemplate"},
    {app_strings::kDayOfTheWeekFriday, "DayOfTheWeekFriday"},
    {app_strings::kDayOfTheWeekMonday, "DayOfTheWeekMonday"},
    {app_strings::kDayOfTheWeekThursday, "DayOfTheWeekThursday"},
    {app_strings::kDayOfTheWeekTuesday, "DayOfTheWeekTuesday"},
    {app_strings::kDayOfTheWeekWednesday, "DayOfTheWeekWednesday"},
    {app_strings::kDistanceUnitPreferenceAutomatic, "DistanceUnitPreferenceAutomatic"},
    {app_strings::kDistanceUnitPreferenceImperial, "DistanceUnitPreferenceImperial"},
    {app_strings::kDistanceUnitPreferenceMetric, "DistanceUnitPreferenceMetric"},
    {app_strings::kKnownPersonAndOtherPeopleSaySoFormat, "KnownPersonAndOtherPeopleSaySoFormat"},
    {app_strings::kLicensePlateSettingSelectPlateDay, "LicensePlateSettingSelectPlateDay"},
    {app_strings::kLicensePlateSettingSelectPlateType, "LicensePlateSettingSelectPlateType"},
    {app_strings::kOddEvenLicensePlateEven, "OddEvenLicensePlateEven"},
    {app_strings::kOddEvenLicensePlateOdd, "OddEvenLicensePlateOdd"},
    {app_strings::kPeopleSaySoFormat, "PeopleSaySoFormat"},
    {app_strings::kRelativeTimeJustNowDescriptor, "RelativeTimeJustNowDescriptor"},
    {app_strings::kRodizioPlateType, "RodizioPlateType"},
    {app_strings::kTodayButtonLabel, "TodayButtonLabel"},
    {app_strings::kDateFormatSubMinuteAgoAbbreviated, "DateFormatSubMinuteAgoAbbreviated"},
    {app_strings::kShortAppName, "ShortAppName"},
    {app_strings::kTimeDurationComponentsSeparator, "TimeDurationComponentsSeparator"},
    {app_strings::kTravelModeBicycling, "TravelModeBicycling"},
    {app_strings::kTravelModeBikesharing, "TravelModeBikesharing"},
    {app_strings::kTravelModeDriving, "TravelModeDriving"},
    {app_strings::kTravelModeInvalid, "TravelModeInvalid"},
    {app_strings::kTravelModeTaxiDriver, "TravelModeTaxiDriver"},
    {app_strings::kTravelModeTransit, "TravelModeTransit"},
    {app_strings::kTravelModeWalking, "TravelModeWalking"},
    {app_strings::kTrafficLevelGreenDescriptionLabel, "TrafficLevelGreenDescriptionLabel"},
    {app_strings::kTrafficLevelRedDescriptionLabel, "TrafficLevelRedDescriptionLabel"},
    {app_strings::kTrafficLevelYellowDescriptionLabel, "TrafficLevelYellowDescriptionLabel"},
};

constexpr TKVResources::SparseKey kAppAccessibilityStringTable[] = {
    {app_strings::kTravelModeTaxi, "TravelModeTaxi"},
    {app_strings::kTravelModeTwoWheeler, "TravelModeTwoWheeler"},
    {app_strings::kTransitDirectionsDelimiter, "TransitDirectionsDelimiter"},
};

std::atomic<int> gImageCacheLimitCount = 65;

std::mutex gSystemFontMutex;
UIFont gSystemFontRef;

/// The first caller decides the bundle.
const TKVResources& SharedResources(const std::optional<Bundle>& bundle) {
  static const TKVResources* const shared = [&] {
    InstallSVGRenderer();
    auto* resources = new TKVResources(bundle ? bundle : Bundle::named(kBundleName), gImageCacheLimitCount);
    resources->registerStringTable(kAppStringTable, /*tableOffset=*/0, "App");
    resources->registerStringTable(kAppAccessibilityStringTable, /*tableOffset=*/0, "AppAccessibility");
    return resources;
  }();
  return *shared;
}

void SetSystemFont(UIFont font) {
  const std::lock_guard lock(gSystemFontMutex);
  gSystemFontRef = std::move(font);
}

}  // namespace

const TKVResources& TKVx_AppResources() { return SharedResources(std::nullopt); }

void TKVx_InitializeAppResourcesRelativeToBundle(const Bundle& bundle) {
  SharedResources(TKVx_LoadAppResourceBundleRelativeToBundle(bundle, kBundleName));
}

void XEJConfigureImageCacheLimitCount(int limit) {
  if (limit > 0) gImageCacheLimitCount = limit;
}

const TKVResources& TKVx_XEJCTimeFormattingResources() { return TKVCoreResources(); }

std::optional<Bundle> TKVx_LoadAppResourceBundleRelativeToBundle(const Bundle& bundle, std::string_view name) {
  return Bundle::named(bundle.name() + "/" + std::string(name));
}

void TKVx_XEJInitializeSystemFont() {
  dispatch::GlobalQueue(dispatch::QoS::kUserInteractive).async([] {
    const UIFont font = UIFont::systemFontOfSize(UIFont::kDefaultSize);
    font.lineHeight();  // Measuring is what makes the system find and open the face.
    SetSystemFont(font);
  });
}

void TKVx_XEJFreeSystemFont() { SetSystemFont({}); }

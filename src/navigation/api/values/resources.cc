#include "navigation/api/values/resources.h"

#include <absl/strings/str_format.h>

#include "kits/style/images/svg_images.h"
#include "kits/style/resources/assets.h"
#include "kits/style/strings/localized_strings.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/directions/model/resources/directions_resources.h"
#include "navigation/directions/model/waypoints/waypoint_options.h"
#include "navigation/guidance/guidance_state.h"
#include "platform/foundation/exceptions.h"

namespace {

constexpr char kBundleName[] = "VorbelNavigation.bundle";
constexpr size_t kImageCacheSize = 10;

// In the order of their IDs.
constexpr std::string_view kKeys[] = {
    "NavigationSDKDialogAcknowledgeAction",
    "NavigationSDKDisclaimerAcceptButton",
    "NavigationSDKDisclaimerDescriptionLabel",
    "NavigationSDKDisclaimerDescriptionPrivacyPolicyLinkLabel",
    "NavigationSDKDisclaimerDescriptionTermsLinkLabel",
    "NavigationSDKDisclaimerRejectButton",
    "NavigationSDKDriverAwarenessDisclaimerDescriptionLabel",
    "NavigationSDKUpdatedDisclaimerDescriptionLabel",
    "NavigationSDKUpdatedDisclaimerDescriptionPrivacyPolicyLinkLabel",
    "NavigationSDKUpdatedDisclaimerDescriptionTermsLinkLabel",
    "NavigationSDKYourLocationLabel",
};
constexpr std::string_view kAccessibilityKeys[] = {"NavigationSDKAccDialogAcceptBtn",
                                                   "NavigationSDKAccDialogCancelBtn"};

}  // namespace

foundation::Bundle TKVNavigationResources::requiredBundle(std::string_view name) {
  if (auto bundle = foundation::Bundle::named(name)) return *bundle;
  throw foundation::Exception(
      "TKVNavigationServicesException",
      "Vorbel Navigation requires " + std::string(name) + " to be part of your target under 'Copy Bundle Resources'");
}

TKVNavigationResources::TKVNavigationResources(const foundation::Bundle& bundle)
    : TKVResources(bundle, kImageCacheSize) {
  TKVDResources::initializeRelativeToBundle(bundle);
  TKVx_XEJCSetBundleForAssets(bundle);
  InstallSVGRenderer();
  TKVDRegisterArchiveClasses();
  registerStringTable(kKeys, navigation_strings::kDialogAcknowledgeAction, "NavigationSDK");
  registerStringTable(kAccessibilityKeys, navigation_strings::kAccDialogAcceptBtn, "NavigationSDKAccessibility");
}

const TKVNavigationResources& TKVNavigationResources::sharedResources() {
  TKVCheckMainThread();
  static const TKVNavigationResources* const resources = new TKVNavigationResources(requiredBundle(kBundleName));
  return *resources;
}

std::string TKVNavigationLocalizedString(navigation_strings::ID id) {
  return TKVx_XEJCLocalizedString(TKVNavigationResources::sharedResources(), id);
}

std::string TKVNavigationAccessibilityString(navigation_strings::ID id) {
  return TKVx_XEJCAccessibilityString(TKVNavigationResources::sharedResources(), id);
}

std::string TKVNavigationWaypointDisplayName(const TKVDWaypoint* waypoint) {
  if (waypoint) {
    for (const auto& name : {waypoint->title, waypoint->singleLineAddress}) {
      if (name && !name->empty()) return *name;
    }
  }
  return TKVNavigationLocalizedString(navigation_strings::kYourLocationLabel);
}

TKVDWaypoint::Ptr TKVNavigationDestinationWaypoint(const TKVNavGuidanceState& state, int64_t pathIndex) {
  const TKVDTrip::Ptr route = state.currentRoute();
  const uint64_t index = static_cast<uint64_t>(pathIndex) + 1;
  return route && index < route->waypoints.size() ? route->waypoints[index] : nullptr;
}

std::unique_ptr<TKVDDistanceFormatter> TKVNavigationDistanceFormatterCreate(
    std::shared_ptr<const TKVNUserDefaults> userDefaults) {
  auto formatter = std::make_unique<TKVDDistanceFormatter>(std::move(userDefaults));
  formatter->rounding().metersCoarseRoundingThreshold = 100;
  formatter->rounding().feetRoundingGranularity = 50;
  return formatter;
}

int32_t TKVNavigationLocationFilterOptionsForStopover() {
  return kTKVDLocationFilterElevated | kTKVDLocationFilterFerry | kTKVDLocationFilterLimitedAccess |
         kTKVDLocationFilterUnderground;
}

namespace {

/// A version of the bundle's, or, reported as a fault of the build, nothing.
std::string BundleVersion(const foundation::Bundle& bundle, std::string_view key, std::string_view function,
                          std::string_view which) {
  if (auto version = bundle.infoDictionaryValue(key)) return *std::move(version);
  TKVReportErrorInternal(absl::StrFormat("%s: Unable to load %s SDK version!", function, which));
  return "";
}

}  // namespace

std::string TKVNavigationShortVersion(const foundation::Bundle& bundle) {
  return BundleVersion(bundle, "CFBundleShortVersionString", "std::string TKVNavigationShortVersion()", "Short");
}

std::string TKVNavigationBundleVersion(const foundation::Bundle& bundle) {
  return BundleVersion(bundle, "CFBundleVersion", "std::string TKVNavigationBundleVersion()", "Bundle");
}

std::string TKVNavigationShortVersion() { return TKVNavigationShortVersion(foundation::Bundle(kBundleName)); }

std::string TKVNavigationBundleVersion() { return TKVNavigationBundleVersion(foundation::Bundle(kBundleName)); }

std::string TKVNavigationLongVersion() {
  return TKVNavigationShortVersion() + " (" + TKVNavigationBundleVersion() + ")";
}

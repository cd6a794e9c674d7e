#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "map_framework/resources/resources.h"

class TKVDDistanceFormatter;
class TKVNavGuidanceState;
class TKVNUserDefaults;
struct TKVDWaypoint;

/// The IDs of the navigation bundle's texts.
namespace navigation_strings {
enum ID : uint32_t {
  kDialogAcknowledgeAction = 0,
  kDisclaimerAcceptButton,
  kDisclaimerDescriptionLabel,
  kDisclaimerDescriptionPrivacyPolicyLinkLabel,
  kDisclaimerDescriptionTermsLinkLabel,
  kDisclaimerRejectButton,
  kDriverAwarenessDisclaimerDescriptionLabel,
  kUpdatedDisclaimerDescriptionLabel,
  kUpdatedDisclaimerDescriptionPrivacyPolicyLinkLabel,
  kUpdatedDisclaimerDescriptionTermsLinkLabel,
  kYourLocationLabel,

  kAccDialogAcceptBtn = 20000,
  kAccDialogCancelBtn,
};
}  // namespace navigation_strings

/// The library's own bundle.
class TKVNavigationResources : public TKVResources {
 public:
  /// The first call also readies what the layers below need of the library: their bundles, the drawing of vector
  /// images and the names of archived classes. Main thread only.
  static const TKVNavigationResources& sharedResources();
  /// The bundle of that name; a host that left it out of its target gets a "TKVNavigationServicesException".
  static foundation::Bundle requiredBundle(std::string_view name);

 private:
  explicit TKVNavigationResources(const foundation::Bundle& bundle);
};

std::string TKVNavigationLocalizedString(navigation_strings::ID id);
std::string TKVNavigationAccessibilityString(navigation_strings::ID id);

/// Its title, else its address, else "Your location".
std::string TKVNavigationWaypointDisplayName(const TKVDWaypoint* waypoint);
/// Where that path of the selected route ends; null when there is no such path.
std::shared_ptr<const TKVDWaypoint> TKVNavigationDestinationWaypoint(const TKVNavGuidanceState& state,
                                                                     int64_t pathIndex);

/// A formatter with the coarser rounding of the navigation display.
std::unique_ptr<TKVDDistanceFormatter> TKVNavigationDistanceFormatterCreate(
    std::shared_ptr<const TKVNUserDefaults> userDefaults);

/// The location filters that keep a vehicle's stopover off elevated, ferry, limited-access and underground roads.
int32_t TKVNavigationLocationFilterOptionsForStopover();

// What the library's bundle says of itself; empty, and reported, when it says nothing. Any thread may ask.

/// The release, "1.0.0".
std::string TKVNavigationShortVersion();
/// The build of it.
std::string TKVNavigationBundleVersion();
/// "1.0.0 (412)"
std::string TKVNavigationLongVersion();
/// The same of another bundle.
std::string TKVNavigationShortVersion(const foundation::Bundle& bundle);
std::string TKVNavigationBundleVersion(const foundation::Bundle& bundle);

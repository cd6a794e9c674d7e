#include "navigation/map/routes/presentation_options.h"

#include <absl/strings/str_cat.h>

bool TKVNRoutePresentationOptionsCompare(const TKVNRoutePresentationOptions& a, const TKVNRoutePresentationOptions& b) {
  return a == b;
}

bool TKVNRoutePresentationOptionsAreEqual(TKVNRoutePresentationOptions a, TKVNRoutePresentationOptions b) {
  return TKVNRoutePresentationOptionsCompare(a, b);
}

std::string TKVNRoutePresentationOptionsToString(std::string_view indent, const TKVNRoutePresentationOptions& options) {
  const std::pair<const char*, int64_t> fields[] = {
      {"routeWaypointDisplayStyle", static_cast<int64_t>(options.routeWaypointDisplayStyle)},
      {"drawIndeterminateWalkingSegments", options.drawIndeterminateWalkingSegments},
      {"tappable", options.tappable},
      {"animatedReveal", options.animatedReveal},
      {"navigating", options.navigating},
      {"nightMode", options.nightMode},
      {"darkMode", options.darkMode},
      {"showTrafficOnRoute", options.showTrafficOnRoute},
      {"showIncidentsOnSelectedRoute", options.showIncidentsOnSelectedRoute},
      {"parkingWalkingRoutesDrawWithSelectedPathStyle", options.parkingWalkingRoutesDrawWithSelectedPathStyle},
  };
  const std::string prefix(indent);
  std::string text = prefix + "TKVNRoutePresentationOptions {\n";
  for (const auto& [name, value] : fields) absl::StrAppend(&text, prefix, "\t", name, " ", value, "\n");
  return text + prefix + "}\n}";
}

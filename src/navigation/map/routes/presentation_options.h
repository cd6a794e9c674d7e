#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "navigation/map/callouts/route/route_callout_model.h"

class TKVDDecorationPresenter;

/// How the ends of the remaining paths are marked. Any other value is taken as `kDestinations`.
enum class TKVNRouteWaypointDisplayStyle : int64_t {
  kDestinations = 0,
  kCounted = 1,
  kCountedUntilDestination = 2,
  kPlain = 3,
};

/// How a map draws a journey's routes: what may be tapped, the lighting, and what is drawn along them.
struct TKVNRoutePresentationOptions {
  bool tappable = false;
  bool animatedReveal = false;
  bool navigating = false;
  bool nightMode = false;
  bool darkMode = false;
  bool showTrafficOnRoute = false;
  bool showIncidentsOnSelectedRoute = false;
  bool parkingWalkingRoutesDrawWithSelectedPathStyle = false;
  /// The dotted arcs between the waypoints and the road.
  bool drawIndeterminateWalkingSegments = false;
  TKVNRouteWaypointDisplayStyle routeWaypointDisplayStyle = TKVNRouteWaypointDisplayStyle::kDestinations;
  /// Without one, no decorations are shown. It is compared by identity.
  std::shared_ptr<TKVDDecorationPresenter> decorationPresenter = {};

  bool operator==(const TKVNRoutePresentationOptions&) const = default;
};

/// Whether every field of the two is the same; the presenters must be the same object, or both absent.
bool TKVNRoutePresentationOptionsCompare(const TKVNRoutePresentationOptions& a, const TKVNRoutePresentationOptions& b);
bool TKVNRoutePresentationOptionsAreEqual(TKVNRoutePresentationOptions a, TKVNRoutePresentationOptions b);

/// The fields but the presenter, one a line, each line after the indent; nothing marks the text's end but two "}".
std::string TKVNRoutePresentationOptionsToString(std::string_view indent, const TKVNRoutePresentationOptions& options);

/// How the routes of a journey are drawn.
struct RoutePresentationOptions {
  TKVDRouteCalloutFormat routeCalloutFormat = TKVDRouteCalloutFormat::kTime;
  bool showTransitStationCallouts = false;
  std::optional<std::map<std::string, bool>> showTransitStationCalloutsOverrides = {};
  TKVNRoutePresentationOptions sharedRoutePresentationOptions = {};

  bool operator==(const RoutePresentationOptions&) const = default;
};

#pragma once

#include <optional>
#include <string>

#include "kits/style/travel/license_plate.h"

/// Tells the driver that a route runs where the restriction applies; nothing without a restriction.
std::optional<std::string> TKVDRouteStringFromLicensePlateRestriction(XEJLicensePlateRestriction restriction);

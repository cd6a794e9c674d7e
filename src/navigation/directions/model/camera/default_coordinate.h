#pragma once

#include "map_framework/geometry/coordinate.h"
#include "platform/foundation/locale.h"

/// Where to open the map before the device's location is known: the place for the locale's language and country, else
/// for its country, else for its language, else Stonehenge.
TKVCoordinate TKVDDefaultLatLngForLocale(const foundation::Locale& locale);

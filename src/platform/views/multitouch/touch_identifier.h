#pragma once

#include <cstdint>

/// Names one finger from when it comes down until it lifts. A window driven by a mouse has only finger 0.
using UITouchIdentifier = uint32_t;

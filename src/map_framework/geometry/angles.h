#pragma once

#include <numbers>

/// Stands for "no bearing" or "no accuracy"; every real one is 0 or more.
inline constexpr double kTKVAngleInvalid = -1;

constexpr double TKVDegreesToRadians(double degrees) { return degrees * (std::numbers::pi / 180); }
constexpr double TKVRadiansToDegrees(double radians) { return radians * (180 / std::numbers::pi); }

/// The value in [min, max) that differs from `value` by a whole number of periods `max - min`.
double TKVClampToModRange(double value, double min, double max);

/// The same meridian in [-180, 180).
inline double TKVWrapLongitude(double degrees) { return TKVClampToModRange(degrees, -180, 180); }

/// A span from `start` to `end` of an angle or other periodic quantity.
struct TKVInterval {
  double start = 0;
  double end = 0;
};

/// Wraps `start` into [min, max) and puts `end` within half a period of it, so that a move from one to the other takes
/// the short way. `end` may therefore lie outside the range.
TKVInterval TKVNormalizeIntervalToModRange(double start, double end, double min, double max);

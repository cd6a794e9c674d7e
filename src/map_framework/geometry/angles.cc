#include "map_framework/geometry/angles.h"

#include <cmath>

double TKVClampToModRange(double value, double min, double max) {
  if (value >= min && value < max) return value;
  const double period = max - min;
  double offset = std::fmod(value - min, period);
  if (offset < 0) offset += period;
  const double wrapped = min + offset;
  return wrapped >= max ? min : wrapped;  // A tiny negative offset rounds up to a whole period.
}

TKVInterval TKVNormalizeIntervalToModRange(double start, double end, double min, double max) {
  const double wrappedStart = TKVClampToModRange(start, min, max);
  return {wrappedStart, wrappedStart + std::remainder(end - start, max - min)};
}

#pragma once

#include <cmath>

/// How often a failed request is tried, and how long the pauses in between are.
struct TKVRetryPolicy {
  int maxAttempts = 5;
  double initialDelaySeconds = 1;
  double delayMultiplier = 2;

  double delayAfterAttempt(int attempt) const { return initialDelaySeconds * std::pow(delayMultiplier, attempt - 1); }
};

#pragma once

#include <cstdint>

// The failures of a directions request other than those of the network. A domain is `TKVClassErrorDomain` of a class
// name.

inline constexpr char kDirectionsServiceClassName[] = "TKVx_DirectionsService";

/// Codes in the directions service's domain.
enum class DirectionsServiceError : int64_t {
  kIncompleteSearch = -1,
  kNoTripUpdateToken = 300,
  /// The answer to a trip update does not contain the route being driven.
  kTripNotReconstructed = 302,
};

inline constexpr char kDirectionsResponseBuilderClassName[] = "TKVx_DirectionsResponseBuilder";

/// Codes in the response builder's domain: the server answered, but with no route to use.
enum class DirectionsResponseError : int64_t {
  kUnknown = -2,
  kFailure = -1,
  kWaypointFailure = 3,
  kNoRoutesFound = 4,
  kNavigationNotAllowed = 6,
  kNoTripsOnGivenDate = 7,
  kTravelModeUnsupported = 8,
  kNoOfflineRoute = 10000,
};

#pragma once

#include <string>
#include <vector>

#include "navigation/directions/model/trips/trip.h"

class TKVx_QELVDTripGroup;

/// Trips of one response that are shown together under a headline.
struct TKVDTripGroup {
  std::vector<TKVDTrip::Ptr> routes = {};
  std::string headline = {};
  std::string ved = {};

  /// `routes` are all trips of the response. References to others are skipped.
  static TKVDTripGroup withProto(const TKVx_QELVDTripGroup& message, const std::vector<TKVDTrip::Ptr>& routes);

  void fields(foundation::Archive& archive);
};

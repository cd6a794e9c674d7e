#pragma once

#include <cstdint>
#include <vector>

#include "navigation/directions/model/trips/trip.h"

using TKVDElevationProfilePtr = MessagePtr<TKVx_QELVDElevationProfile>;

/// The altitude along a route, in metres. It is 0 without a usable profile.
class TKVx_RouteAltitudeInterpolator {
 public:
  explicit TKVx_RouteAltitudeInterpolator(const TKVDTrip& route)
      : TKVx_RouteAltitudeInterpolator(route.polyline, route.elevationProfile) {}
  TKVx_RouteAltitudeInterpolator(TKVPolyline2D::Ptr polyline, const TKVDElevationProfilePtr& profile);

  bool canInterpolateAltitude() const { return hasProfile_; }
  double interpolatedAltitudeAtVertexIndex(int64_t vertexIndex) const;
  double interpolatedAltitudeAtMetersFromStart(double meters) const;

 private:
  struct Sample {
    double meters;
    double altitude;
  };

  TKVPolyline2D::Ptr polyline_;
  bool hasProfile_;
  std::vector<Sample> samples_;  ///< In order of distance.
};

/// The elevation profiles of a response's routes, and which of them is selected.
struct TKVx_ElevationState {
  std::vector<TKVDElevationProfilePtr> elevationProfiles;
  int64_t elevationProfileIndex = 0;

  /// Only those who travel by their own effort care about hills; other routes get an empty profile.
  static TKVx_ElevationState createWithRoutes(const std::vector<TKVDTrip::Ptr>& routes, int64_t selectedIndex);
  /// Selects the first route when the given one is not among them.
  static TKVx_ElevationState createWithRoutes(const std::vector<TKVDTrip::Ptr>& routes,
                                              const TKVDTrip::Ptr& selectedRoute);

  TKVDElevationProfilePtr selectedElevationProfile() const;
  bool shouldDrawElevation() const;
};

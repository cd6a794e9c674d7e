#pragma once

#include <memory>
#include <vector>

#include "../hypotheses/sketched_roads.h"
#include "maps/prw/snapping/tracker/map_location_tracker.h"

namespace maps_prw_snapping {

/// A tracker over roads sketched in metres east of the origin, fed at 1 Hz.
struct SketchedDrive {
  explicit SketchedDrive(std::vector<const SketchedRoad*> roads,
                         MapLocationTrackerOptions options = MapLocationTrackerOptions(),
                         std::unique_ptr<AcausalResolver> resolver = nullptr,
                         MapLocationTracker::RoadMarksLookup road_marks = nullptr)
      : roads(std::move(roads)), tracker(std::move(resolver), std::move(road_marks), Fuzzer(), options) {}

  void Update() {
    const auto load = [&](const maps_prw_geometry::M2CellUnion&) {
      std::vector<MapSegmentRef> segments;
      for (const SketchedRoad* road : roads) segments.push_back(road->ref());
      return segments;
    };
    tracker.Update(
        now, [](auto&, auto&) { return 1.0; }, load, &result, MapLocationTracker::kDefaultTrafficSpeed, metrics);
  }

  /// A second later, a fix `north` metres beside the road and a good bearing, with or without a satellite signal.
  void Fix(double east, double north, double sd, bool signal) {
    now += 1000;
    tracker.AddObservationVariant(GpsSignalAvailabilityObservation(now, signal ? 1 : 0));
    tracker.AddObservationVariant(GaussianPositionObservation(now, At(east, north), sd, 1e-6f));
    tracker.AddObservationVariant(GaussianSpeedAndBearingObservation(now, 10, 90, 1, 5));
    Update();
  }

  /// Good fixes at 10 m/s along the road, from one distance to another.
  void East(double from, double to) {
    for (double east = from; east <= to; east += 10) Fix(east, 0, 5, true);
  }

  std::vector<const SketchedRoad*> roads;
  MapLocationTracker tracker;
  MapTrackingResult result;
  Metrics* metrics = nullptr;
  int64_t now = 1'000'000;
};

}  // namespace maps_prw_snapping

#pragma once

#include <cstdint>
#include <limits>

/// What the camera is to do, as a set of bits.
struct TKVMapCameraMode {
  /// The bearing may follow the course, or the device's heading. With both and without following, it is the user's.
  static constexpr uint64_t kCourseUp = 0x01;
  static constexpr uint64_t kHeadingUp = 0x02;
  static constexpr uint64_t kAnyBearing = kCourseUp | kHeadingUp;
  static constexpr uint64_t kNavigating = 0x08;
  static constexpr uint64_t kTilted = 0x10;
  static constexpr uint64_t kFollowing = 0x20;
  static constexpr uint64_t kOverview = 0x40;
  static constexpr uint64_t kOverviewWithWaypoints = 0x80;
  static constexpr uint64_t kFlyby = 0x100;
  static constexpr uint64_t kReverseFlyby = 0x200;

  uint64_t mode_ = 0;

  /// Whether any of `bits` is set.
  constexpr bool has(uint64_t bits) const { return (mode_ & bits) != 0; }
  constexpr bool prefersHeading() const { return (mode_ & kAnyBearing) == kHeadingUp; }
  constexpr bool isFree() const { return (mode_ & (kFollowing | kAnyBearing)) == kAnyBearing; }
  bool operator==(const TKVMapCameraMode&) const = default;
};

/// Whether the map under the route is drawn or satellite imagery, which the camera frames differently.
enum class TKVMapBaseType : int32_t { kNormal = 0, kSatellite = 1 };

inline constexpr float TKVx_kCameraPositionNoZoomLevelOverride = -1;
inline constexpr double TKVx_kCameraPositionNoBearingOverride = std::numeric_limits<double>::infinity();
inline constexpr double TKVx_kCameraPositionNoViewingAngleOverride = std::numeric_limits<double>::infinity();
inline constexpr double kCameraPositionNoDurationOverride = -1;

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "navigation/location/chain/location_dispatcher.h"
#include "navigation/location/chain/location_shift_service.h"

inline constexpr char kXEJDefaultKeyLocationShiftData[] = "kXEJDefaultKeyLocationShiftData";

/// Moves positions in the one region whose map is offset from the satellites' datum, by a transform that a server gives
/// for the neighbourhood and that is kept across restarts. Thread-safe.
class TKVx_LocationShiftProvider final : public TKVx_LocationPipelineProvider,
                                         public std::enable_shared_from_this<TKVx_LocationShiftProvider> {
 public:
  /// Without a service only a stored transform is used.
  static std::shared_ptr<TKVx_LocationShiftProvider> create(std::shared_ptr<TKVLocationShiftService> service);

  static bool needsShift(TKVCoordinate coordinate);
  /// Whether the coordinate lies less than `lengthE6` micro-degrees from the reference point of the transform in
  /// latitude and in longitude, the short way round; never without a transform from a server.
  bool isInsideSquare(TKVCoordinate coordinate, int32_t lengthE6) const {
    return transform().isInsideSquare(coordinate, lengthE6);
  }
  bool needsUpdate(TKVCoordinate coordinate) const { return transform().needsUpdate(coordinate); }
  bool needsExtraDeviation(TKVCoordinate coordinate) const { return transform().needsExtraDeviation(coordinate); }

  /// Also asks for a new transform when the location has left the neighbourhood of this one.
  TKVDLocation::Ptr shiftedLocation(const TKVDLocation::Ptr& location);
  void setRequestCoordinate(TKVCoordinate coordinate);
  /// Returns whether the answer was taken.
  bool applyResponseProto(const TKVx_PRWLocationShiftResponseProto& response);
  /// Forgets the transform, in the stored settings too.
  void reset();

  void updateLocation(const TKVDLocation::Ptr& location, TKVx_LocationDispatcher& dispatcher) override;

 private:
  /// An affine map of micro-degrees, good around `reference`.
  struct Transform {
    using Coefficients = std::array<int64_t, 6>;
    static constexpr Coefficients kIdentity = {0, 1'000'000, 0, 0, 0, 1'000'000};

    Coefficients coefficientsE6 = kIdentity;
    TKVCoordinate reference = kTKVCoordinateInvalid;
    int32_t cacheSquareLengthE6 = 0;
    int32_t validSquareLengthE6 = 0;

    TKVCoordinate apply(TKVCoordinate coordinate) const;
    bool isInsideSquare(TKVCoordinate coordinate, int32_t lengthE6) const;
    bool needsUpdate(TKVCoordinate coordinate) const { return !isInsideSquare(coordinate, cacheSquareLengthE6 / 2); }
    bool needsExtraDeviation(TKVCoordinate coordinate) const {
      return !isInsideSquare(coordinate, validSquareLengthE6 / 2);
    }
  };

  explicit TKVx_LocationShiftProvider(std::shared_ptr<TKVLocationShiftService> service);
  Transform transform() const;

  const std::shared_ptr<TKVLocationShiftService> service_;
  mutable std::mutex mutex_;
  Transform transform_;
  TKVCoordinate requestCoordinate_ = kTKVCoordinateInvalid;
};

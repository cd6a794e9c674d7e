#include "navigation/location/chain/location_shift_provider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <absl/numeric/int128.h>

#include "map_framework/messages/geometry_conversions.h"
#include "map_framework/services/storage.h"
#include "util/saturating_cast.h"

namespace {

constexpr TKVCoordinate kRegionSouthWest{3, 72};
constexpr TKVCoordinate kRegionNorthEast{54, 136};
constexpr int kE6 = 1'000'000;
/// How wrong a transform can be away from where it was made for.
constexpr double kMaxDeviationMeters = 629;

bool HasInvalidPart(TKVCoordinate coordinate) {
  return coordinate.latitude == kTKVCoordinateInvalid.latitude ||
         coordinate.longitude == kTKVCoordinateInvalid.longitude;
}

}  // namespace

TKVCoordinate TKVx_LocationShiftProvider::Transform::apply(TKVCoordinate coordinate) const {
  // Wide enough for any coefficients that a server may send.
  const absl::int128 latitudeE6 = util::SaturatingCast<int32_t>(coordinate.latitude * kE6 + 0.5);
  const absl::int128 longitudeE6 = util::SaturatingCast<int32_t>(coordinate.longitude * kE6 + 0.5);
  const auto degrees = [&](int64_t constant, int64_t perLatitude, int64_t perLongitude) {
    return static_cast<double>((constant + perLatitude * latitudeE6 + perLongitude * longitudeE6) / kE6) / kE6;
  };
  const Coefficients& c = coefficientsE6;
  return {degrees(c[0], c[1], c[2]), degrees(c[3], c[4], c[5])};
}

bool TKVx_LocationShiftProvider::Transform::isInsideSquare(TKVCoordinate coordinate, int32_t lengthE6) const {
  if (HasInvalidPart(reference) || std::abs(coordinate.latitude - reference.latitude) * kE6 >= lengthE6) return false;
  return std::abs(std::remainder(coordinate.longitude - reference.longitude, 360)) * kE6 < lengthE6;
}

std::shared_ptr<TKVx_LocationShiftProvider> TKVx_LocationShiftProvider::create(
    std::shared_ptr<TKVLocationShiftService> service) {
  return std::shared_ptr<TKVx_LocationShiftProvider>(new TKVx_LocationShiftProvider(std::move(service)));
}

TKVx_LocationShiftProvider::TKVx_LocationShiftProvider(std::shared_ptr<TKVLocationShiftService> service)
    : service_(std::move(service)) {
  const auto stored = TKVx_InjectStandardUserDefaults()->stringForKey(kXEJDefaultKeyLocationShiftData);
  TKVx_PRWLocationShiftResponseProto response;
  if (!stored || !response.ParseFromString(*stored) || !applyResponseProto(response)) reset();
}

bool TKVx_LocationShiftProvider::needsShift(TKVCoordinate coordinate) {
  return coordinate.latitude >= kRegionSouthWest.latitude && coordinate.latitude <= kRegionNorthEast.latitude &&
         coordinate.longitude >= kRegionSouthWest.longitude && coordinate.longitude <= kRegionNorthEast.longitude;
}

TKVx_LocationShiftProvider::Transform TKVx_LocationShiftProvider::transform() const {
  const std::lock_guard lock(mutex_);
  return transform_;
}

void TKVx_LocationShiftProvider::updateLocation(const TKVDLocation::Ptr& location,
                                                TKVx_LocationDispatcher& dispatcher) {
  dispatcher.providerDidUpdateToLocation(*this,
                                         needsShift(location->coordinate()) ? shiftedLocation(location) : location);
}

TKVDLocation::Ptr TKVx_LocationShiftProvider::shiftedLocation(const TKVDLocation::Ptr& location) {
  const TKVCoordinate measured = location->coordinate();
  if (needsUpdate(measured)) setRequestCoordinate(measured);

  const Transform current = transform();
  const TKVCoordinate shifted = current.apply(measured);
  if (!TKVCoordinateIsValid(shifted)) return location;
  const bool deviates = current.coefficientsE6 != Transform::kIdentity && current.needsExtraDeviation(measured);
  return TKVDLocation::shiftedLocationWithLocation(*location, shifted.latitude, shifted.longitude,
                                                   deviates ? kMaxDeviationMeters : 0);
}

void TKVx_LocationShiftProvider::setRequestCoordinate(TKVCoordinate coordinate) {
  if (!service_ || HasInvalidPart(coordinate)) return;
  {
    const std::lock_guard lock(mutex_);
    if (coordinate == transform_.reference || coordinate == requestCoordinate_) return;
    requestCoordinate_ = coordinate;
  }
  TKVx_PRWLocationShiftRequestProto request;
  *request.mutable_original_point() = TKVMapPointProtoFromCoordinate(coordinate);
  service_->getLocationShiftWithRequest(request, [weak = weak_from_this()](const auto& response, const auto& error) {
    const auto self = weak.lock();
    if (!self || error || !response || !self->applyResponseProto(*response)) return;
    TKVx_InjectStandardUserDefaults()->set(kXEJDefaultKeyLocationShiftData, response->SerializeAsString());
  });
}

bool TKVx_LocationShiftProvider::applyResponseProto(const TKVx_PRWLocationShiftResponseProto& response) {
  if (response.status() == TKVx_PRWLocationShiftResponseProto::FAILED ||
      response.coefficient_size() != std::ssize(Transform::kIdentity)) {
    return false;
  }
  Transform taken{.reference = TKVCoordinateFromMapPointProto(response.original_point()),
                  .cacheSquareLengthE6 = response.cache_square_length(),
                  .validSquareLengthE6 = response.valid_square_length()};
  std::ranges::copy(response.coefficient(), taken.coefficientsE6.begin());
  const std::lock_guard lock(mutex_);
  transform_ = taken;
  return true;
}

void TKVx_LocationShiftProvider::reset() {
  TKVx_InjectStandardUserDefaults()->remove(kXEJDefaultKeyLocationShiftData);
  const std::lock_guard lock(mutex_);
  transform_ = {};
  requestCoordinate_ = kTKVCoordinateInvalid;
}

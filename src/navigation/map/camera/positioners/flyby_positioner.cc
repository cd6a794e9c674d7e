#include "navigation/map/camera/positioners/flyby_positioner.h"

#include <algorithm>

#include "map_framework/geometry/angles.h"

namespace {

constexpr int64_t kRestMillis = 3000;
constexpr int64_t kSwingMillis = 1250;
constexpr double kSwingDegrees = 180;
constexpr float kZoom = 21;
constexpr double kViewingAngleDegrees = 45;
constexpr float kLookAhead = 0.1f;

}  // namespace

void TKVx_ChevronFlybyCameraPositioner::startFlybyWithPostCompletionPositioner(
    std::weak_ptr<TKVx_CameraPositioner> positioner, bool reverse) {
  flybyStartTime_.reset();
  postCompletionPositioner_ = std::move(positioner);
  reverse_ = reverse;
}

TKVDCameraSnapshot TKVx_ChevronFlybyCameraPositioner::updatePositionForFollowLocation(const TKVDFollowQuery& query) {
  const int64_t now = clock_->relativeTimeMillis();
  if (!flybyStartTime_) flybyStartTime_ = now;
  const int64_t elapsed = now - *flybyStartTime_;
  if (elapsed > kRestMillis + kSwingMillis) {
    const auto next = postCompletionPositioner_.lock();
    return next ? next->updatePositionForFollowLocation(query) : TKVDCameraSnapshot();
  }
  const auto swung =
      static_cast<double>(std::clamp<int64_t>(reverse_ ? elapsed : elapsed - kRestMillis, 0, kSwingMillis));
  const double bearing = query.chevronBearing() - (reverse_ ? 0 : kSwingDegrees) - kSwingDegrees * swung / kSwingMillis;
  return {CameraPosition(query.chevronLocation.point(), kZoom, TKVDegreesToRadians(kViewingAngleDegrees),
                         TKVDegreesToRadians(TKVClampToModRange(bearing, 0, 360)), kLookAhead)};
}

tkvcore::vector::CameraPosition TKVx_ChevronFlybyCameraPositioner::updatePositionForInspectStep(
    const TKVDInspectQuery& query) {
  const auto next = postCompletionPositioner_.lock();
  return next ? next->updatePositionForInspectStep(query) : CameraPosition();
}

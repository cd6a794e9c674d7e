#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "map_framework/services/timing_clock.h"
#include "navigation/map/camera/positioners/positioner.h"

/// Rests in front of the chevron, swings round behind it and hands over to another positioner. In reverse it swings to
/// the front and then rests.
class TKVx_ChevronFlybyCameraPositioner final : public TKVx_CameraPositioner {
 public:
  explicit TKVx_ChevronFlybyCameraPositioner(std::shared_ptr<TKVTimingClock> clock) : clock_(std::move(clock)) {}

  /// Its time runs from the next query.
  void startFlybyWithPostCompletionPositioner(std::weak_ptr<TKVx_CameraPositioner> positioner, bool reverse);

  TKVDCameraSnapshot updatePositionForFollowLocation(const TKVDFollowQuery& query) override;
  CameraPosition updatePositionForInspectStep(const TKVDInspectQuery& query) override;
  bool wantsCameraSmoothingAndZoomTransitions() const override { return false; }

 private:
  const std::shared_ptr<TKVTimingClock> clock_;
  std::optional<int64_t> flybyStartTime_;
  std::weak_ptr<TKVx_CameraPositioner> postCompletionPositioner_;
  bool reverse_ = false;
};

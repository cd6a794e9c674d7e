#include "navigation/telemetry/session/camera/camera_logger.h"

#include "navigation/telemetry/session/events/event_logger.h"

void TKVNCameraLogger::updateLegacyCameraSnapshot(const TKVDCameraSnapshot& snapshot, bool satellite) {
  const bool isNewMoment = snapshot.moment != snapshot_.moment;
  if (!isNewMoment && snapshot.camera_position == snapshot_.camera_position) return;
  // The legacy camera takes over from the shared one whenever it moves.
  isLegacyCameraActive_ = true;
  isSharedCameraActive_ = false;
  if (isNewMoment && eventLogger_ && enabled_)
    eventLogger_->logCameraFramingChangedEvent(snapshot, /*isSharedCamera=*/false, satellite);
  snapshot_ = snapshot;
}

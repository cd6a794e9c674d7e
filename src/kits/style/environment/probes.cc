#include "kits/style/environment/probes.h"

namespace {

bool gVoiceOverOverrideActive = false;
std::weak_ptr<const XEJCarPlayConnectionReporter> gCarPlayConnectionReporter;

}  // namespace

bool TKVx_IsVoiceOverOverrideActive() { return gVoiceOverOverrideActive; }

void TKVx_SetVoiceOverOverrideActive(bool active) { gVoiceOverOverrideActive = active; }

bool TKVx_IsVoiceOverRunning() { return gVoiceOverOverrideActive; }

void TKVx_XEJSetCarPlayConnectionReporter(std::weak_ptr<const XEJCarPlayConnectionReporter> reporter) {
  gCarPlayConnectionReporter = std::move(reporter);
}

bool TKVx_XEJIsCarPlayConnected() {
  const auto reporter = gCarPlayConnectionReporter.lock();
  return reporter && reporter->isCarPlayConnected();
}

bool TKVx_XEJIsCarPlaySceneActive() {
  const auto reporter = gCarPlayConnectionReporter.lock();
  return reporter && reporter->isCarPlaySceneActive();
}

#pragma once

#include <memory>

// The host sets these during start-up.

bool TKVx_IsVoiceOverOverrideActive();
void TKVx_SetVoiceOverOverrideActive(bool active);
/// True only while the override is set, whatever the system's screen reader is doing.
bool TKVx_IsVoiceOverRunning();

/// Tells the kit about the car's display.
class XEJCarPlayConnectionReporter {
 public:
  virtual ~XEJCarPlayConnectionReporter() = default;
  virtual bool isCarPlayConnected() const = 0;
  virtual bool isCarPlaySceneActive() const = 0;
};

void TKVx_XEJSetCarPlayConnectionReporter(std::weak_ptr<const XEJCarPlayConnectionReporter> reporter);
/// Both are false without a reporter.
bool TKVx_XEJIsCarPlayConnected();
bool TKVx_XEJIsCarPlaySceneActive();

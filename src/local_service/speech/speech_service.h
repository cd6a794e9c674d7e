#pragma once

#include "local_service/local_service.h"
#include "local_service/speech/voice.h"

namespace local_service {

/// Has `service` deliver voice bundles, and stands in for the speech server; other HTTP requests go on as before. Call
/// it once, on the main thread, before the navigation services are made.
///
/// Every clip has its words as its title, so a host that only wants the texts installs `Voice::kSilent` and an
/// `AudioSink` that reads `AudioClip::title()`.
void InstallSpeech(LocalService& service, Voice voice);

}  // namespace local_service

#pragma once

#include "local_service/speech/voice.h"
#include "map_framework/messages/resources.pb.h"

namespace local_service {

/// Serves the voice bundles, and no other file. A bundle is recorded only when the client does not have it already.
TKVx_PRWResourceResponseProto AnswerVoiceBundleRequest(const TKVx_PRWResourceRequestProto& request, Voice voice);

}  // namespace local_service

// A track file as recorded by track events, read back into events.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "navigation/location/tracks/track_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKVx_TrackParser::eventsFromString(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

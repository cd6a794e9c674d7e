#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace audio_format {

/// Speech and chimes come as WAV or MP3. Before a clip from a server or a bundle reaches the sound library, its
/// structure is checked here, so that no chunk or frame it names lies beyond its end.
///
/// A WAV clip is rebuilt from its format, its title and its samples, so that the library never reads the rest; an MP3
/// clip is returned as it stands once every frame has been found where the one before it ends. Nothing for any other
/// bytes.
std::optional<std::string> WellFormedClip(std::string_view bytes);

}  // namespace audio_format

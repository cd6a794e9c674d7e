#pragma once

#include <optional>
#include <string>

namespace local_service {

/// How the stand-in server voices the spoken instructions it is asked for.
enum class Voice {
  kSilent,  ///< Silence for as long as the words would take. It costs next to nothing.
  kSpoken,  ///< Synthesised, in English.
};

/// A WAV file of `text`, with the text as its title. Nothing when the synthesiser fails. Thread-safe.
std::optional<std::string> Say(const std::string& text, Voice voice);

}  // namespace local_service

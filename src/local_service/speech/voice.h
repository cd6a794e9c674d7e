#pragma once

#include <optional>
#include <string>

namespace local_service {

enum class Voice {
  kSilent,  ///< Silence for as long as the words would take. It costs next to nothing.
  kSpoken,  ///< Synthesised, in English.
};

/// A WAV file of `text`, with the text as its title. Nothing when the synthesiser fails. Thread-safe.
std::optional<std::string> Say(const std::string& text, Voice voice);

}  // namespace local_service

#include "navigation/telemetry/session/events/hashes.h"

#include <array>

#include <openssl/sha.h>

#include "map_framework/messages/step.pb.h"

uint32_t TKVx_XEJNavSessionHashForString(std::string_view text) {
  if (text.empty()) return 0;
  text = text.substr(0, text.find('\0'));
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest;
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  return uint32_t{digest[0]} | uint32_t{digest[1]} << 8 | uint32_t{digest[2]} << 16 | uint32_t{digest[3]} << 24;
}

uint32_t TKVx_XEJNavSessionHashForStringAndSessionNonce(std::string_view text, uint64_t nonce) {
  if (text.empty()) return 0;
  // The server writes the nonce as a signed number.
  return TKVx_XEJNavSessionHashForString(std::string(text) + std::to_string(static_cast<int64_t>(nonce)));
}

std::string TKVx_XEJNavSessionStepIdForStep(const TKVx_QELVDStep* step) {
  if (!step) return "";
  std::string id = step->spoken_text().text();
  if (step->has_maneuver_type()) id += std::to_string(step->maneuver_type());
  if (step->has_turn_type()) id += std::to_string(step->turn_type());
  if (step->has_heading_type()) id += std::to_string(step->heading_type());
  for (const auto& cue : step->step_cue()) {
    if (cue.has_type()) id += std::to_string(cue.type());
    id += cue.name();
  }
  return id;
}

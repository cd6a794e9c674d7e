#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TKVx_QELVDStep;

// Routes, steps and spoken texts are logged only as these hashes. An empty text gives 0.
uint32_t TKVx_XEJNavSessionHashForString(std::string_view text);
uint32_t TKVx_XEJNavSessionHashForStringAndSessionNonce(std::string_view text, uint64_t nonce);

/// The text by which the server recognises a step; empty for null.
std::string TKVx_XEJNavSessionStepIdForStep(const TKVx_QELVDStep* step);

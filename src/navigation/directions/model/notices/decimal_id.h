#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

/// An id that the server wrote as a decimal number, signed or not; 0 for any other text.
inline uint64_t ParseDecimalID(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

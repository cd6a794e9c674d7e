#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Unpredictable values for identifiers and nonces.
namespace foundation {

std::string RandomBytes(size_t count);
uint64_t RandomUInt64();
/// A version 4 UUID in its 36-character form, in upper case.
std::string RandomUUID();

}  // namespace foundation

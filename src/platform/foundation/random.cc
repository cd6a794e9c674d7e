#include "platform/foundation/random.h"

#include <cstring>

#include <absl/strings/ascii.h>
#include <absl/strings/escaping.h>
#include <openssl/rand.h>

#include "util/check.h"

namespace foundation {

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  const int result = RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count));
  VORBEL_CHECK(result == 1) << "The system has no source of randomness";
  return bytes;
}

uint64_t RandomUInt64() {
  uint64_t number = 0;
  std::memcpy(&number, RandomBytes(sizeof number).data(), sizeof number);
  return number;
}

std::string RandomUUID() {
  std::string bytes = RandomBytes(16);
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);  // Version.
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // Variant.
  std::string text = absl::AsciiStrToUpper(absl::BytesToHexString(bytes));
  for (size_t position : {20, 16, 12, 8}) text.insert(position, "-");
  return text;
}

}  // namespace foundation

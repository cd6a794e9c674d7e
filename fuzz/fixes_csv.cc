// A table of recorded fixes as the example host reads it for --fixes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "examples/drive/failure.h"
#include "examples/drive/recording.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
  static const fs::path file = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                               ("vorbel_fuzz_fixes_" + std::to_string(getpid()) + ".csv");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(Scratch(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  try {
    drive::ReadFixes(Scratch());
  } catch (const drive::Failure&) {
    // What the program reports as bad input.
  }
  return 0;
}

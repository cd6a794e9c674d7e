// A downloaded voice bundle: a zip archive extracted beside itself, whose "messages.plist" lists the clips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/foundation/files.h"
#include "platform/foundation/property_list.h"
#include "platform/zip/zip.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
  // In memory where possible: every write is flushed to the disk.
  static const fs::path folder = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                 ("vorbel_fuzz_bundle_" + std::to_string(getpid()));
  return folder;
}

// Nothing that an archive names may land outside the folder it is extracted into.
void CheckStaysWithin(const fs::path& folder) {
  const fs::path root = fs::weakly_canonical(folder);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path real = fs::weakly_canonical(entry.path());
    if (std::string_view(real.native()).substr(0, root.native().size()) != root.native()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path bundle = Scratch() / "voice" / "bundle.zip";
  const fs::path folder = bundle.parent_path();
  fs::remove_all(Scratch());
  fs::create_directories(folder);
  foundation::WriteFileAtomically(bundle, std::string(reinterpret_cast<const char*>(data), size));
  foundation::ParsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (zip::Extract(bundle, folder)) {
    foundation::ParsePropertyList(foundation::ReadFile(folder / "messages.plist").value_or(""));
  }
  CheckStaysWithin(Scratch());
  fs::remove_all(Scratch());
  return 0;
}

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace local_service {

/// Looks through an extract for what the extract reader cannot take safely: in XML, malformed XML, a coordinate beyond
/// any on the earth, a tag longer than any the reader takes, or a document larger than it takes in one piece; in the
/// binary format, a block without its kind, numbers that overflow as they are added up or scaled, a string with a zero
/// byte, or a block that cannot be unpacked. Nothing when none is found; what is wrong otherwise. Malformed structure
/// of the binary format that the reader refuses by itself is left to it. `neededBytes` is set to how much of the file
/// the reader needs: all of it, but for what follows the end of an XML document.
std::optional<std::string> FindUnsafeContent(const std::filesystem::path& path, uint64_t& neededBytes);

}  // namespace local_service

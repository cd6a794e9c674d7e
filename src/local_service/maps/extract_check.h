#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace local_service {

/// Looks through an extract for what the extract reader cannot take safely: a coordinate beyond any on the earth in
/// XML, or in the binary format a block without its kind, numbers that overflow as they are added up or scaled, a
/// string with a zero byte, or a block that cannot be unpacked. Nothing when none is found; what is wrong otherwise.
/// Malformed structure that the reader refuses by itself is left to it.
std::optional<std::string> FindUnsafeContent(const std::filesystem::path& path);

}  // namespace local_service

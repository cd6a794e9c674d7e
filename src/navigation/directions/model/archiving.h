#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/foundation/archive.h"

namespace foundation {

/// Lets a message be archived through a pointer.
template <internal::Message T>
void ArchiveFields(Archive& archive, T& message) {
  archive.required("message", message);
}

}  // namespace foundation

/// Archives a list of pointers, and rejects an archive in which one is null.
template <typename List>
void ArchiveObjects(foundation::Archive& archive, std::string_view key, List& list) {
  archive(key, list);
  if (archive.isDecoding() && std::ranges::count(list, nullptr) > 0) archive.fail("a gap in " + std::string(key));
}

/// Names the model's classes, with the names that older archives know them by. Call it before reading an archive.
void TKVDRegisterArchiveClasses();

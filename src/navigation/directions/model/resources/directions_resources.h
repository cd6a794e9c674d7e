#pragma once

#include <cstdint>
#include <string>

#include "map_framework/resources/resources.h"

/// The IDs of the directions texts: the key "DoneAction" is `directions_strings::kDoneAction`.
namespace directions_strings {

inline constexpr uint32_t kTableOffset = 2'000'000;
inline constexpr uint32_t kAccessibilityTableOffset = 2'020'000;

enum ID : uint32_t {
#define VORBEL_STRING_KEY(key) k##key,
  kBeforeTable = kTableOffset - 1,
#include "navigation/directions/model/resources/directions_keys.inc"
  kBeforeAccessibilityTable = kAccessibilityTableOffset - 1,
#include "navigation/directions/model/resources/directions_accessibility_keys.inc"
#undef VORBEL_STRING_KEY
};

}  // namespace directions_strings

/// The texts and pictures of the directions layer. One instance serves the process, on any thread.
class TKVDResources : public TKVResources {
 public:
  /// Takes the directions bundle inside `bundle` if there is one, else the library's own.
  explicit TKVDResources(const foundation::Bundle& bundle);

  /// Makes the shared instance. Later calls do nothing.
  static void initializeRelativeToBundle(const foundation::Bundle& bundle);
  /// Null until it has been made.
  static const TKVDResources* sharedResources();
  /// The shared instance; until there is one, resources from the library's own bundle that do not take its place.
  static const TKVDResources& shared();
};

inline std::string TKVDLocalizedString(directions_strings::ID id) { return TKVDResources::shared().stringForID(id); }

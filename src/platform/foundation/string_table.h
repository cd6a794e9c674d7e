#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/locale.h"

namespace foundation {

/// The texts of one table in one language. `Bundle` describes the file format.
class StringTable {
 public:
  /// Adds the entries of one file. Returns false when it is malformed or an entry has no "other" form.
  bool add(std::string_view json);

  /// The form for `category`, or the "other" form when the entry has no such form.
  std::optional<std::string> find(std::string_view key, PluralCategory category = PluralCategory::kOther) const;

 private:
  std::map<std::string, std::map<PluralCategory, std::string>, std::less<>> forms_;
};

}  // namespace foundation

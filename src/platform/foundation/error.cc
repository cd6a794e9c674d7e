#include "platform/foundation/error.h"

#include <absl/strings/str_cat.h>
#include <absl/strings/str_join.h>

namespace foundation {

std::string Error::localizedDescription() const {
  const auto text = userInfo.find(kLocalizedDescriptionKey);
  return text != userInfo.end() ? text->second : absl::StrCat(domain, " error ", code);
}

std::string Error::description() const {
  std::string text = absl::StrCat(domain, " error ", code);
  if (!userInfo.empty()) absl::StrAppend(&text, " {", absl::StrJoin(userInfo, ", ", absl::PairFormatter(": ")), "}");
  return text;
}

}  // namespace foundation

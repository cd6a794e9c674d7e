#include "platform/foundation/string_table.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace foundation {

bool StringTable::add(std::string_view json) {
  const auto entries = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (!entries.is_object()) return false;
  for (const auto& [key, entry] : entries.items()) {
    const nlohmann::json written = entry.is_object() ? entry : nlohmann::json{{"other", entry}};
    std::map<PluralCategory, std::string> forms;
    for (const auto& [name, text] : written.items()) {
      const auto* known = std::find(std::begin(kPluralCategoryNames), std::end(kPluralCategoryNames), name);
      if (known == std::end(kPluralCategoryNames) || !text.is_string()) return false;
      forms[static_cast<PluralCategory>(known - kPluralCategoryNames)] = text.get<std::string>();
    }
    if (!forms.contains(PluralCategory::kOther)) return false;
    forms_[key] = std::move(forms);
  }
  return true;
}

std::optional<std::string> StringTable::find(std::string_view key, PluralCategory category) const {
  const auto entry = forms_.find(key);
  if (entry == forms_.end()) return std::nullopt;
  return entry->second.at(entry->second.contains(category) ? category : PluralCategory::kOther);
}

}  // namespace foundation

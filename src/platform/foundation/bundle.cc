#include "platform/foundation/bundle.h"

#include <map>
#include <mutex>

#include "platform/foundation/locale.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/string_table.h"
#include "util/check.h"
#include "util/embedded_resources.h"

namespace foundation {
namespace {

constexpr char kFallbackLanguage[] = "en";

/// The table at `path` (without extension), parsed on first use and kept for good.
const StringTable& TableAt(const std::string& path) {
  static std::mutex mutex;
  static auto* const tables = new std::map<std::string, StringTable>;
  std::lock_guard lock(mutex);
  const auto [entry, isNew] = tables->try_emplace(path);
  if (!isNew) return entry->second;
  for (const char* suffix : {".json", "/"}) {
    for (const util::Resource& file : util::ResourcesWithPrefix(path + suffix)) {
      const bool parsed = entry->second.add(file.bytes);
      VORBEL_CHECK(parsed) << "Malformed string table " << file.path;
    }
  }
  return entry->second;
}

}  // namespace

Bundle::Bundle(std::string_view name) {
  constexpr std::string_view kSuffix = ".bundle";
  if (name.ends_with(kSuffix)) name.remove_suffix(kSuffix.size());
  name_ = name;
}

std::optional<Bundle> Bundle::named(std::string_view name) {
  Bundle bundle(name);
  if (util::ResourcesWithPrefix(bundle.name_ + "/").empty()) return std::nullopt;
  return bundle;
}

std::optional<std::string_view> Bundle::resource(std::string_view path) const {
  return util::FindResource(name_ + "/" + std::string(path));
}

std::optional<std::string_view> Bundle::resource(std::string_view name, std::string_view extension) const {
  return extension.empty() ? resource(name) : resource(std::string(name) + "." + std::string(extension));
}

std::optional<std::string> Bundle::infoDictionaryValue(std::string_view key) const {
  const auto bytes = resource("Info.plist");
  const std::optional<Value> info = bytes ? ParsePropertyList(*bytes) : std::nullopt;
  const Value* entry = info ? info->find(key) : nullptr;
  const std::string* text = entry ? entry->as<std::string>() : nullptr;
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::vector<std::string> Bundle::localizations() const {
  const std::string folder = name_ + "/strings/";
  std::vector<std::string> languages;
  for (const util::Resource& file : util::ResourcesWithPrefix(folder)) {
    const std::string_view rest = file.path.substr(folder.size());
    const std::string_view language = rest.substr(0, rest.find('/'));
    if (languages.empty() || languages.back() != language) languages.emplace_back(language);
  }
  return languages;
}

std::string Bundle::preferredLocalization() const {
  const std::vector<std::string> languages = localizations();
  if (languages.size() == 1) return languages.front();
  return BestMatchingLanguage(languages, Locale::preferredLanguages()).value_or(kFallbackLanguage);
}

std::optional<std::string> Bundle::find(std::string_view key, std::string_view table,
                                        std::optional<double> quantity) const {
  for (const std::string& language : {preferredLocalization(), std::string(kFallbackLanguage)}) {
    const auto category = quantity ? Locale(language).pluralCategory(*quantity) : PluralCategory::kOther;
    if (auto text = TableAt(name_ + "/strings/" + language + "/" + std::string(table)).find(key, category)) return text;
  }
  return std::nullopt;
}

std::optional<std::string> Bundle::findString(std::string_view key, std::string_view table) const {
  return find(key, table, std::nullopt);
}

std::optional<std::string> Bundle::findPluralFormat(std::string_view key, std::string_view table,
                                                    double quantity) const {
  return find(key, table, quantity);
}

std::string Bundle::localizedString(std::string_view key, std::string_view table, std::string_view fallback) const {
  return findString(key, table).value_or(std::string(fallback.empty() ? key : fallback));
}

}  // namespace foundation

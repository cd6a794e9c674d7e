#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

/// A folder of embedded resources, resources/<name>/. A cheap value; thread-safe.
///
/// Its texts are JSON objects in strings/<language>/<table>.json, and in any file of strings/<language>/<table>/, so
/// that a large table can be split by topic. A key maps to a text, or to plural forms:
///
///     {"Done": "Done", "Minutes": {"one": "%d minute", "other": "%d minutes"}}
///
/// A lookup tries the bundle's language that best suits the user, then English.
class Bundle {
 public:
  /// A bundle that need not exist; one that does not finds nothing. A ".bundle" suffix is ignored.
  explicit Bundle(std::string_view name);
  /// The bundle, when it holds any file.
  static std::optional<Bundle> named(std::string_view name);

  const std::string& name() const { return name_; }

  /// The bytes of the file at `path` within the bundle. They live as long as the process.
  std::optional<std::string_view> resource(std::string_view path) const;
  std::optional<std::string_view> resource(std::string_view name, std::string_view extension) const;

  /// The text under `key` in the bundle's Info.plist, such as its version; none when either is missing.
  std::optional<std::string> infoDictionaryValue(std::string_view key) const;

  /// The languages the bundle has texts in, and the one of them that is used.
  std::vector<std::string> localizations() const;
  std::string preferredLocalization() const;

  /// The text of `key`; of plural forms, the "other" one.
  std::optional<std::string> findString(std::string_view key, std::string_view table) const;
  /// The form of `key` that suits `quantity`, not yet filled in.
  std::optional<std::string> findPluralFormat(std::string_view key, std::string_view table, double quantity) const;
  /// The text of `key`, else `fallback` when that is not empty, else the key itself.
  std::string localizedString(std::string_view key, std::string_view table, std::string_view fallback = {}) const;

  bool operator==(const Bundle&) const = default;

 private:
  std::optional<std::string> find(std::string_view key, std::string_view table, std::optional<double> quantity) const;

  std::string name_;
};

}  // namespace foundation

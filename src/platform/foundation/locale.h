#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Posted on the default centre when the host changes the locale or the preferred languages.
inline constexpr char NSCurrentLocaleDidChangeNotification[] = "NSCurrentLocaleDidChangeNotification";

namespace foundation {

/// The units a locale measures in. `kUK` is metric but for miles on the road.
enum class MeasurementSystem { kMetric, kUS, kUK };
/// The grammatical forms a language gives a count, named as `kPluralCategoryNames` spells them in string tables.
enum class PluralCategory { kZero, kOne, kTwo, kFew, kMany, kOther };
inline constexpr const char* kPluralCategoryNames[] = {"zero", "one", "two", "few", "many", "other"};

/// A language with regional conventions, named like "en_US", "pt-BR" or "zh_Hant_TW@calendar=roc".
class Locale {
 public:
  explicit Locale(std::string_view identifier) : identifier_(identifier) {}

  /// The user's locale: that of the environment ("en_US" when it has none) until the host sets one.
  static Locale current();
  /// Also makes its language the only preferred one.
  static void setCurrent(const Locale& locale);

  /// The user's languages as tags such as "en-GB", best first.
  static std::vector<std::string> preferredLanguages();
  static void setPreferredLanguages(std::vector<std::string> languages);

  const std::string& identifier() const { return identifier_; }
  std::string languageTag() const;
  // Each is empty when the identifier has no such component.
  std::string languageCode() const;
  std::string countryCode() const;

  MeasurementSystem measurementSystem() const;
  bool isRightToLeft() const;
  PluralCategory pluralCategory(double quantity) const;

  bool operator==(const Locale&) const = default;

 private:
  std::string identifier_;
};

/// The entry of `available` that best suits `preferences` (best first), if any does.
std::optional<std::string> BestMatchingLanguage(const std::vector<std::string>& available,
                                                const std::vector<std::string>& preferences);

}  // namespace foundation

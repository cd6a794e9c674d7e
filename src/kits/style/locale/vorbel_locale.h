#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/locale.h"

/// The device's languages and region, as the codes that the servers and the legal documents expect.
class TKVx_OBRLocale {
 public:
  /// From a device language tag to the code the servers use for it, where the two differ.
  using LanguageMapping = std::map<std::string, std::string, std::less<>>;

  /// The shared instance. Its codes are those of its first use.
  static TKVx_OBRLocale& vorbelLocale();

  /// The platform's locale, unless another has been set.
  static foundation::Locale currentLocale();
  static void setCurrentLocale(std::optional<foundation::Locale> locale);
  static std::string currentLocaleCountryCode() { return currentLocale().countryCode(); }

  /// The device languages that the servers know by another code.
  static LanguageMapping defaultDeviceToVorbelMapping();
  static const std::vector<std::string>& legalDocsLanguages();
  /// The best of those for the preferred languages; English when none suits.
  static std::string legalDocsLanguageForPreferences(const std::vector<std::string>& preferences);

  /// Country codes are in lower case, with "uk" for Great Britain and "us" where there is no region.
  static std::string countryCodeForLanguage(std::string_view language);
  static std::string countryCodeForRegion(std::string_view region);
  static std::string countryCodeForLocale(std::string_view localeIdentifier);

  explicit TKVx_OBRLocale(LanguageMapping languageMappings = defaultDeviceToVorbelMapping());

  /// Such as "zh-TW".
  const std::string& language() const { return language_; }
  void setLanguage(std::string language) { language_ = std::move(language); }
  /// Such as "fr_CA".
  const std::string& locale() const { return locale_; }
  void setLocale(std::string locale) { locale_ = std::move(locale); }
  const std::string& countryCode() const { return countryCode_; }
  void setCountryCode(std::string countryCode) { countryCode_ = std::move(countryCode); }

  /// Takes all three from the device's present settings.
  void recalculateLocale();
  std::string currentVorbelLanguage() const;
  std::string currentVorbelLocale() const;
  std::string currentVorbelCountryCode() const { return countryCodeForLocale(currentVorbelLocale()); }

  std::string vorbelLanguageWithDeviceLanguages(const std::vector<std::string>& deviceLanguages) const;
  /// The server's language joined to the device's region.
  static std::string vorbelLocaleWithVorbelLanguage(std::string_view language, std::string_view deviceLocale);

 private:
  LanguageMapping deviceLanguageToVorbelLanguage_;
  std::string language_;
  std::string locale_;
  std::string countryCode_;
};

/// The query parameters "gl" (country) and "hl" (language).
std::map<std::string, std::string> TKVx_XEJVorbelLocaleParameters(const TKVx_OBRLocale& locale);
/// The URL with those two set, replacing any it had.
std::string TKVx_XEJURLStringByAppendingLocaleParameters(std::string_view url, const TKVx_OBRLocale& locale);

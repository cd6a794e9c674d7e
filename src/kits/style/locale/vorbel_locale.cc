#include "kits/style/locale/vorbel_locale.h"

#include <mutex>

#include <absl/strings/ascii.h>

#include "map_framework/services/url_helpers.h"

using foundation::Locale;

namespace {

constexpr char kDefaultLanguage[] = "en";
constexpr char kDefaultCountry[] = "us";
constexpr size_t kLanguageCodeLength = 2;

std::mutex gLocaleMutex;
std::optional<Locale> gLocaleOverride;

}  // namespace

TKVx_OBRLocale& TKVx_OBRLocale::vorbelLocale() {
  static auto* const instance = new TKVx_OBRLocale();
  return *instance;
}

Locale TKVx_OBRLocale::currentLocale() {
  const std::lock_guard lock(gLocaleMutex);
  return gLocaleOverride ? *gLocaleOverride : Locale::current();
}

void TKVx_OBRLocale::setCurrentLocale(std::optional<Locale> locale) {
  const std::lock_guard lock(gLocaleMutex);
  gLocaleOverride = std::move(locale);
}

TKVx_OBRLocale::LanguageMapping TKVx_OBRLocale::defaultDeviceToVorbelMapping() {
  return {{"zh-Hant", "zh-TW"}, {"zh-Hans", "zh-CN"}, {"nb", "no"}, {"he", "iw"}};
}

const std::vector<std::string>& TKVx_OBRLocale::legalDocsLanguages() {
  static const auto* const languages = new std::vector<std::string>{
      "en", "ar", "zh-CN", "zh-TW", "nl",     "en-GB", "fr", "de",    "it",   "ja", "ko",  "pl", "pt-BR",
      "ru", "es", "th",    "tr",    "es-419", "bg",    "ca", "hr",    "cs",   "da", "fil", "fi", "el",
      "iw", "hi", "hu",    "id",    "lv",     "lt",    "no", "pt-PT", "ro",   "sr", "sk",  "sl", "sv",
      "uk", "vi", "fa",    "af",    "bn",     "et",    "is", "ms",    "mr",   "sw", "ta",  "am", "gu",
      "kn", "ml", "te",    "ur",    "eu",     "gl",    "zu", "zh-HK", "fr-CA"};
  return *languages;
}

std::string TKVx_OBRLocale::legalDocsLanguageForPreferences(const std::vector<std::string>& preferences) {
  return foundation::BestMatchingLanguage(legalDocsLanguages(), preferences).value_or(kDefaultLanguage);
}

std::string TKVx_OBRLocale::countryCodeForLanguage(std::string_view /*language*/) { return kDefaultCountry; }

std::string TKVx_OBRLocale::countryCodeForRegion(std::string_view region) {
  if (region.empty()) return kDefaultCountry;
  const std::string code = absl::AsciiStrToLower(std::string(region));
  return code == "gb" ? "uk" : code;
}

// The platform's parser finds the region however it is spelt ("en-GB", "pt_br", "en_USA" for "US", "zh_Hant_TW")
// and passes over a variant such as "en_POSIX": a device is never reported as in another country, or in "posix".
std::string TKVx_OBRLocale::countryCodeForLocale(std::string_view localeIdentifier) {
  return countryCodeForRegion(Locale(localeIdentifier).countryCode());
}

TKVx_OBRLocale::TKVx_OBRLocale(LanguageMapping languageMappings)
    : deviceLanguageToVorbelLanguage_(std::move(languageMappings)) {
  recalculateLocale();
}

void TKVx_OBRLocale::recalculateLocale() {
  language_ = currentVorbelLanguage();
  locale_ = currentVorbelLocale();
  countryCode_ = currentVorbelCountryCode();
}

std::string TKVx_OBRLocale::currentVorbelLanguage() const {
  return vorbelLanguageWithDeviceLanguages(Locale::preferredLanguages());
}

std::string TKVx_OBRLocale::currentVorbelLocale() const {
  return vorbelLocaleWithVorbelLanguage(currentVorbelLanguage(), currentLocale().identifier());
}

std::string TKVx_OBRLocale::vorbelLanguageWithDeviceLanguages(const std::vector<std::string>& deviceLanguages) const {
  const std::string language = deviceLanguages.empty() ? kDefaultLanguage : deviceLanguages.front();
  if (language == "zh-Hant" && currentLocaleCountryCode() == "HK") return "zh-HK";
  if (language == "pt") return currentLocaleCountryCode() == "PT" ? "pt-PT" : "pt-BR";
  const auto mapped = deviceLanguageToVorbelLanguage_.find(language);
  return mapped != deviceLanguageToVorbelLanguage_.end() ? mapped->second : language;
}

std::string TKVx_OBRLocale::vorbelLocaleWithVorbelLanguage(std::string_view language, std::string_view deviceLocale) {
  if (language.size() < kLanguageCodeLength) return std::string(deviceLocale);
  const std::string region = Locale(deviceLocale).countryCode();
  if (region.empty()) return std::string(deviceLocale.substr(0, deviceLocale.find_first_of("_@")));
  return std::string(language.substr(0, kLanguageCodeLength)) + "_" + region;
}

std::map<std::string, std::string> TKVx_XEJVorbelLocaleParameters(const TKVx_OBRLocale& locale) {
  return {{"gl", locale.countryCode()}, {"hl", locale.language()}};
}

std::string TKVx_XEJURLStringByAppendingLocaleParameters(std::string_view url, const TKVx_OBRLocale& locale) {
  return TKVURLStringByUpdatingQueryItems(url, TKVx_XEJVorbelLocaleParameters(locale));
}

#include "platform/foundation/locale.h"

#include <memory>
#include <mutex>

#include <unicode/localematcher.h>
#include <unicode/plurrule.h>
#include <unicode/ulocdata.h>

#include "platform/foundation/icu_support.h"
#include "platform/foundation/notification_center.h"

namespace foundation {
namespace {

using internal::FromICU;
using internal::ToICU;

Locale EnvironmentLocale() {
  const icu::Locale& locale = icu::Locale::getDefault();
  const bool isUnset =
      std::string_view(locale.getLanguage()).size() < 2 || std::string_view(locale.getVariant()) == "POSIX";
  return Locale(isUnset ? "en_US" : locale.getName());
}

struct UserSettings {
  std::mutex mutex;
  Locale locale = EnvironmentLocale();
  std::vector<std::string> languages = {locale.languageTag()};
};

UserSettings& Settings() {
  static auto* const settings = new UserSettings;
  return *settings;
}

}  // namespace

Locale Locale::current() {
  std::lock_guard lock(Settings().mutex);
  return Settings().locale;
}

void Locale::setCurrent(const Locale& locale) {
  {
    std::lock_guard lock(Settings().mutex);
    Settings().locale = locale;
  }
  setPreferredLanguages({locale.languageTag()});
}

std::vector<std::string> Locale::preferredLanguages() {
  std::lock_guard lock(Settings().mutex);
  return Settings().languages;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
  {
    std::lock_guard lock(Settings().mutex);
    Settings().languages = std::move(languages);
  }
  NotificationCenter::defaultCenter().post(NSCurrentLocaleDidChangeNotification);
}

std::string Locale::languageTag() const {
  UErrorCode status = U_ZERO_ERROR;
  return icu::Locale(ToICU(*this).getBaseName()).toLanguageTag<std::string>(status);
}

std::string Locale::languageCode() const { return ToICU(*this).getLanguage(); }
std::string Locale::countryCode() const { return ToICU(*this).getCountry(); }
bool Locale::isRightToLeft() const { return ToICU(*this).isRightToLeft(); }

MeasurementSystem Locale::measurementSystem() const {
  UErrorCode status = U_ZERO_ERROR;
  const UMeasurementSystem system = ulocdata_getMeasurementSystem(ToICU(*this).getName(), &status);
  if (system == UMS_US) return MeasurementSystem::kUS;
  return system == UMS_UK ? MeasurementSystem::kUK : MeasurementSystem::kMetric;
}

PluralCategory Locale::pluralCategory(double quantity) const {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(ToICU(*this), status));
  const std::string keyword = rules ? FromICU(rules->select(quantity)) : "";
  for (size_t index = 0; index < std::size(kPluralCategoryNames); ++index) {
    if (keyword == kPluralCategoryNames[index]) return static_cast<PluralCategory>(index);
  }
  return PluralCategory::kOther;
}

std::optional<std::string> BestMatchingLanguage(const std::vector<std::string>& available,
                                                const std::vector<std::string>& preferences) {
  const auto toICU = [](const std::string& tag) { return icu::Locale(tag.c_str()); };
  UErrorCode status = U_ZERO_ERROR;
  const icu::LocaleMatcher matcher = icu::LocaleMatcher::Builder()
                                         .setSupportedLocalesViaConverter(available.begin(), available.end(), toICU)
                                         .setNoDefaultLocale()
                                         .build(status);
  for (const std::string& preference : preferences) {
    const int index = matcher.getBestMatchResult(toICU(preference), status).getSupportedIndex();
    if (U_SUCCESS(status) && index >= 0) return available[index];
  }
  return std::nullopt;
}

}  // namespace foundation

#include "map_framework/resources/core_resources.h"

namespace {

constexpr size_t kImageCacheSize = 10;

constexpr uint32_t kTimeTableOffset = 1000000;
constexpr TKVResources::SparseKey kTimeKeys[] = {
    {5, "DurationAgoFormat"},      {6, "DaysAgoFormat"},      {7, "HoursAgoFormat"},       {8, "MinutesAgoFormat"},
    {9, "MonthsAgoFormat"},        {10, "WeeksAgoFormat"},    {11, "YearsAgoFormat"},      {16, "DaysNarrowFormat"},
    {17, "HoursAndMinutesFormat"}, {18, "HoursNarrowFormat"}, {19, "MinutesNarrowFormat"},
};

constexpr uint32_t kDurationTableOffset = 1010000;
constexpr std::string_view kDurationKeys[] = {
    "DaysFormat",    "DaysShortFormat",    "HoursFormat",        "HoursShortFormat",
    "MinutesFormat", "MinutesShortFormat", "ComponentSeparator",
};

}  // namespace

const TKVResources& TKVCoreResources() {
  static const TKVResources* const core = [] {
    auto* resources = new TKVResources(foundation::Bundle("CoreResources"), kImageCacheSize);
    resources->registerStringTable(kTimeKeys, kTimeTableOffset, "Time");
    resources->registerStringTable(kDurationKeys, kDurationTableOffset, "Duration");
    return resources;
  }();
  return *core;
}

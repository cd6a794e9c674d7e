#include "maps/prw/snapping/hypotheses/fuzzer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <absl/strings/numbers.h>
#include <absl/strings/str_split.h>
#include <highwayhash/sip_hash.h>

#include "util/check.h"
#include "util/string_view.h"

namespace maps_prw_snapping {

Fuzzer::Fuzzer(int64_t seed, std::string override_text) : seed_(seed), override_text_(std::move(override_text)) {
  for (const absl::string_view piece : absl::StrSplit(override_text_, ',', absl::SkipEmpty())) {
    std::pair<std::string, std::string> name_and_value = absl::StrSplit(piece, '=');
    overrides_.insert(std::move(name_and_value));
  }
}

double Fuzzer::Uniform01(std::string_view name) const {
  const highwayhash::HH_U64 key[2] = {static_cast<highwayhash::HH_U64>(seed_), 1};
  const auto hash = static_cast<double>(highwayhash::SipHash(key, name.data(), name.size()));
  // The largest hashes round up to 2^64.
  return std::min(hash * 0x1p-64, std::nextafter(1.0, 0.0));
}

double Fuzzer::Linear(std::string_view name, double default_value, double spread) const {
  if (const std::optional<double> pinned = FindOverride(name)) return *pinned;
  if (seed_ == 0) return default_value;
  const double u = Uniform01(name);
  return (default_value + spread) * u + (1 - u) * (default_value - spread);
}

double Fuzzer::LogScale(std::string_view name, double default_value, double factor) const {
  if (const std::optional<double> pinned = FindOverride(name)) return *pinned;
  if (seed_ == 0) return default_value;
  const double u = Uniform01(name);
  const double log_factor = std::log(factor);
  return default_value * std::exp(log_factor * u - (1 - u) * log_factor);
}

std::optional<double> Fuzzer::FindOverride(std::string_view name) const {
  const auto found = overrides_.find(util::ToAbsl(name));
  if (found == overrides_.end()) return std::nullopt;
  double value = 0;
  const bool parsed = absl::SimpleAtod(found->second, &value);
  VORBEL_CHECK(parsed) << "Failed to parse tuneable " << found->second << " as double";
  return value;
}

}  // namespace maps_prw_snapping

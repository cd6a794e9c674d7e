#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

namespace maps_prw_snapping {

/// The source of the engine's named tuning constants. A seed moves each one to a stable value near its default, so
/// that a fleet of devices explores the neighbourhood of the defaults; an override pins one by name.
class Fuzzer {
 public:
  Fuzzer() = default;
  /// Seed 0 means no perturbation. `override_text` reads "name=value,name=value"; a name keeps its first value.
  Fuzzer(int64_t seed, std::string override_text);

  /// A value in [0, 1) that depends only on the seed and the name.
  double Uniform01(std::string_view name) const;
  /// Uniform in [default - spread, default + spread].
  double Linear(std::string_view name, double default_value, double spread) const;
  /// Log-uniform in [default / factor, default * factor).
  double LogScale(std::string_view name, double default_value, double factor) const;

  int64_t seed() const { return seed_; }
  const std::string& override_text() const { return override_text_; }

 private:
  /// Stops the program when the override is not a number.
  std::optional<double> FindOverride(std::string_view name) const;

  int64_t seed_ = 0;
  absl::flat_hash_map<std::string, std::string> overrides_;
  std::string override_text_;
};

}  // namespace maps_prw_snapping

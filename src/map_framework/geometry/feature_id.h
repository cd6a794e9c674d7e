#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

/// Names one feature of the map: a road, a place, a floor of a building. The default is the invalid id.
struct TKVFeatureID {
  /// Where the feature is.
  uint64_t cellID = 0;
  /// Which feature it is.
  uint64_t fprint = 0;

  auto operator<=>(const TKVFeatureID&) const = default;

  template <typename Archive>
  void fields(Archive& archive) {
    archive("cellID", cellID);
    archive("fprint", fprint);
  }
};

inline constexpr TKVFeatureID kTKVFeatureIDInvalid;

constexpr TKVFeatureID TKVFeatureIDMake(uint64_t cellID, uint64_t fprint) { return {cellID, fprint}; }
constexpr bool TKVFeatureIDIsValid(TKVFeatureID id) { return id != kTKVFeatureIDInvalid; }
constexpr bool TKVFeatureIDsAreValidAndIdentical(TKVFeatureID a, TKVFeatureID b) {
  return TKVFeatureIDIsValid(a) && a == b;
}
constexpr uint64_t TKVFeatureIDHashWithCellID(TKVFeatureID id) { return id.cellID * 31 + id.fprint; }

/// "0x47e66e2964e34e2d:0x8ddca9ee380ef7e0"; empty for the invalid id.
std::string TKVFeatureIDToString(TKVFeatureID id);

/// Reads the form above; anything else gives the invalid id.
TKVFeatureID TKVFeatureIDMakeFromString(std::string_view text);

/// One floor of a building.
struct TKVIndoorLevelRef {
  TKVFeatureID levelID;
  /// 0 is the ground floor.
  float levelNumber = 0;

  bool operator==(const TKVIndoorLevelRef&) const = default;

  template <typename Archive>
  void fields(Archive& archive) {
    archive("levelID", levelID);
    archive("levelNumber", levelNumber);
  }
};

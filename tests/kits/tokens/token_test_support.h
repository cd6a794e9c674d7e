// What the colour-token tests share: the appearances they resolve tokens in, and checks of a token's value.
#pragma once

#include <cstdint>
#include <span>

#include <gtest/gtest.h>

#include "kits/tokens/color_tokens.h"

namespace token_test {

using Token = UIColor (*)();

inline constexpr UITraitCollection kLight = UITraitCollection::light();
inline constexpr UITraitCollection kDark = UITraitCollection::dark();

inline UITraitCollection HighContrast(UITraitCollection traits) {
  traits.accessibilityContrast = UIAccessibilityContrast::kHigh;
  return traits;
}

inline UITraitCollection Elevated(UITraitCollection traits) {
  traits.userInterfaceLevel = UIUserInterfaceLevel::kElevated;
  return traits;
}

inline uint32_t Argb(Token token, const UITraitCollection& traits = {}) { return token().components(traits).argb(); }

/// A token whose value does not depend on the appearance.
struct Fixed {
  Token token;
  uint32_t argb;
};

/// Each token ends in its value in the light and in the dark appearance alike.
inline void ExpectSameInLightAndDark(std::span<const Fixed> tokens) {
  for (const auto& [token, argb] : tokens) {
    EXPECT_EQ(Argb(token, kLight), argb) << token();
    EXPECT_EQ(Argb(token, kDark), argb) << token();
  }
}

}  // namespace token_test

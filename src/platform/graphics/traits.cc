#include "platform/graphics/traits.h"

#include <mutex>

namespace {

constexpr CGFloat kDefaultScreenScale = 2;

std::mutex gSystemMutex;
UITraitCollection gSystemTraits;
thread_local UITraitCollection gThreadOverrides;

template <typename Trait>
void Override(Trait& trait, Trait value) {
  if (value != Trait::kUnspecified) trait = value;
}

}  // namespace

UITraitCollection UITraitCollection::system() {
  const std::lock_guard lock(gSystemMutex);
  return gSystemTraits;
}

void UITraitCollection::setSystem(const UITraitCollection& traits) {
  const std::lock_guard lock(gSystemMutex);
  gSystemTraits = traits;
}

UITraitCollection UITraitCollection::current() { return system().overriddenBy(gThreadOverrides); }

UITraitCollection UITraitCollection::overriddenBy(const UITraitCollection& overrides) const {
  UITraitCollection result = *this;
  Override(result.userInterfaceStyle, overrides.userInterfaceStyle);
  Override(result.userInterfaceLevel, overrides.userInterfaceLevel);
  Override(result.accessibilityContrast, overrides.accessibilityContrast);
  Override(result.legibilityWeight, overrides.legibilityWeight);
  Override(result.layoutDirection, overrides.layoutDirection);
  Override(result.horizontalSizeClass, overrides.horizontalSizeClass);
  Override(result.verticalSizeClass, overrides.verticalSizeClass);
  Override(result.userInterfaceIdiom, overrides.userInterfaceIdiom);
  Override(result.preferredContentSizeCategory, overrides.preferredContentSizeCategory);
  if (overrides.displayScale > 0) result.displayScale = overrides.displayScale;
  return result;
}

bool UITraitCollection::hasDifferentColorAppearance(const UITraitCollection& other) const {
  return isDark() != other.isDark() || isElevated() != other.isElevated() || isHighContrast() != other.isHighContrast();
}

ScopedTraitCollection::ScopedTraitCollection(const UITraitCollection& overrides) : previous_(gThreadOverrides) {
  gThreadOverrides = previous_.overriddenBy(overrides);
}

ScopedTraitCollection::~ScopedTraitCollection() { gThreadOverrides = previous_; }

CGFloat MainScreenScale() {
  const CGFloat scale = UITraitCollection::system().displayScale;
  return scale > 0 ? scale : kDefaultScreenScale;
}

#include "platform/graphics/font.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/graphics/internal/typefaces.h"

namespace {

using graphics_internal::MetricsOf;

struct WeightName {
  std::string_view name;
  UIFontWeight weight;
};

/// Searched in order, so a name stands before any that it contains.
constexpr WeightName kWeightNames[] = {
    {"Thin", UIFontWeight::kThin},         {"Light", UIFontWeight::kLight},       {"Regular", UIFontWeight::kRegular},
    {"Medium", UIFontWeight::kMedium},     {"DemiBold", UIFontWeight::kSemibold}, {"SemiBold", UIFontWeight::kSemibold},
    {"Semibold", UIFontWeight::kSemibold}, {"Bold", UIFontWeight::kBold},         {"Black", UIFontWeight::kBlack},
};
constexpr std::string_view kSystemFamilyName = "System";
constexpr std::string_view kCondensed = "Condensed";
constexpr std::string_view kItalic = "Italic";

/// The size of body text for each content size category.
constexpr CGFloat kBodySizes[] = {17, 14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53};

}  // namespace

UIFont::UIFont(UIFontDescriptor descriptor, CGFloat pointSize) {
  if (!(pointSize > 0) || std::isinf(pointSize)) return;
  descriptor_ = std::move(descriptor);
  pointSize_ = pointSize;
}

UIFont UIFont::withName(std::string_view name, CGFloat size) {
  std::string_view family = name.substr(0, name.rfind('-'));
  const std::string_view style = name.substr(family.size());
  const auto styleHas = [style](std::string_view word) { return style.find(word) != std::string_view::npos; };

  UIFontDescriptor descriptor{.italic = styleHas(kItalic), .condensed = family.ends_with(kCondensed)};
  if (descriptor.condensed) family.remove_suffix(kCondensed.size());
  if (family != kSystemFamilyName) descriptor.family = family;
  const auto* named = std::ranges::find_if(kWeightNames, styleHas, &WeightName::name);
  if (named != std::end(kWeightNames)) descriptor.weight = named->weight;
  return UIFont(std::move(descriptor), size);
}

bool UIFont::isInstalled() const {
  return descriptor_.family.empty() || graphics_internal::HasFamily(descriptor_.family);
}

std::string UIFont::fontName() const {
  std::string name(descriptor_.family.empty() ? kSystemFamilyName : descriptor_.family);
  if (descriptor_.condensed) name += kCondensed;
  name += '-';
  const auto* named = std::ranges::find(kWeightNames, weight(), &WeightName::weight);
  if (named != std::end(kWeightNames)) name += named->name;
  if (descriptor_.italic) name += kItalic;
  return name;
}

UIFont UIFont::withWeight(UIFontWeight weight) const {
  UIFontDescriptor descriptor = descriptor_;
  descriptor.weight = weight;
  return UIFont(std::move(descriptor), pointSize_);
}

UIFont UIFont::withItalic() const {
  UIFontDescriptor descriptor = descriptor_;
  descriptor.italic = true;
  return UIFont(std::move(descriptor), pointSize_);
}

UIFont UIFont::withUpperCaseSmallCaps() const {
  UIFontDescriptor descriptor = descriptor_;
  descriptor.upperCaseSmallCaps = true;
  return UIFont(std::move(descriptor), pointSize_);
}

UIFont UIFont::scaledFor(UIContentSizeCategory category) const {
  return withSize(pointSize_ * TextScaleForContentSizeCategory(category));
}

CGFloat UIFont::ascender() const { return pointSize_ * MetricsOf(descriptor_).ascender; }
CGFloat UIFont::descender() const { return pointSize_ * MetricsOf(descriptor_).descender; }
CGFloat UIFont::capHeight() const { return pointSize_ * MetricsOf(descriptor_).capHeight; }
CGFloat UIFont::xHeight() const { return pointSize_ * MetricsOf(descriptor_).xHeight; }
CGFloat UIFont::leading() const { return pointSize_ * MetricsOf(descriptor_).leading; }

CGFloat TextScaleForContentSizeCategory(UIContentSizeCategory category) {
  return kBodySizes[static_cast<int>(category)] / UIFont::kBodySize;
}

std::ostream& operator<<(std::ostream& out, const UIFont& font) {
  return font ? out << font.fontName() << ' ' << font.pointSize() : out << "no font";
}

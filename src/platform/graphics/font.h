#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"
#include "platform/graphics/traits.h"

/// Weights on the usual 100 to 900 scale of font files.
enum class UIFontWeight {
  kThin = 100,
  kLight = 300,
  kRegular = 400,
  kMedium = 500,
  kSemibold = 600,
  kBold = 700,
  kBlack = 900
};

/// Everything about a font but its size.
struct UIFontDescriptor {
  /// Empty for the system's family, which also stands in for one that is not installed.
  std::string family = {};
  UIFontWeight weight = UIFontWeight::kRegular;
  bool italic = false;
  bool condensed = false;
  /// Capital letters are set as small capitals.
  bool upperCaseSmallCaps = false;
  bool monospacedDigits = false;

  auto operator<=>(const UIFontDescriptor&) const = default;
};

/// A typeface at a size. The default value is "no font": it tests false and its metrics are 0.
class UIFont {
 public:
  /// The size of text that has no font.
  static constexpr CGFloat kDefaultSize = 12;
  static constexpr CGFloat kBodySize = 17;

  UIFont() = default;
  /// No font unless the size is positive and finite.
  UIFont(UIFontDescriptor descriptor, CGFloat pointSize);

  static UIFont systemFontOfSize(CGFloat size, UIFontWeight weight = UIFontWeight::kRegular) {
    return UIFont({.weight = weight}, size);
  }
  static UIFont boldSystemFontOfSize(CGFloat size) { return systemFontOfSize(size, UIFontWeight::kBold); }
  /// From a name such as "SomeFamilyCondensed-DemiBold", which also gives width, weight and slant.
  static UIFont withName(std::string_view name, CGFloat size);

  explicit operator bool() const { return pointSize_ > 0; }
  const UIFontDescriptor& fontDescriptor() const { return descriptor_; }
  CGFloat pointSize() const { return pointSize_; }
  UIFontWeight weight() const { return descriptor_.weight; }
  bool isBold() const { return weight() >= UIFontWeight::kSemibold; }
  /// False when the system's family stands in for the one that was named.
  bool isInstalled() const;
  /// A name that `withName` turns back into the same family, width, weight and slant.
  std::string fontName() const;

  UIFont withSize(CGFloat size) const { return *this ? UIFont(descriptor_, size) : UIFont(); }
  UIFont withWeight(UIFontWeight weight) const;
  UIFont withItalic() const;
  UIFont withUpperCaseSmallCaps() const;
  /// Grown or shrunk for the user's preferred text size.
  UIFont scaledFor(UIContentSizeCategory category) const;

  /// Heights above the baseline, in points; the descender is negative.
  CGFloat ascender() const;
  CGFloat descender() const;
  CGFloat capHeight() const;
  CGFloat xHeight() const;
  /// The gap that the face suggests between lines; not part of the line height.
  CGFloat leading() const;
  CGFloat lineHeight() const { return ascender() - descender(); }

  bool operator==(const UIFont&) const = default;

 private:
  UIFontDescriptor descriptor_;
  CGFloat pointSize_ = 0;
};

/// The size of body text in `category` as a multiple of its usual size.
CGFloat TextScaleForContentSizeCategory(UIContentSizeCategory category);

std::ostream& operator<<(std::ostream& out, const UIFont& font);

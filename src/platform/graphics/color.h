#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

#include "platform/graphics/geometry.h"
#include "platform/graphics/traits.h"

class UIImage;

/// Channels from 0 to 1, not premultiplied.
struct ColorComponents {
  CGFloat red = 0;
  CGFloat green = 0;
  CGFloat blue = 0;
  CGFloat alpha = 0;

  /// Rounded to 8 bits a channel, as 0xAARRGGBB.
  uint32_t argb() const;
  bool operator==(const ColorComponents&) const = default;
};

/// A fixed colour, a dynamic one that is resolved against traits when drawn, or a tiled image.
/// The default value is "no colour": it tests false and paints nothing.
class UIColor {
 public:
  /// Picks the fixed colour for a light or dark, normal or high-contrast setting.
  using Provider = std::function<UIColor(const UITraitCollection&)>;

  UIColor() = default;
  UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1)
      : UIColor(ColorComponents{red, green, blue, alpha}) {}
  explicit UIColor(const ColorComponents& components) : present_(true), components_(components) {}

  static UIColor withWhite(CGFloat white, CGFloat alpha = 1) { return {white, white, white, alpha}; }
  /// From 0xRRGGBB. Each channel c becomes c / 255 in single precision.
  static UIColor fromRGB(uint32_t rgb, CGFloat alpha = 1);
  /// From 0xAARRGGBB, likewise.
  static UIColor fromARGB(uint32_t argb);
  static UIColor withDynamicProvider(Provider provider);
  /// Shows `dark` in the dark appearance and `light` in every other.
  static UIColor withLightAndDark(UIColor light, UIColor dark);
  static UIColor withPatternImage(const UIImage& image);

  static UIColor clearColor() { return withWhite(0, 0); }
  static UIColor blackColor() { return withWhite(0); }
  static UIColor darkGrayColor() { return withWhite(1.0 / 3); }
  static UIColor grayColor() { return withWhite(0.5); }
  static UIColor lightGrayColor() { return withWhite(2.0 / 3); }
  static UIColor whiteColor() { return withWhite(1); }
  static UIColor redColor() { return {1, 0, 0}; }
  static UIColor greenColor() { return {0, 1, 0}; }
  static UIColor blueColor() { return {0, 0, 1}; }

  explicit operator bool() const { return present_; }
  bool isDynamic() const;
  /// The image that a pattern colour tiles; no image for any other colour.
  UIImage patternImage() const;
  bool isPattern() const;

  /// What this colour shows under `traits`. The result is never dynamic.
  UIColor resolvedColor(const UITraitCollection& traits) const;
  /// The channels under the current traits. No colour has all four 0; a pattern has only an alpha.
  ColorComponents components() const;
  ColorComponents components(const UITraitCollection& traits) const { return resolvedColor(traits).components_; }
  CGFloat alpha() const { return components().alpha; }
  /// The same colour with its alpha replaced; a dynamic colour stays dynamic.
  UIColor withAlphaComponent(CGFloat alpha) const;

  /// Fixed colours and light/dark pairs compare by value; a provider equals only its own copies.
  bool operator==(const UIColor& other) const;

 private:
  struct Source;
  explicit UIColor(Source source);

  bool present_ = false;
  ColorComponents components_;
  std::shared_ptr<const Source> source_;  // Null for a fixed colour.
};

/// The fixed colour `fraction` of the way from one colour to another, under `traits`.
UIColor InterpolateColors(const UIColor& from, const UIColor& to, CGFloat fraction, const UITraitCollection& traits);

std::ostream& operator<<(std::ostream& out, const UIColor& color);

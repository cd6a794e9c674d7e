#include "platform/graphics/color.h"

#include <cmath>
#include <ostream>
#include <variant>

#include <absl/strings/str_format.h>

#include "platform/graphics/image.h"
#include "util/saturating_cast.h"

namespace {

struct LightAndDark {
  UIColor light;
  UIColor dark;
};

CGFloat Channel(uint32_t bits, int shift) { return static_cast<float>((bits >> shift) & 0xFF) / 255.0f; }

uint32_t Byte(CGFloat channel) { return util::SaturatingCast<uint8_t>(std::round(channel * 255)); }

}  // namespace

struct UIColor::Source {
  std::variant<LightAndDark, Provider, UIImage> value;

  const LightAndDark* pair() const { return std::get_if<LightAndDark>(&value); }
  const UIImage* pattern() const { return std::get_if<UIImage>(&value); }
};

uint32_t ColorComponents::argb() const { return Byte(alpha) << 24 | Byte(red) << 16 | Byte(green) << 8 | Byte(blue); }

UIColor::UIColor(Source source)
    : present_(true), components_{.alpha = 1}, source_(std::make_shared<const Source>(std::move(source))) {}

UIColor UIColor::fromRGB(uint32_t rgb, CGFloat alpha) {
  return {Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), alpha};
}

UIColor UIColor::fromARGB(uint32_t argb) { return fromRGB(argb, Channel(argb, 24)); }

UIColor UIColor::withDynamicProvider(Provider provider) {
  return provider ? UIColor(Source{std::move(provider)}) : UIColor();
}

UIColor UIColor::withLightAndDark(UIColor light, UIColor dark) {
  if (light == dark) return light;
  return UIColor(Source{LightAndDark{std::move(light), std::move(dark)}});
}

UIColor UIColor::withPatternImage(const UIImage& image) { return image ? UIColor(Source{image}) : UIColor(); }

bool UIColor::isDynamic() const { return source_ && !source_->pattern(); }

bool UIColor::isPattern() const { return source_ && source_->pattern(); }

UIImage UIColor::patternImage() const { return isPattern() ? *source_->pattern() : UIImage(); }

UIColor UIColor::resolvedColor(const UITraitCollection& traits) const {
  if (!isDynamic()) return *this;
  if (const LightAndDark* pair = source_->pair())
    return (traits.isDark() ? pair->dark : pair->light).resolvedColor(traits);
  return std::get<Provider>(source_->value)(traits).resolvedColor(traits);
}

ColorComponents UIColor::components() const {
  return isDynamic() ? components(UITraitCollection::current()) : components_;
}

UIColor UIColor::withAlphaComponent(CGFloat alpha) const {
  if (!isDynamic()) {
    UIColor result = *this;
    if (present_) result.components_.alpha = std::clamp(alpha, 0.0, 1.0);
    return result;
  }
  if (const LightAndDark* pair = source_->pair()) {
    return withLightAndDark(pair->light.withAlphaComponent(alpha), pair->dark.withAlphaComponent(alpha));
  }
  return withDynamicProvider([base = *this, alpha](const UITraitCollection& traits) {
    return base.resolvedColor(traits).withAlphaComponent(alpha);
  });
}

bool UIColor::operator==(const UIColor& other) const {
  if (present_ != other.present_ || components_ != other.components_) return false;
  if (source_ == other.source_) return true;
  if (!source_ || !other.source_) return false;
  const LightAndDark* mine = source_->pair();
  const LightAndDark* theirs = other.source_->pair();
  if (mine && theirs) return mine->light == theirs->light && mine->dark == theirs->dark;
  return isPattern() && patternImage() == other.patternImage();
}

UIColor InterpolateColors(const UIColor& from, const UIColor& to, CGFloat fraction, const UITraitCollection& traits) {
  const ColorComponents a = from.components(traits);
  const ColorComponents b = to.components(traits);
  const CGFloat alpha = std::lerp(a.alpha, b.alpha, fraction);
  // Weighted by opacity, so that fading in from clear does not pass through grey.
  const CGFloat weight = alpha > 0 ? b.alpha * fraction / alpha : fraction;
  return {std::lerp(a.red, b.red, weight), std::lerp(a.green, b.green, weight), std::lerp(a.blue, b.blue, weight),
          alpha};
}

std::ostream& operator<<(std::ostream& out, const UIColor& color) {
  if (!color) return out << "no colour";
  if (color.isPattern()) return out << "pattern";
  if (!color.isDynamic()) return out << absl::StrFormat("#%08X", color.components().argb());
  return out << color.resolvedColor(UITraitCollection::light()) << " / "
             << color.resolvedColor(UITraitCollection::dark());
}

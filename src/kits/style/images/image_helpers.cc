#include "kits/style/images/image_helpers.h"

#include <algorithm>
#include <cmath>

#include "kits/style/resources/app_resources.h"
#include "kits/style/resources/assets.h"
#include "map_framework/appearance/colors.h"
#include "map_framework/appearance/images.h"
#include "map_framework/appearance/text.h"
#include "platform/graphics/text_layout.h"

namespace {

/// The room on each side of a badge's text, as fractions of the minimum height.
constexpr CGSize kBadgePadding = {0.25, 0.125};

UIImage RenderBothAppearances(CGSize size, CGFloat scale, const std::function<void(CGContext&)>& draw) {
  const auto render = [&](const UITraitCollection& traits) {
    return RenderImage(size, scale, [&](CGContext& context) {
      context.setTraits(traits);
      draw(context);
    });
  };
  return TKVx_DRUXDynamicImage(render(UITraitCollection::light()), render(UITraitCollection::dark()));
}

}  // namespace

UIImage TKVx_DRUXImageNamed(std::string_view name) {
  const TKVResources& resources = TKVx_AppResources();
  const UIImage image = resources.imageNamed(name);
  return image ? image : resources.imageNamed(name, CGSizeZero, UIColor(), XEJBundleForAssets());
}

UIImage TKVx_DRUXTintedImage(const UIImage& image, const UIColor& color) {
  if (!color) return image;
  const UITraitCollection traits = UITraitCollection::current();
  return image.resolvedImage(traits).withTintColor(color.resolvedColor(traits));
}

UIImage TKVx_DRUXDynamicImage(const UIImage& light, const UIImage& dark) {
  if (!light || !dark) return {};
  return light == dark ? light : TKVDynamicImage(light, dark);
}

UIImage TKVx_DRUXDynamicTintedImage(const UIImage& image, const UIColor& color) {
  const UIImage light = TKVx_DRUXTintedImage(image, TKVx_DRUXLightModeColor(color));
  if (!TKVColorIsDynamic(color)) return light;
  return TKVx_DRUXDynamicImage(light, TKVx_DRUXTintedImage(image, TKVx_DRUXDarkModeColor(color)));
}

UIImage TKVx_DRUXDynamicTintedImageWithNameFlippedForRTL(std::string_view name, const UIColor& color, bool flip) {
  const UIImage image = TKVx_DRUXDynamicTintedImage(TKVx_DRUXImageNamed(name), color);
  return flip ? image.imageFlippedForRightToLeftLayoutDirection() : image;
}

UIImage TKVx_DRUXIconInBorderedCircleWithInsets(const UIColor& borderColor, const UIColor& fillColor,
                                                const UIImage& icon, CGBlendMode blendMode, bool clip, CGFloat diameter,
                                                CGFloat borderWidth, const UIEdgeInsets& insets) {
  if (!borderColor && !fillColor) return icon;
  const CGRect square(0, 0, diameter, diameter);
  const CGRect circle = square.insetBy(borderWidth / 2, borderWidth / 2);
  const CGRect iconFrame = (clip ? circle : square).inset(insets);
  return RenderBothAppearances(square.size, icon ? icon.scale() : 0, [&](CGContext& context) {
    context.setFillColor(fillColor);
    context.fillEllipse(circle);
    {
      const ScopedGState state(context);
      if (clip) context.clipToPath(CGPath::withEllipse(iconFrame));
      context.drawImage(icon, iconFrame, blendMode);
    }
    context.setStrokeColor(borderColor);
    context.setLineWidth(borderWidth);
    context.strokeEllipse(circle);
  });
}

UIImage TKVx_DRUXIconInCircleWithInsets(const UIColor& fillColor, const UIImage& icon, CGBlendMode blendMode,
                                        CGFloat diameter, const UIEdgeInsets& insets) {
  return TKVx_DRUXIconInBorderedCircleWithInsets(UIColor(), fillColor, icon, blendMode, /*clip=*/false, diameter,
                                                 /*borderWidth=*/0, insets);
}

UIImage TKVx_DRUXIconInCircleWithPadding(const UIColor& fillColor, const UIImage& icon, CGFloat diameter,
                                         CGFloat iconSize, CGFloat padding) {
  const CGFloat rest = diameter - iconSize - padding;
  return TKVx_DRUXIconInCircleWithInsets(fillColor, icon, CGBlendMode::kNormal, diameter,
                                         {padding, padding, rest, rest});
}

UIImage TKVx_DRUXBadgedImage(std::string_view text, const UIFont& font, const UIColor& textColor,
                             const UIColor& badgeColor, CGFloat minimumHeight) {
  if (!text.empty() && (!font || !textColor)) return {};
  const TextLayout label(TKVCreateAttributedString(std::string(text), textColor, font));
  const CGFloat height =
      std::max(minimumHeight, std::floor(label.size().height + 2 * kBadgePadding.height * minimumHeight));
  const CGFloat width = std::max(height, std::floor(label.size().width + 2 * kBadgePadding.width * minimumHeight));
  const CGRect badge(0, 0, width, height);
  return RenderBothAppearances(badge.size, MainScreenScale(), [&](CGContext& context) {
    context.setFillColor(badgeColor);
    context.fillPath(CGPath::withRoundedRect(badge, height / 2));
    label.draw(context, CGRect::centeredAt(badge.center(), label.size()).origin);
  });
}

UIImage TKVx_DRUXBadgedImageWithCount(int64_t count, const UIFont& font, const UIColor& textColor,
                                      const UIColor& badgeColor, CGFloat minimumHeight) {
  return count > 0 ? TKVx_DRUXBadgedImage(std::to_string(count), font, textColor, badgeColor, minimumHeight)
                   : UIImage();
}

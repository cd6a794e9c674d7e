#include "kits/navcontroller/navigation/navigation_resources.h"

#include <array>
#include <functional>
#include <map>

#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "map_framework/components/theming/typography.h"
#include "platform/graphics/context.h"

namespace {

// Localisation keys by string id.
constexpr std::array<const char*, 2> kVorbelkitUINavigationStringTable = {"BackButton",
                                                                          "VorbelkitUINavigationBackButton"};

// The grey of the bar by night, as a white level.
constexpr CGFloat kNightBarWhite = 0.16;

// Day and night looks of a picture, drawn once each.
UIImage DayAndNight(const std::function<UIImage(bool night)>& draw) {
  return UIImage::withLightAndDark(draw(false), draw(true));
}

// The bar's background runs from white to a faint grey by day, and between two dark greys by night; the large
// variants leave room for the status bar.
UIImage BarBackground(CGFloat height) {
  return DayAndNight([height](bool night) {
    return RenderImage({1, height}, 0, [&](CGContext& context) {
      context.fillPath(
          CGPath::withRect({0, 0, 1, height}),
          {.stops = {{0, UIColor::withWhite(night ? kNightBarWhite : 1)}, {1, UIColor::withWhite(night ? 0.13 : 0.97)}},
           .start = {0, 0},
           .end = {0, height}});
    });
  });
}

UIImage BottomShadow() {
  return RenderImage({1, 4}, 0, [](CGContext& context) {
    context.fillPath(
        CGPath::withRect({0, 0, 1, 4}),
        {.stops = {{0, UIColor::withWhite(0, 0.2)}, {1, UIColor::withWhite(0, 0)}}, .start = {0, 0}, .end = {0, 4}});
  });
}

// A card with a soft edge, white by day and dark grey by night, to be stretched between caps of 5 points.
UIImage FloatingBackground() {
  return DayAndNight([](bool night) {
    return RenderImage({14, 14}, 0, [night](CGContext& context) {
      const CGPath card = CGPath::withRoundedRect({2, 1, 10, 10}, 4);
      context.drawShadow(card, {.offset = {0, 1}, .blur = 3, .color = UIColor::withWhite(0, night ? 0.5 : 0.25)});
      context.setFillColor(UIColor::withWhite(night ? kNightBarWhite : 1));
      context.fillPath(card);
    });
  });
}

// A faint frame around a text button; by night it is drawn in white on the dark bar.
UIImage ButtonBackground(bool highlighted) {
  return DayAndNight([highlighted](bool night) {
    return RenderImage({14, 14}, 0, [&](CGContext& context) {
      const CGPath shape = CGPath::withRoundedRect({0.5, 0.5, 13, 13}, 4);
      const CGFloat ink = night ? 1 : 0;
      context.setFillColor(UIColor::withWhite(ink, highlighted ? 0.12 : (night ? 0.06 : 0.03)));
      context.fillPath(shape);
      context.setStrokeColor(UIColor::withWhite(ink, night ? 0.24 : 0.18));
      context.strokePath(shape);
    });
  });
}

// A 24-point arrow pointing left or right, as a shape to be tinted.
UIImage Arrow(bool pointsLeft) {
  return RenderImage({24, 24}, 0, [&](CGContext& context) {
    if (!pointsLeft) {
      context.translateCTM(24, 0);
      context.scaleCTM(-1, 1);
    }
    CGPath arrow;
    arrow.moveTo({20, 11});
    arrow.addLineTo({7.83, 11});
    arrow.addLineTo({13.42, 5.41});
    arrow.addLineTo({12, 4});
    arrow.addLineTo({4, 12});
    arrow.addLineTo({12, 20});
    arrow.addLineTo({13.41, 18.59});
    arrow.addLineTo({7.83, 13});
    arrow.addLineTo({20, 13});
    arrow.closeSubpath();
    context.setFillColor(UIColor::blackColor());
    context.fillPath(arrow);
  });
}

const std::map<std::string_view, UIImage (*)()>& Painters() {
  static const auto* painters = new std::map<std::string_view, UIImage (*)()>{
      {"navbar_floating", FloatingBackground},
      {"navbar_full", [] { return BarBackground(60); }},
      {"navbar_full_landscape", [] { return BarBackground(38); }},
      {"navbar_full_80", [] { return BarBackground(80); }},
      {"navbar_full_landscape_80", [] { return BarBackground(58); }},
      {"navbar_shadow", BottomShadow},
      {"navbar_button", [] { return ButtonBackground(false); }},
      {"navbar_button_highlighted", [] { return ButtonBackground(true); }},
      {"hwq_ic_arrow_back", [] { return Arrow(true); }},
      {"hwq_ic_arrow_forward", [] { return Arrow(false); }},
  };
  return *painters;
}

UIFont MediumFont(CGFloat size) { return TKVx_FLXTypography::fontLoader().mediumFontOfSize(size); }

}  // namespace

UIImage uinavigationImageWithResourceName(std::string_view name, const UIColor& tint) {
  const auto painter = Painters().find(name);
  if (painter == Painters().end())
    return TKVx_XUBResources::imageWithResourceName(name, kXUBUINavigationBundleName, tint);
  static auto* drawn = new std::map<std::string_view, UIImage>;
  auto [image, made] = drawn->try_emplace(name);
  if (made) image->second = painter->second();
  return tint ? image->second.withTintColor(tint) : image->second;
}

UIImage uinavigationImageForFloatingHeader() {
  return uinavigationImageWithResourceName("navbar_floating").resizableImageWithCapInsets(UIEdgeInsets::all(5));
}
UIImage uinavigationImageForSmallNavigationBarBackground() { return uinavigationImageWithResourceName("navbar_full"); }
UIImage uinavigationImageForSmallNavigationBarLandscapeBackground() {
  return uinavigationImageWithResourceName("navbar_full_landscape");
}
UIImage uinavigationImageForLargeNavigationBarBackground() {
  return uinavigationImageWithResourceName("navbar_full_80");
}
UIImage uinavigationImageForLargeNavigationBarLandscapeBackground() {
  return uinavigationImageWithResourceName("navbar_full_landscape_80");
}
UIImage uinavigationImageForNavigationBarBottomShadow() { return uinavigationImageWithResourceName("navbar_shadow"); }

UIImage uinavigationImageForNavigationBarBackButtonWithState(UIControlState state) {
  if (state != UIControlStateNormal) return {};
  return uinavigationImageWithResourceName(
      TKVx_XUBShouldLayoutForRTL() ? "hwq_ic_arrow_forward" : "hwq_ic_arrow_back",
      UIColor::withLightAndDark(UIColor::withWhite(0, 0.6), UIColor::withWhite(1, 0.7)));
}

UIImage uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlState state) {
  const char* name = (state & UIControlStateHighlighted) ? "navbar_button_highlighted"
                     : state == UIControlStateNormal     ? "navbar_button"
                                                         : nullptr;
  if (!name) return {};
  return uinavigationImageWithResourceName(name).resizableImageWithCapInsets(UIEdgeInsets::all(6));
}

UIFont uinavigationFontForNavigationBarTitle() { return MediumFont(21); }
UIFont uinavigationFontForNavigationBarLandscapeTitle() { return MediumFont(17); }
UIFont uinavigationFontForNavigationBarButtonTitle() { return MediumFont(13); }

UIColor uinavigationColorForViewBackground() {
  constexpr float kGrey = 238.0f / 255.0f;
  return {kGrey, kGrey, kGrey, 1};
}
UIColor uinavigationColorForNavigationBar() {
  return UIColor::withLightAndDark(UIColor::whiteColor(), UIColor::withWhite(kNightBarWhite));
}
UIColor uinavigationColorForNavigationBarTitle() {
  return UIColor::withLightAndDark(TKVx_XUBResources::darkTextColor(), UIColor::withWhite(0.93));
}
UIColor uinavigationColorForNavigationBarButtonTitle() {
  return UIColor::withLightAndDark(TKVx_XUBResources::mediumTextColor(), UIColor::withWhite(0.78));
}

std::optional<std::string> uinavigationStringForId(int id) {
  if (id < 0 || static_cast<size_t>(id) >= kVorbelkitUINavigationStringTable.size()) return std::nullopt;
  return TKVx_XUBResources::stringForKey(kVorbelkitUINavigationStringTable[id], kXUBUINavigationBundleName);
}

std::string uinavigationBackString() { return *uinavigationStringForId(0); }

std::string TKVx_XUBIndentedDescription(std::string_view description) {
  std::string indented;
  for (const char c : description) indented += c == '\n' ? std::string_view("\n  ") : std::string_view(&c, 1);
  return indented;
}

std::string TKVx_XUBIndentedDescription(const std::vector<std::string>& elements) {
  std::string text = "[\n";
  for (const std::string& element : elements) text += "  " + TKVx_XUBIndentedDescription(element) + ",\n";
  return TKVx_XUBIndentedDescription(text + "]");
}

UIInterfaceOrientation TKVx_XUBInferredInterfaceOrientation(const UIViewController& /*controller*/) {
  return UIScreen::main().interfaceOrientation();
}

UIInterfaceOrientation TKVx_XUBInferredInterfaceOrientationFromTargetSize(CGFloat width, CGFloat height) {
  return width > height ? UIInterfaceOrientation::kLandscapeLeft : UIInterfaceOrientation::kPortrait;
}

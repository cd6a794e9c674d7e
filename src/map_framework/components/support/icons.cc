#include "map_framework/components/support/icons.h"

#include "platform/foundation/bundle.h"
#include "platform/graphics/context.h"

namespace {

constexpr CGSize kIconSize = {24, 24};

struct Icon {
  HWQIconType type;
  const char* identifier;
  std::vector<std::vector<CGPoint>> strokes;
  std::vector<CGRect> rings = {};
};

const Icon* FindIcon(HWQIconType type) {
  using enum HWQIconType;
  static const std::vector<CGPoint> box = {{4, 4}, {20, 4}, {20, 20}, {4, 20}, {4, 4}};
  static const std::vector<Icon> icons = {
      {kCheck, "IconCheck", {{{5, 13}, {10, 18}, {19, 7}}}},
      {kClose, "IconClose", {{{6, 6}, {18, 18}}, {{18, 6}, {6, 18}}}},
      {kEdit, "IconEdit", {{{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}, {4, 20}}, {{13, 7}, {17, 11}}}},
      {kDelete, "IconDelete", {{{4, 7}, {20, 7}}, {{6, 7}, {7, 20}, {17, 20}, {18, 7}}, {{10, 4}, {14, 4}}}},
      {kEmail, "IconEmail", {{{3, 6}, {21, 6}, {21, 18}, {3, 18}, {3, 6}, {12, 13}, {21, 6}}}},
      {kInfo, "IconInfo", {{{12, 11}, {12, 16}}, {{12, 7.5}, {12, 8}}}, {{3, 3, 18, 18}}},
      {kMore, "IconMore", {}, {{11, 5, 2, 2}, {11, 11, 2, 2}, {11, 17, 2, 2}}},
      {kDisclosure, "IconDisclosure", {{{10, 7}, {15, 12}, {10, 17}}}},
      {kCheckboxOff, "IconCheckboxOff", {box}},
      {kCheckboxOn, "IconCheckboxOn", {box, {{8, 12}, {11, 15}, {16, 9}}}},
  };
  const auto icon = std::ranges::find(icons, type, &Icon::type);
  return icon == icons.end() ? nullptr : &*icon;
}

}  // namespace

UIImage TKVx_HWQIcon::imageWithType(HWQIconType type, const UIColor& color) {
  const Icon* icon = FindIcon(type);
  if (!icon) return {};
  CGPath path;
  for (const auto& stroke : icon->strokes) path.addLines(stroke);
  for (const CGRect& ring : icon->rings) path.addEllipse(ring);
  CGContext context(kIconSize);
  context.setLineWidth(2);
  context.setLineCap(CGLineCap::kRound);
  context.setLineJoin(CGLineJoin::kRound);
  context.strokePath(path);
  return context.makeImage().withTintColor(color);
}

UIImage TKVx_HWQIcon::templateImageWithType(HWQIconType type) {
  return imageWithType(type, {}).withRenderingMode(UIImageRenderingMode::kAlwaysTemplate);
}

std::string TKVx_HWQIcon::identifierForType(HWQIconType type) {
  const Icon* icon = FindIcon(type);
  return icon ? icon->identifier : "";
}

std::string TKVx_HWQIcon::accessibilityLabelForType(HWQIconType type) {
  return foundation::Bundle("VorbelkitIcons").localizedString(identifierForType(type), "Localizable");
}

#include "map_framework/map_view/styles/map_icons.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "map_framework/map_view/drawing/shapes.h"

using namespace map_drawing;

namespace {

constexpr CGFloat kSize = 22;
constexpr CGPoint kCenter{11, 11};
constexpr uint32_t kRed = 0xd32f2f, kAmber = 0xf6b100, kGreen = 0x2fb457, kInk = 0x22262b, kWhite = 0xffffff;

void HeightArrows(CGContext& context) {
  FillPolygon(context, {{7.5, 4.5}, {14.5, 4.5}, {11, 9.5}}, kInk);
  FillPolygon(context, {{7.5, 17.5}, {14.5, 17.5}, {11, 12.5}}, kInk);
}

void Truck(CGContext& context) {
  FillPolygon(context, {{5, 7}, {12.5, 7}, {12.5, 9}, {15.5, 9}, {17, 11}, {17, 13.5}, {5, 13.5}}, kInk);
  for (const CGFloat x : {7.5, 14.5}) FillDisc(context, {x, 14}, 1.7, kInk);
}

void Weight(CGContext& context) {
  FillDisc(context, {11, 7.5}, 2, kInk);
  FillPolygon(context, {{8, 9}, {14, 9}, {15.5, 15.5}, {6.5, 15.5}}, kInk);
}

void HazardPlate(CGContext& context) { FillPolygon(context, {{11, 5}, {17, 11}, {11, 17}, {5, 11}}, 0xf57c00); }

void RoundSign(CGContext& context, uint32_t rim, void (*symbol)(CGContext&)) {
  FillDisc(context, kCenter, 10.5, rim);
  FillDisc(context, kCenter, 8, kWhite);
  symbol(context);
}

void TrafficLight(CGContext& context) {
  context.setFillColor(UIColor::whiteColor());
  context.fillPath(CGPath::withRoundedRect({5, 0, 12, 22}, 5));
  context.setFillColor(UIColor::fromRGB(kInk));
  context.fillPath(CGPath::withRoundedRect({6, 1, 10, 20}, 4));
  FillDisc(context, {11, 5.3}, 2.4, 0xff5347);
  FillDisc(context, {11, 11}, 2.4, kAmber);
  FillDisc(context, {11, 16.7}, 2.4, kGreen);
}

void StopSign(CGContext& context) {
  for (const auto& [radius, color] : {std::pair{11.0, kWhite}, {9.5, kRed}}) {
    std::vector<CGPoint> corners;
    for (int i = 0; i < 8; ++i) {
      const double angle = (i + 0.5) * std::numbers::pi / 4;
      corners.push_back(kCenter + CGPoint{std::cos(angle), std::sin(angle)} * radius);
    }
    FillPolygon(context, corners, color);
  }
  FillPolygon(context, {{6, 10}, {16, 10}, {16, 12}, {6, 12}}, kWhite);
}

void Incident(CGContext& context) {
  FillDisc(context, kCenter, 11, kWhite);
  FillDisc(context, kCenter, 9.5, kAmber);
  FillPolygon(context, {{9.6, 5}, {12.4, 5}, {11.9, 12.5}, {10.1, 12.5}}, kInk);
  FillDisc(context, {11, 15.5}, 1.5, kInk);
}

constexpr std::pair<TKVNamedStyle, void (*)(CGContext&)> kIcons[] = {
    {TKVNamedStyle::kHazardousGoodsIcon, [](CGContext& context) { RoundSign(context, kRed, HazardPlate); }},
    {TKVNamedStyle::kHeightWarningIcon, [](CGContext& context) { RoundSign(context, kAmber, HeightArrows); }},
    {TKVNamedStyle::kHeightRestrictionIcon, [](CGContext& context) { RoundSign(context, kRed, HeightArrows); }},
    {TKVNamedStyle::kTrucksProhibitedIcon, [](CGContext& context) { RoundSign(context, kRed, Truck); }},
    {TKVNamedStyle::kWeightRestrictionIcon, [](CGContext& context) { RoundSign(context, kRed, Weight); }},
    {TKVNamedStyle::kTrafficLightIcon, TrafficLight},
    {TKVNamedStyle::kStopSignIcon, StopSign},
    {TKVNamedStyle::kIncidentIcon, Incident},
};

}  // namespace

UIImage MapIconForStyle(TKVNamedStyle style) {
  const auto* entry = std::ranges::find(kIcons, style, [](const auto& icon) { return icon.first; });
  if (entry == std::end(kIcons)) return {};

  static std::mutex mutex;
  static std::map<TKVNamedStyle, UIImage> drawn;
  const std::lock_guard lock(mutex);
  UIImage& image = drawn[style];
  if (!image || image.scale() != MainScreenScale()) image = RenderImage({kSize, kSize}, 0, entry->second);
  return image;
}

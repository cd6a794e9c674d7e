#include "map_framework/map_view/styles/style_table.h"

#include <algorithm>

#include "map_framework/map_view/styles/map_icons.h"

namespace {

struct LineRow {
  TKVNamedStyle style;
  TKVLineStyle day;
  TKVLineStyle night;
};

using enum TKVNamedStyle;

constexpr LineRow kLines[] = {
    {kRoute, {0x2f80f5, 0x1450b4, 12}, {0x4aa8ff, 0x0f4f96, 12}},
    {kRouteSlow, {0xffa726, 0xb86a00, 12}, {0xffb13d, 0x8f5600, 12}},
    {kRouteJam, {0xe53935, 0x951b18, 12}, {0xff5a52, 0x8c1d18, 12}},
    {kAlternateRoute, {0xb4c8e6, 0x7590b8, 10}, {0x62789a, 0x2a3a54, 10}},
    {kAlternateRouteSlow, {0xf7d5a3, 0xc39a5c, 10}, {0x9c8154, 0x4d3d20, 10}},
    {kAlternateRouteJam, {0xeeaaa8, 0xb96f6c, 10}, {0x9e5f5f, 0x4f2828, 10}},
    {kLaterLeg, {0x8dbbfa, 0x4a82d6, 10}, {0x3a75b3, 0x143a66, 10}},
    {kLaterLegSlow, {0xffc978, 0xd0902f, 10}, {0xb98638, 0x5f420f, 10}},
    {kLaterLegJam, {0xf08683, 0xbd4c49, 10}, {0xb54d49, 0x5e1f1c, 10}},
    {kConsumedRoute, {0xc0c6cf, 0x969eaa, 12}, {0x566070, 0x323a47, 12}},
    {kConsumedRouteSlow, {0xcdc6bb, 0xa49c8e, 12}, {0x67625a, 0x3d3933, 12}},
    {kConsumedRouteJam, {0xcdbfbf, 0xa59393, 12}, {0x6a5a5d, 0x403436, 12}},
};

constexpr TKVTextBoxStyle RestrictionBox(uint32_t fill, uint32_t outline) {
  return {.fillColor = fill,
          .outlineColor = outline,
          .outlineWidth = 1,
          .horizontalMargin = 4,
          .verticalMargin = 4,
          .cornerStyle = TKVTextBoxStyle::CornerStyle::kPill,
          .centerArrowLength = 7,
          .cornerArrowLength = 6,
          .cornerArrowExtent = 16};
}
constexpr TKVTextStyle RestrictionTitle(uint32_t color) {
  return {.color = color, .size = 14, .flags = TKVTextStyle::kMedium};
}

/// By day and by night. The night bubble is the deep blue of the route bubbles at night.
constexpr TKVTextBoxStyle kRestrictionBox[] = {RestrictionBox(0xffffffff, 0xffc4c9d0),
                                               RestrictionBox(0xff294362, 0xff5a7396)};
constexpr TKVTextStyle kRestrictionTitle[] = {RestrictionTitle(0xff22262b), RestrictionTitle(0xffffffff)};

}  // namespace

const TKVStyleTable::Ptr& TKVStyleTable::standard(bool nightMode) {
  static const Ptr day = std::make_shared<TKVStyleTable>(false);
  static const Ptr night = std::make_shared<TKVStyleTable>(true);
  return nightMode ? night : day;
}

TKVModelStyle TKVStyleTable::styleForFeatureStyle(TKVModelFeatureStyle style, float /*zoomLevel*/) const {
  if (style == kRestrictionCalloutLayout) return {.textBox = kRestrictionBox[nightMode_]};
  if (style == kRestrictionCalloutTitle) return {.text = kRestrictionTitle[nightMode_]};
  return {.icon = MapIconForStyle(style)};
}

std::optional<TKVLineStyle> TKVStyleTable::lineStyle(TKVNamedStyle style, bool nightMode) const {
  const LineRow* row = std::ranges::find(kLines, style, &LineRow::style);
  if (row == std::end(kLines)) return std::nullopt;
  return nightMode ? row->night : row->day;
}

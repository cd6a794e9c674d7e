#include "map_framework/map_view/styles/polyline_draw_style.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "util/check.h"

namespace {

TKVPolylineDrawStyle::Ptr Share(TKVPolylineDrawStyle style) {
  return std::make_shared<TKVPolylineDrawStyle>(std::move(style));
}

int32_t PriorityOf(const TKVPolylineDrawStyle::Ptr& style) { return style->relativeDrawPriority; }

}  // namespace

TKVPolylineDrawStyle::Ptr TKVPolylineDrawStyle::styleWithStrokeColor(float width, const UIColor& color,
                                                                     int32_t relativeDrawPriority) {
  return Share({.relativeDrawPriority = relativeDrawPriority, .strokeWidth = width, .strokeColor = color});
}

TKVPolylineDrawStyle::Ptr TKVPolylineDrawStyle::styleWithTextureKey(float width, std::string textureKey,
                                                                    std::string consumedTextureKey,
                                                                    int32_t relativeDrawPriority) {
  return Share({.drawMode = DrawMode::kTextured,
                .relativeDrawPriority = relativeDrawPriority,
                .strokeWidth = width,
                .textureKey = std::move(textureKey),
                .consumedTextureKey = std::move(consumedTextureKey)});
}

TKVPolylineDrawStyle::Ptr TKVPolylineDrawStyle::styleWithNamedStyle(TKVNamedStyle style, TKVNamedStyle options,
                                                                    int32_t relativeDrawPriority) {
  return Share({.drawMode = DrawMode::kNamed,
                .relativeDrawPriority = relativeDrawPriority,
                .namedStyle = style,
                .options = options});
}

TKVPolylineDrawStyle::Ptr TKVPolylineDrawStyle::styleWithStyleList(std::vector<Ptr> styles,
                                                                   std::vector<int32_t> sizes) {
  VORBEL_CHECK(styles.size() == sizes.size() && std::ranges::count(styles, nullptr) == 0);
  return Share({.drawMode = DrawMode::kList, .styleList = std::move(styles), .sizeList = std::move(sizes)});
}

TKVPolylineDrawStyle::Ptr TKVPolylineDrawStyle::styleByAddingRelativePriority(int32_t shift) const {
  TKVPolylineDrawStyle shifted = *this;
  shifted.relativeDrawPriority += shift;
  for (Ptr& style : shifted.styleList) style = style->styleByAddingRelativePriority(shift);
  return Share(std::move(shifted));
}

int32_t TKVPolylineDrawStyle::lowestPriority() const {
  return styleList.empty() ? relativeDrawPriority : PriorityOf(std::ranges::min(styleList, {}, PriorityOf));
}

int32_t TKVPolylineDrawStyle::highestPriority() const {
  return styleList.empty() ? relativeDrawPriority : PriorityOf(std::ranges::max(styleList, {}, PriorityOf));
}

uint64_t TKVPolylineDrawStyle::hash() const {
  uint64_t hash = static_cast<uint64_t>(drawMode);
  const auto add = [&hash](uint64_t term) { hash = hash * 31 + term; };
  add(static_cast<uint64_t>(relativeDrawPriority));
  add(std::bit_cast<uint32_t>(strokeWidth == 0 ? 0.0f : strokeWidth));  // 0 and -0 are equal.
  add(std::hash<std::string>()(textureKey));
  add(std::hash<std::string>()(consumedTextureKey));
  add(static_cast<uint64_t>(namedStyle));
  add(static_cast<uint64_t>(options));
  for (const Ptr& style : styleList) add(std::hash<const TKVPolylineDrawStyle*>()(style.get()));
  for (const int32_t size : sizeList) add(static_cast<uint64_t>(size));
  return hash;
}

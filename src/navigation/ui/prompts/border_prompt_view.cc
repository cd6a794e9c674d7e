#include <algorithm>
#include <cmath>

#include "kits/style/appearance/style.h"
#include "kits/style/views/background_layer_manager.h"
#include "kits/tokens/design_system.h"
#include "map_framework/appearance/colors.h"
#include "navigation/ui/prompts/prompt_view.h"

namespace {

constexpr CGFloat kPadding = TKVx_XEJStyleCore::pdMainV();
constexpr CGFloat kIconSide = 60;
constexpr CGFloat kCompressedMargin = 4;

}  // namespace

void TKVNBorderPromptView::setUp() {
  TKVNPromptView::setUp();
  iconView_->setContentMode(UIViewContentMode::kCenter);
  backgroundView_->layer().setCornerRadius(4);
  if (backgroundLayerManager_) backgroundLayerManager_->setRoundedCorners(kCALayerAllCorners);
}

void TKVNBorderPromptView::updatePromptMargins() {
  if (navKV8Enabled_) return;
  const CGFloat margin = isCompressed() ? kCompressedMargin : borderMarginFull();
  const UIEdgeInsets& safeArea = viewportSafeAreaInsets_;
  setPromptMargins({std::max(safeArea.top, margin), std::max(safeArea.left, margin), std::max(safeArea.bottom, margin),
                    std::max(safeArea.right, margin)});
}

UIColor TKVNBorderPromptView::cardColor(bool nightMode) const {
  return nightMode ? TKVx_XEJStyleCore::nightModeBackgroundColor()
                   : TKVLightModeColor(TKVx_InjectWEFColor()->primaryContainer());
}

void TKVNBorderPromptView::updatePromptColors() {
  TKVNPromptView::updatePromptColors();
  const UIColor color = isNightMode() ? TKVx_XEJStyleCore::nightModeTextColor()
                                      : TKVLightModeColor(TKVx_InjectWEFColor()->onPrimaryContainer());
  title_.label->setTextColor(color);
  subtitle_.label->setTextColor(color);
}

CGFloat TKVNBorderPromptView::fitText(const FittedText& text, CGFloat width, const UIFont& largest,
                                      const UIFont& smallest) const {
  text.reset(largest);
  CGFloat height = text.heightAt(width);
  if (text.allowsTruncation && !text.hasLineBreaks()) {
    if (height > text.lineHeight()) {
      const CGFloat limit = isCompressed() ? text.lineHeight() : 2 * std::ceil(smallest.lineHeight());
      text.shrink(largest, smallest, {width, limit});
    }
    const bool takesTwoLines = !isCompressed() && text.heightAt(width) > text.lineHeight();
    height = text.lineHeight() * (takesTwoLines ? 2 : 1);
  }
  text.limitLines();
  return height;
}

CGFloat TKVNBorderPromptView::heightOfContents(CGFloat width, bool shouldLayout) const {
  const auto fonts = TKVx_InjectWEFFont();
  const CGFloat textLeft = 2 * kPadding + kIconSide;
  const CGFloat textWidth = width - kPadding - textLeft;
  const CGFloat titleHeight = fitText(title_, textWidth, fonts->titleSmall(), fonts->labelMedium());
  const CGFloat subtitleHeight = subtitle_.text.empty()
                                     ? titleHeight
                                     : fitText(subtitle_, textWidth, fonts->displayMedium(), fonts->headlineMedium());
  if (shouldLayout) {
    iconView_->setFrame({kPadding, kPadding, kIconSide, kIconSide});
    title_.label->setFrame({textLeft, kPadding, textWidth, titleHeight});
    subtitle_.label->setFrame({textLeft, kPadding + titleHeight, textWidth, subtitleHeight});
  }
  return titleHeight + subtitleHeight + 2 * kPadding;
}

#include <algorithm>
#include <cmath>

#include "kits/style/appearance/style.h"
#include "kits/tokens/design_system.h"
#include "map_framework/components/activity_indicator.h"
#include "map_framework/components/support/text_measuring.h"
#include "navigation/ui/prompts/prompt_buttons.h"
#include "navigation/ui/prompts/prompt_view.h"

namespace {

constexpr CGFloat kButtonHeight = 48;
constexpr CGFloat kCompressedButtonShare = 0.4f;
constexpr CGFloat kTitleSubtitleSpacing = 5;
constexpr CGFloat kTextMarginWithoutIcon = 5;
constexpr CGFloat kAccessoryIconSide = 15;
constexpr CGFloat kAccessoryMargin = 16;
constexpr CGFloat kAccessoryLabelSpacing = 8;
constexpr CGFloat kIndicatorHeight = 35;

}  // namespace

struct TKVNPromptView::ButtonRow {
  UIView* first = nullptr;
  UIView* second = nullptr;
  TKVNPromptButtonWidths widths;
  /// What the row takes from the texts beside it, margins included.
  CGFloat widthBesideTexts = 0;
};

void TKVNPromptView::FittedText::reset(const UIFont& font) const {
  label->setNumberOfLines(0);
  label->setFont(font);
  label->setAttributedText(text);
}

void TKVNPromptView::FittedText::shrink(const UIFont& largest, const UIFont& smallest, CGSize limit) const {
  NSAttributedString shown = label->attributedText();
  shown.editAttributes(shown.fullRange(), [](TextAttributes& attributes) { attributes.font = {}; });
  label->setAttributedText(shown);
  label->setFont(largest.withSize(TKVx_drux_fontSizeWithFont(shown.string(), largest, limit, smallest.pointSize())));
}

CGFloat TKVNPromptView::FittedText::lineHeight() const { return std::ceil(label->font().lineHeight()); }

CGFloat TKVNPromptView::fitText(const FittedText& text, CGFloat width, const UIFont& largest,
                                const UIFont& smallest) const {
  text.reset(largest);
  CGFloat height = text.heightAt(width);
  if (text.allowsTruncation && !text.hasLineBreaks()) {
    const int maxLines = compressed_ ? 1 : 2;
    // The text shrinks until it fits the lines of the largest font, and then takes lines of the font it ends with.
    const CGSize limit = {width, maxLines * text.lineHeight()};
    if (height > text.lineHeight()) text.shrink(largest, smallest, limit);
    if (text.heightAt(width) > limit.height && !text.shortText.empty()) {
      text.label->setAttributedText(text.shortText);
      text.shrink(largest, smallest, limit);
    }
    const CGFloat line = text.lineHeight();
    height = text.heightAt(width) <= line ? line : maxLines * line;
  }
  text.limitLines();
  return height;
}

CGFloat TKVNPromptView::verticalPadding() const { return TKVx_XEJStyleCore::pdMainV() / (compressed_ ? 2 : 1); }

UIEdgeInsets TKVNPromptView::contentInsets() const {
  const UIEdgeInsets& safeArea = viewportSafeAreaInsets_;
  if (navKV8Enabled_) {
    constexpr CGFloat kPadding = TKVx_XEJStyleCore::pdMainV();
    return {kPadding, kPadding, std::max(kPadding, safeArea.bottom), kPadding};
  }
  const UIEdgeInsets insets = {verticalPadding(), std::max(TKVx_XEJStyle::pdMain(), safeArea.left),
                               std::max(verticalPadding(), safeArea.bottom),
                               std::max(TKVx_XEJStyle::pdMain(), safeArea.right)};
  // The layout is mirrored afterwards, but the device is not.
  return isRightToLeft() ? insets.mirrored() : insets;
}

TKVNPromptView::ButtonRow TKVNPromptView::measureButtons(CGFloat width) const {
  ButtonRow row;
  if (activityIndicator_ || acceptButton_) row.first = dismissButton_.get();
  if (!activityIndicator_) row.second = acceptButton_ ? acceptButton_.get() : dismissButton_.get();
  if (!row.first && !row.second) return row;

  const auto measure = [&](bool withIcons) {
    for (auto [button, icon] : {std::pair(dismissButton_, dismissIcon_), std::pair(acceptButton_, acceptIcon_)}) {
      if (!withIcons) icon = {};
      if (button) button->setDayImage(icon.dayIcon, icon.nightIcon);
    }
    row.widths.first = row.first ? row.first->sizeThatFits({width, kButtonHeight}).width : 0;
    row.widths.second = row.second ? row.second->sizeThatFits({width, kButtonHeight}).width : 0;
    return row.widths.first + row.widths.second;
  };
  const CGFloat margins = (row.first ? 3 : 2) * TKVx_XEJStyle::pdMain();
  CGFloat available = (compressed_ ? kCompressedButtonShare * width : width) - margins;
  if (measure(true) > available && measure(false) > available && compressed_) available = width / 2 - margins;

  const CGFloat half = std::floor(available / 2);
  if (row.first) {
    row.widths = TKVNLayoutNavPromptButtonsInRow(row.widths, half, available);
  } else {
    row.widths.second = std::min(std::max(row.widths.second, half), available);
  }
  if (compressed_) row.widthBesideTexts = margins + row.widths.first + row.widths.second;
  return row;
}

void TKVNPromptView::placeButtons(const ButtonRow& row, CGFloat right, CGFloat top) const {
  const CGFloat secondLeft = right - row.widths.second;
  if (row.second) row.second->setFrame({secondLeft, top, row.widths.second, kButtonHeight});
  const CGFloat firstLeft = secondLeft - TKVx_XEJStyle::pdMain() - row.widths.first;
  if (row.first) row.first->setFrame({firstLeft, top, row.widths.first, kButtonHeight});
}

CGFloat TKVNPromptView::arrangeTexts(CGFloat x, CGFloat width, bool shouldLayout) const {
  const UIEdgeInsets insets = contentInsets();
  const auto fonts = TKVx_InjectWEFFont();
  const CGFloat accessoryMargin = navKV8Enabled_ ? 0 : kAccessoryMargin;
  CGFloat y = insets.top;
  const auto stack = [&](UIView& view, CGSize size) {
    if (shouldLayout) view.setFrame({{x, y}, size});
    y += size.height;
  };

  if (accessoryIconView_) {
    width -= accessoryMargin + kAccessoryIconSide;
    if (shouldLayout) accessoryIconView_->setFrame({x + width, y, kAccessoryIconSide, kAccessoryIconSide});
    width -= kAccessoryMargin;
  }
  CGFloat subtitleWidth = width;
  if (activityIndicator_) {
    stack(*activityIndicator_, {width, kIndicatorHeight});
  } else {
    if (accessoryLabel_) {
      subtitleWidth -= accessoryMargin;
      stack(*accessoryLabel_, {width, accessoryLabel_->sizeThatFits({width, kCGFloatMax}).height});
      y += kAccessoryLabelSpacing;
    }
    const CGFloat titleWidth = title_.allowsTruncation ? width : width - insets.right;
    CGFloat height = fitText(title_, titleWidth, fonts->headlineMedium(), fonts->headlineMedium());
    if (subtitle_.text.empty()) height = std::max(height, iconView_->image().size().height);
    stack(*title_.label, {titleWidth, height});
  }
  if (!subtitle_.text.empty()) {
    if (!subtitle_.allowsTruncation && !compressed_) subtitleWidth -= insets.right;
    y += kTitleSubtitleSpacing;
    stack(*subtitle_.label,
          {subtitleWidth, fitText(subtitle_, subtitleWidth, fonts->titleMedium(), fonts->bodyMedium())});
  }
  return y;
}

CGFloat TKVNPromptView::heightOfContents(CGFloat width, bool shouldLayout) const {
  const UIEdgeInsets insets = contentInsets();
  const ButtonRow row = measureButtons(width);
  const CGSize iconSize = iconView_->image().size();
  const CGFloat textLeft =
      insets.left + (iconSize.width > 0 ? iconSize.width + TKVx_XEJStyle::pdMain() : kTextMarginWithoutIcon);
  const CGFloat textWidth = width - row.widthBesideTexts - textLeft - (navKV8Enabled_ ? insets.right : 0);
  const CGFloat textBottom = arrangeTexts(textLeft, textWidth, shouldLayout);
  if (shouldLayout) iconView_->setFrame({{insets.left, insets.top}, iconSize});

  if (!compressed_) {
    const CGFloat buttonTop = textBottom + verticalPadding();
    if (shouldLayout) placeButtons(row, width - insets.right, buttonTop);
    return buttonTop + kButtonHeight + insets.bottom;
  }
  // Short texts are centred on the buttons beside them.
  const CGFloat offset = std::max(0.0, std::floor((verticalPadding() + kButtonHeight - textBottom) / 2));
  if (shouldLayout) {
    for (UIView* view : std::initializer_list<UIView*>{iconView_.get(), title_.label.get(), subtitle_.label.get()})
      view->setFrame(view->frame().offsetBy(0, offset));
    placeButtons(row, width - insets.right, insets.top);
  }
  return textBottom + 2 * offset + insets.bottom;
}

#include "kits/navcontroller/dialogs/dialog_view.h"

#include <algorithm>
#include <optional>
#include <set>

#include "kits/navcontroller/dialogs/dialog_link_text_view.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "map_framework/components/support/kit_resources.h"
#include "map_framework/components/support/right_to_left.h"
#include "map_framework/components/theming/typography.h"
#include "platform/views/controllers/view_controller.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"
#include "platform/views/scrolling/scroll_view.h"
#include "platform/views/window.h"

namespace {

using Metric = TKVx_XUBMultiLineViewMetric;

bool HasText(const auto& view) { return !view.text().empty(); }

void CollectViews(const TKVx_XUBMultiLineView::Lines& lines, std::set<const UIView*>& views) {
  const auto add = [&](const auto& element) {
    if (const auto* view = std::get_if<std::shared_ptr<UIView>>(&element); view && *view) views.insert(view->get());
  };
  for (const auto& item : lines) {
    if (const auto* line = std::get_if<TKVx_XUBMultiLineView::Line>(&item)) {
      for (const auto& element : *line) add(element);
    } else {
      add(item);
    }
  }
}

}  // namespace

TKVx_XUBDialogView::TKVx_XUBDialogView(const CGRect& frame)
    : TKVx_XUBMultiLineView(frame, std::make_shared<TKVx_FLXShadowLayer>()) {}

TKVx_XUBDialogView::~TKVx_XUBDialogView() = default;

void TKVx_XUBDialogView::setUp() {
  TKVx_XUBMultiLineView::setUp();
  imageView_ = MakeView<UIImageView>();
  imageView_->setBackgroundColor(UIColor::clearColor());
  setUpTexts();
  setUpCheckbox();
  extraContentView_ = MakeView<TKVx_XUBDialogContentView>();
  headerBackgroundView_ = MakeView<UIView>();
  titleBackgroundImageView_ = MakeView<UIImageView>();
  titleBackgroundImageView_->setBackgroundColor(UIColor::clearColor());
  titleBackgroundImageView_->setClipsToBounds(true);
  scrollView_ = MakeView<UIScrollView>(bounds());

  for (const std::shared_ptr<UIView>& view :
       {std::shared_ptr<UIView>(scrollView_), headerBackgroundView_, std::shared_ptr<UIView>(titleBackgroundImageView_),
        std::shared_ptr<UIView>(imageView_), std::shared_ptr<UIView>(titleLabel_)}) {
    addSubview(view);
  }
  for (const std::shared_ptr<UIView>& view :
       {std::shared_ptr<UIView>(subtitleLabel_), std::shared_ptr<UIView>(attributedTextLabel_),
        std::shared_ptr<UIView>(checkboxButton_), std::shared_ptr<UIView>(extraContentView_)}) {
    scrollView_->addSubview(view);
  }
  setBackgroundColor(UIColor::whiteColor());
  setShouldLayoutForRTL(true);
  setIgnoreFlexibilityInSizeThatFits(true);
  buttonTitleColor_ = TKVx_NIRQNonDynamicColorPaletteBlue500V052();
  buttonIconColor_ = TKVx_NIRQNonDynamicColorPaletteBlue500V052();
  accessibilityOrder_ = {titleLabel_, scrollView_};
}

void TKVx_XUBDialogView::setUpTexts() {
  titleLabel_ = MakeView<UILabel>();
  titleLabel_->setBackgroundColor(UIColor::clearColor());
  titleLabel_->setNumberOfLines(5);
  titleLabel_->setTextAlignment(NSTextAlignment::kLeft);
  titleLabel_->setFont(dialogTitleFont());
  titleLabel_->setTextColor(dialogTitleColor());
  titleLabel_->setAccessibilityTraits(titleLabel_->accessibilityTraits() | UIAccessibilityTraitHeader);

  subtitleLabel_ = MakeView<UILabel>();
  subtitleLabel_->setBackgroundColor(UIColor::clearColor());
  subtitleLabel_->setNumberOfLines(0);
  subtitleLabel_->setTextAlignment(NSTextAlignment::kLeft);
  subtitleLabel_->setFont(dialogBodyFont());
  subtitleLabel_->setTextColor(dialogBodyColor());

  attributedTextLabel_ = MakeView<TKVx_XUBDialogLinkTextView>();
  attributedTextLabel_->setBackgroundColor(UIColor::clearColor());
  attributedTextLabel_->setLinkColor(TKVx_XUBResources::actionColor());
  // A caller's block takes the links over: then a tapped or held link offers no actions of its own.
  attributedTextLabel_->shouldInteractWithLink = [dialog = std::weak_ptr(shared(this))](const UITextView::Link&,
                                                                                        UITextItemInteraction use) {
    const auto self = dialog.lock();
    return self && (use != UITextItemInteraction::kPresentActions || !self->attributedTextLinkDidTapBlock);
  };
  observe(attributedTextLabel_->didSelectLink, [this](const UITextView::Link& link) {
    if (const auto block = attributedTextLinkDidTapBlock) block(link.url);
  });
}

void TKVx_XUBDialogView::setUpCheckbox() {
  checkboxButton_ = MakeView<TKVx_XUBCheckboxButton>();
  checkboxButton_->titleLabel()->setNumberOfLines(0);
  checkboxButton_->titleLabel()->setFont(dialogBodyFont());
  checkboxButton_->setTitleColor(UIColor::withWhite(97 / 255.0));
  const bool mirrored = TKVx_xub_shouldRelayoutSubviewsForRTL(*checkboxButton_);
  checkboxButton_->setContentEdgeInsets(mirrored ? UIEdgeInsets{0, 20, 0, 0} : UIEdgeInsets{0, 0, 0, 20});
  checkboxButton_->setTitleEdgeInsets(mirrored ? UIEdgeInsets{0, -10, 0, 10} : UIEdgeInsets{0, 10, 0, -10});
  TKVx_XUBResources::applyImages(&TKVx_XUBResources::checkboxImageForState, *checkboxButton_);
  observe(checkboxButton_->tapped, [this] { didTapCheckbox(); });
  checkboxButton_->setAccessibilityIdentifier(TKVx_kXUBDialogViewCheckboxAutomationIdentifier);
  checkboxButton_->setIsAccessibilityElement(true);
}

// Fonts.

UIFont TKVx_XUBDialogView::dialogTitleFont() { return TKVx_FLXTypography::titleFont(); }
UIFont TKVx_XUBDialogView::dialogBodyFont() { return TKVx_FLXTypography::body1Font(); }
UIFont TKVx_XUBDialogView::dialogButtonFont() { return TKVx_FLXTypography::buttonFont(); }
UIFont TKVx_XUBDialogView::menuTitleFont() { return TKVx_FLXTypography::subheadFont(); }
UIFont TKVx_XUBDialogView::buttonFontForLayoutStyle(XUBDialogActionLayoutStyle style) {
  return style == XUBDialogActionLayoutStyle::kMenu ? TKVx_FLXTypography::subheadFont() : dialogButtonFont();
}

UIFont TKVx_XUBDialogView::dynamicDialogTitleFont() const {
  return adjustsFont_ ? TKVx_flx_preferredFontForFabrineTextStyle(FLXFontTextStyle::kTitle) : dialogTitleFont();
}
UIFont TKVx_XUBDialogView::dynamicDialogBodyFont() const {
  return adjustsFont_ ? TKVx_flx_preferredFontForFabrineTextStyle(FLXFontTextStyle::kBody1) : dialogBodyFont();
}
UIFont TKVx_XUBDialogView::dynamicDialogButtonFont() const {
  return adjustsFont_ ? TKVx_flx_preferredFontForFabrineTextStyle(FLXFontTextStyle::kBody2) : dialogButtonFont();
}
UIFont TKVx_XUBDialogView::dynamicMenuTitleFont() const {
  return adjustsFont_ ? TKVx_flx_preferredFontForFabrineTextStyle(FLXFontTextStyle::kSubheadline) : menuTitleFont();
}
UIFont TKVx_XUBDialogView::dynamicButtonFontForLayoutStyle(XUBDialogActionLayoutStyle style) const {
  if (style != XUBDialogActionLayoutStyle::kMenu) return dynamicDialogButtonFont();
  return adjustsFont_ ? TKVx_flx_preferredFontForFabrineTextStyle(FLXFontTextStyle::kSubheadline)
                      : TKVx_FLXTypography::subheadFont();
}

// Settings.

void TKVx_XUBDialogView::setActionLayoutStyle(XUBDialogActionLayoutStyle style) {
  actionLayoutStyle_ = style;
  const bool dialog = style == XUBDialogActionLayoutStyle::kDialog;
  setUseFullWidthButtons(!dialog);
  setColorizeActionButtons(dialog);
  setPreferHorizontallyAlignedButtons(dialog);
  setMinimumActionButtonHeight(dialog ? 36 : 48);
  titleLabel_->setTextColor(dialog ? dialogTitleColor() : menuTitleColor());
  updateFonts();
  setNeedsLayout();
}

void TKVx_XUBDialogView::applyActionSheetLayout(CGFloat buttonHeight) {
  setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                      UIViewAutoresizingFlexibleTopMargin);
  setFitDialogToContents(false);
  setActionButtonsContentHorizontalAlignment(UIControlContentHorizontalAlignment::kLeft);
  setShouldWrapButtonsLabels(true);
  setShouldDrawButtonDividers(false);
  // The menu style sets its own row height, so the sheet's comes after it.
  setActionLayoutStyle(XUBDialogActionLayoutStyle::kMenu);
  setMinimumActionButtonHeight(buttonHeight);
}

void TKVx_XUBDialogView::xub_setAdjustsFontForContentSizeCategory(bool adjusts) {
  if (adjusts == adjustsFont_) return;
  adjustsFont_ = adjusts;
  contentSizeObservation_ =
      adjusts ? UIScreen::main().contentSizeCategoryDidChange.observe(guarded([this] { updateFonts(); }))
              : Observation();
  updateFonts();
}

void TKVx_XUBDialogView::updateFonts() {
  titleLabel_->setFont(actionLayoutStyle_ != XUBDialogActionLayoutStyle::kDialog ? dynamicMenuTitleFont()
                                                                                 : dynamicDialogTitleFont());
  subtitleLabel_->setFont(dynamicDialogBodyFont());
  checkboxButton_->titleLabel()->setFont(dynamicDialogBodyFont());
  if (!buttonTitleFont_) {
    for (const auto& action : actions_) {
      action.button->titleLabel()->setFont(dynamicButtonFontForLayoutStyle(actionLayoutStyle_));
    }
  }
  setNeedsLayout();
}

void TKVx_XUBDialogView::setSubtitleScrollable(bool scrollable) {
  if (scrollable == subtitleScrollable_) return;
  subtitleScrollable_ = scrollable;
  if (scrollable) {
    scrollView_->insertSubviewAbove(subtitleLabel_, attributedTextLabel_.get());
  } else {
    insertSubviewBelow(subtitleLabel_, titleLabel_.get());
  }
  setNeedsLayout();
}

void TKVx_XUBDialogView::setJustifiedViews(std::vector<std::shared_ptr<UIView>> views) {
  for (const auto& view : justifiedViews_) view->removeFromSuperview();
  justifiedViews_ = std::move(views);
  for (const auto& view : justifiedViews_) scrollView_->addSubview(view);
}

bool TKVx_XUBDialogView::isChecked() const { return checkboxButton_->isSelected(); }

void TKVx_XUBDialogView::setChecked(bool checked) {
  if (checked == isChecked()) return;
  checkboxButton_->setSelected(checked);
  refreshButtonsEnabled();
}

void TKVx_XUBDialogView::didTapCheckbox() {
  checkboxButton_->setSelected(!checkboxButton_->isSelected());
  refreshButtonsEnabled();
}

NSLineBreakMode TKVx_XUBDialogView::checkboxTitleLineBreakMode() const {
  return checkboxButton_->titleLabel()->lineBreakMode();
}

void TKVx_XUBDialogView::setCheckboxTitleLineBreakMode(NSLineBreakMode mode) {
  checkboxButton_->titleLabel()->setLineBreakMode(mode);
}

void TKVx_XUBDialogView::applyLink(const std::string& url, std::optional<TextRange> range) {
  if (range) attributedTextLabel_->addLink(url, *range);
}

void TKVx_XUBDialogView::flashScrollIndicators() {
  if (scrollView_->contentSize().height > scrollView_->frame().height()) scrollView_->flashScrollIndicators();
}

UIEdgeInsets TKVx_XUBDialogView::contentInsets() const {
  UIEdgeInsets insets;
  if (actionLayoutStyle_ == XUBDialogActionLayoutStyle::kDialog) insets = kDialogContentInsets;
  if (actionLayoutStyle_ == XUBDialogActionLayoutStyle::kMenu) insets = kMenuContentInsets;
  if (insetsToSafeArea_) {
    const UIEdgeInsets safe = buttonSafeAreaInsets();
    if (safe.left > 0) insets.left = safe.left;
    if (safe.right > 0) insets.right = safe.right;
  }
  return insets;
}

UIEdgeInsets TKVx_XUBDialogView::buttonSafeAreaInsets() const {
  UIEdgeInsets insets = safeAreaInsets();
  insets.top = insets.bottom = 0;
  return insets;
}

bool TKVx_XUBDialogView::hasHeaderBand() const { return static_cast<bool>(headerBackgroundView_->backgroundColor()); }

// Lines.

void TKVx_XUBDialogView::addVerticalSpacingToLines(Lines& lines) const {
  lines.emplace_back(
      Metric::metricWithSpace(lines.empty() ? titleBackgroundImageViewInsets_.top : kDefaultVerticalSpacing));
}

void TKVx_XUBDialogView::addLineWithView(const std::shared_ptr<UIView>& view, const UIEdgeInsets& insets,
                                         UIControlContentHorizontalAlignment alignment, Lines& lines) const {
  using Alignment = UIControlContentHorizontalAlignment;
  addVerticalSpacingToLines(lines);
  Line line = {Metric::metricWithSpace(insets.left)};
  if (alignment == Alignment::kCenter || alignment == Alignment::kRight)
    line.emplace_back(Metric::metricWithFlexibleSpace());
  line.emplace_back(view);
  if (alignment == Alignment::kCenter || alignment == Alignment::kLeft)
    line.emplace_back(Metric::metricWithFlexibleSpace());
  line.emplace_back(Metric::metricWithSpace(insets.right));
  lines.emplace_back(std::move(line));
}

void TKVx_XUBDialogView::addLineWithStretchyView(const std::shared_ptr<UIView>& view, Lines& lines) const {
  if (!view) return;
  lines.emplace_back(Line{Metric::metricWithFlexibleEdges(), view, Metric::metricWithFlexibleEdges()});
}

void TKVx_XUBDialogView::addLineWithInsetStretchyView(const std::shared_ptr<UIView>& view, Lines& lines) const {
  const UIEdgeInsets insets = contentInsets();
  addVerticalSpacingToLines(lines);
  lines.emplace_back(Line{Metric::metricWithSpace(insets.left), view, Metric::metricWithFlexibleEdges(),
                          Metric::metricWithSpace(insets.right)});
}

void TKVx_XUBDialogView::addLineWithInsetView(const std::shared_ptr<UIView>& view, Lines& lines) const {
  const UIEdgeInsets insets = contentInsets();
  addVerticalSpacingToLines(lines);
  lines.emplace_back(Line{Metric::metricWithSpace(insets.left), view, Metric::metricWithSpace(insets.right)});
}

void TKVx_XUBDialogView::addLineWithRightAlignedButtonInset(const std::shared_ptr<UIView>& view, Lines& lines) const {
  lines.emplace_back(
      Line{Metric::metricWithSpace(16), Metric::metricWithFlexibleSpace(), view, Metric::metricWithSpace(16)});
}

void TKVx_XUBDialogView::addExtraContentViewToLines(Lines& lines) const {
  const UIEdgeInsets& extra = extraContentViewInsets_;
  if (lines.empty()) {
    lines.emplace_back(Metric::metricWithSpace(contentInsets().top));
  } else if (extra.top > 0) {
    lines.emplace_back(Metric::metricWithSpace(extra.top));
  }
  lines.emplace_back(Line{Metric::metricWithSpace(extra.left), Metric::metricWithFlexibleSpace(), extraContentView_,
                          Metric::metricWithFlexibleSpace(), Metric::metricWithSpace(extra.right)});
  if (extra.bottom > 0) lines.emplace_back(Metric::metricWithSpace(extra.bottom));
}

TKVx_XUBMultiLineView::Lines TKVx_XUBDialogView::lines() const {
  const UIEdgeInsets insets = contentInsets();
  Lines lines;
  const bool titleImage = static_cast<bool>(titleBackgroundImageView_->image());
  if (titleImage) {
    addTitleBackgroundImageViewToLines(lines);
  } else if (imageView_->image()) {
    addLineWithCenteredView(imageView_, lines);
  }
  const bool hasTitle = HasText(*titleLabel_);
  if (hasTitle) {
    if (titleImage) addVerticalSpacingToLines(lines);
    addLineWithInsetStretchyView(titleLabel_, lines);
  }
  if (hasTitle && (HasText(*subtitleLabel_) || HasText(*attributedTextLabel_))) {
    addVerticalSpacingToLines(lines);
    if (hasHeaderBand()) {
      lines.emplace_back(Metric::metricWithSpace(insets.top));
      addVerticalSpacingToLines(lines);
    }
  }
  if (HasText(*subtitleLabel_)) addLineWithInsetStretchyView(subtitleLabel_, lines);
  if (HasText(*attributedTextLabel_)) addLineWithInsetStretchyView(attributedTextLabel_, lines);
  const bool hasCheckbox = !checkboxButton_->currentTitle().empty();
  if (hasCheckbox && !checkboxAtBottom_) addLineWithInsetView(checkboxButton_, lines);
  for (const auto& view : justifiedViews_) addLineWithInsetStretchyView(view, lines);
  if (!lines.empty()) lines.emplace_back(Metric::metricWithSpace(insets.bottom));
  if (!extraContentView_->subviews().empty()) addExtraContentViewToLines(lines);
  if (hasCheckbox && checkboxAtBottom_) addLineWithInsetView(checkboxButton_, lines);

  const bool sideBySide = shouldLayoutButtonsHorizontally();
  if (!actions_.empty() && actionLayoutStyle_ == XUBDialogActionLayoutStyle::kDialog) addVerticalSpacingToLines(lines);
  for (Item& item : actionButtonLines(sideBySide)) lines.push_back(std::move(item));
  return lines;
}

// Layout.

void TKVx_XUBDialogView::layoutSubviews() {
  TKVx_XUBMultiLineView::layoutSubviews();
  const CGRect area = bounds();
  const CGFloat header = headerHeight();
  const bool sideBySide = shouldLayoutButtonsHorizontally();
  CGFloat buttonArea = 0;
  if (sideBySide) {
    buttonArea = rowBottomMargin_;
    if (!actions_.empty()) buttonArea += actions_.front().button->frame().height() + 8;
  }
  scrollView_->setFrame({area.minX(), area.minY() + header, area.width(), area.height() - header - buttonArea});

  rearrangeButtonsInViewHierarchyIfNeeded();
  if (drawsButtonDividers_) attachDividers(sideBySide);
  sizeButtons(sideBySide);

  // The lines were placed in the dialog's coordinates; those in the scroll view move into its content.
  std::set<const UIView*> laidOut;
  CollectViews(lines(), laidOut);
  CGFloat contentHeight = 0;
  for (const auto& subview : scrollView_->subviews()) {
    if (subview->alpha() <= 0 || !laidOut.contains(subview.get())) continue;
    subview->setFrame(subview->frame().offsetBy(0, -header));
    contentHeight = std::max(contentHeight, subview->frame().maxY());
  }
  scrollView_->setContentSize({scrollView_->frame().width(), contentHeight});
  // Only content that scrolls makes a touch wait to see whether it is a scroll; a short dialog's buttons press at once.
  scrollView_->setDelaysContentTouches(contentHeight > scrollView_->bounds().height());

  if (hasHeaderBand() && HasText(*titleLabel_)) {
    CGFloat height = titleLabel_->frame().maxY();
    height = height > 0 ? height + contentInsets().top : 0;
    headerBackgroundView_->setFrame({0, 0, area.width(), height});
  }
  if (sideBySide) placeButtonRow();
  if (TKVx_xub_shouldRelayoutSubviewsForRTL(*this)) {
    TKVx_xub_relayoutSubviewsForRTL(*scrollView_);
    if (typeid(*this) == typeid(TKVx_XUBDialogView)) TKVx_xub_relayoutSubviewsForRTL(*this);
  }
}

void TKVx_XUBDialogView::placeButtonRow() {
  const CGFloat rowTop = scrollView_->frame().maxY() + 8;
  std::optional<CGFloat> shift;
  CGFloat rowHeight = 0;
  for (const auto& action : actions_) {
    if (!dynamic_cast<TKVx_XUBDialogActionFLXButton*>(action.button.get())) continue;
    const CGRect frame = action.button->frame();
    if (!shift) shift = rowTop - frame.minY();
    rowHeight = std::max(rowHeight, frame.height());
    action.button->setFrame({{frame.minX(), rowTop}, frame.size});
  }
  if (!drawsButtonDividers_ || !shift) return;
  // The dividers go down with the buttons; one between two buttons is as tall as the row.
  for (size_t index = 0; index < actions_.size(); ++index) {
    const TKVx_XUBDialogViewAction& action = actions_[index];
    if (index == 0 && action.horizontalDivider) {
      action.horizontalDivider->setFrame(action.horizontalDivider->frame().offsetBy(0, *shift));
    }
    if (index > 0 && action.verticalDivider) {
      const CGRect frame = action.verticalDivider->frame();
      action.verticalDivider->setFrame({frame.minX(), rowTop, frame.width(), rowHeight});
    }
  }
}

CGFloat TKVx_XUBDialogView::headerHeight() const {
  CGFloat bottom = titleLabel_->frame().maxY();
  if (!subtitleScrollable_ && HasText(*subtitleLabel_)) bottom = subtitleLabel_->frame().maxY();
  const CGFloat pad = hasHeaderBand() ? contentInsets().top : kDefaultVerticalSpacing;
  return bottom > 0 ? bottom + pad : 0;
}

CGFloat TKVx_XUBDialogView::dialogWidth() const {
  if (!fitDialogToContents_) return std::max(superview() ? superview()->bounds().width() : 0, minimumWidth_);
  CGFloat width = kCompactWidth;
  const UIScreen& screen = UIScreen::main();
  const auto key = screen.keyWindow();
  const bool phone = screen.traitCollection().userInterfaceIdiom == UIUserInterfaceIdiom::kPhone;
  if (phone && UIInterfaceOrientationIsLandscape(screen.interfaceOrientation())) {
    width = kRegularWidth;
  } else if (key && key->rootViewController()) {
    const bool regular =
        key->rootViewController()->traitCollection().horizontalSizeClass == UIUserInterfaceSizeClass::kRegular;
    width = regular ? kRegularWidth : kCompactWidth;
  } else if (screen.isPad()) {
    width = kRegularWidth;
  }
  return std::max(width, minimumWidth_);
}

CGSize TKVx_XUBDialogView::sizeThatFits(CGSize /*size*/) const {
  const CGFloat width = dialogWidth();
  const CGSize fitted = sizeOfContentsWithSize({width, kCGFloatMax}, /*shouldLayout=*/false);
  if (actionLayoutStyle_ != XUBDialogActionLayoutStyle::kDialog && fitDialogToContents_) return fitted;
  return {std::max(width, fitted.width), fitted.height};
}

UIAccessibilityElement::Elements TKVx_XUBDialogView::accessibilityElements() const {
  Elements elements;
  for (const auto& element : accessibilityOrder_) {
    if (auto locked = element.lock()) elements.push_back(std::move(locked));
  }
  return elements;
}

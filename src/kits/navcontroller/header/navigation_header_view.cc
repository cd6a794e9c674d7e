#include "kits/navcontroller/header/navigation_header_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kits/navcontroller/navigation/navigation_resources.h"
#include "kits/style/views/view_helpers.h"
#include "map_framework/components/support/right_to_left.h"
#include "map_framework/components/support/view_helpers.h"
#include "platform/graphics/text_layout.h"

namespace {

constexpr CGFloat kMinimumItemWidth = 48;
constexpr CGFloat kMinimumTitleFontSize = 16;
constexpr CGFloat kTitleMargin = 10;
constexpr UIEdgeInsets kXUBHeaderCustomViewInset = {0, 10, 0, 10};
constexpr UIEdgeInsets kXUBHeaderTextButtonContentInsets = {1, 23, 1, 23};
constexpr UIEdgeInsets kXUBHeaderTextButtonBackgroundInsetLandscape = {5, 10, 5, 10};
constexpr UIEdgeInsets kXUBHeaderTextButtonBackgroundInsetPortrait = {10, 10, 10, 10};
constexpr UIControlState kItemStates[] = {UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled};

// Runs the changes as a 0.2 s animation from what is shown, or at once, and then the completion.
void Animate(bool animated, double duration, const std::function<void()>& changes,
             const std::function<void(bool)>& completion) {
  if (!animated) {
    changes();
    if (completion) completion(true);
    return;
  }
  UIView::animate({.duration = duration}, changes, completion);
}

void Shift(UIView& view, CGFloat dx) { view.setFrame(view.frame().offsetBy(dx, 0)); }

bool Contains(const std::vector<std::shared_ptr<UIView>>& views, const std::shared_ptr<UIView>& view) {
  return std::ranges::find(views, view) != views.end();
}

CGFloat CentringOffset(CGFloat room, CGFloat size) { return std::round((room - size) / 2); }

}  // namespace

CGRect TKVx_XUBUINavigationHeaderButton::backgroundRectForBounds(const CGRect& bounds) const {
  return UIButton::backgroundRectForBounds(bounds).inset(backgroundEdgeInsets);
}

TKVx_XUBUINavigationHeaderCustomView::TKVx_XUBUINavigationHeaderCustomView(std::shared_ptr<UIView> customView) {
  setCustomView(std::move(customView));
}

void TKVx_XUBUINavigationHeaderCustomView::setCustomView(std::shared_ptr<UIView> view) {
  if (view == customView_) return;
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(view);
  addSubview(customView_);
  setNeedsLayout();
}

CGSize TKVx_XUBUINavigationHeaderCustomView::sizeThatFits(CGSize size) const {
  const CGSize fitted = customView_ ? customView_->sizeThatFits(size) : CGSize();
  return {std::max(fitted.width + contentEdgeInsets.horizontal(), size.width), std::max(fitted.height, size.height)};
}

void TKVx_XUBUINavigationHeaderCustomView::layoutSubviews() {
  if (customView_) customView_->setFrame(bounds().inset(contentEdgeInsets));
}

TKVx_XUBUINavigationHeaderView::TKVx_XUBUINavigationHeaderView(const CGRect& frame)
    : UIView(frame), interfaceOrientation_(UIScreen::main().interfaceOrientation()) {
  setBackgroundColor(uinavigationColorForNavigationBar());
  floatingHeaderView_ = MakeView<UIImageView>(uinavigationImageForFloatingHeader());
  floatingHeaderView_->setFrame(bounds());
  floatingHeaderView_->setHidden(true);
  addSubview(floatingHeaderView_);
  backgroundView_ = MakeView(bounds());
  backgroundView_->setBackgroundColor(headerBackgroundColor());
  backgroundView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  addSubview(backgroundView_);
  bottomShadowView_ = MakeView<UIImageView>(uinavigationImageForNavigationBarBottomShadow());
  layoutBottomShadowView();
  bottomShadowView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  addSubview(bottomShadowView_);
  containerView_ = MakeView(bounds());
  containerView_->setBackgroundColor(UIColor::clearColor());
  addSubview(containerView_);
  titleLabel_ = MakeView<UILabel>();
  titleLabel_->setTextAlignment(NSTextAlignment::kCenter);
  titleLabel_->setFont(titleFont());
  titleLabel_->setTextColor(uinavigationColorForNavigationBarTitle());
  titleLabel_->setAccessibilityTraits(titleLabel_->accessibilityTraits() | UIAccessibilityTraitHeader);
  containerView_->addSubview(titleLabel_);
  setBottomShadowHidden(true, false);
}

void TKVx_XUBUINavigationHeaderView::setStatusBarOffset(CGFloat offset) {
  statusBarOffset_ = offset;
  backgroundView_->setBackgroundColor(headerBackgroundColor());
  sizeToFit();
}

void TKVx_XUBUINavigationHeaderView::safeAreaInsetsDidChange() {
  UIView::safeAreaInsetsDidChange();
  setStatusBarOffset(TKVx_FLXDeviceTopSafeAreaInset());
}

void TKVx_XUBUINavigationHeaderView::setInterfaceOrientation(UIInterfaceOrientation orientation) {
  interfaceOrientation_ = orientation;
  titleLabel_->setFont(titleFont());
  backgroundView_->setBackgroundColor(headerBackgroundColor());
  setNeedsLayout();
  sizeToFit();
}

void TKVx_XUBUINavigationHeaderView::setTitleView(std::shared_ptr<UIView> view) {
  if (view == titleView_) return;
  if (titleView_) titleView_->removeFromSuperview();
  titleView_ = std::move(view);
  if (titleLabel_) titleLabel_->setHidden(titleView_ != nullptr);
  if (titleView_) containerView_->addSubview(titleView_);
}

void TKVx_XUBUINavigationHeaderView::setTitleTextAlignment(NSTextAlignment alignment) {
  if (alignment != NSTextAlignment::kLeft && alignment != NSTextAlignment::kCenter) return;
  titleLabel_->setTextAlignment(alignment);
  setNeedsLayout();  // The title's place depends on it.
}

void TKVx_XUBUINavigationHeaderView::setContainerView(std::shared_ptr<UIView> view) {
  if (view == containerView_) return;
  if (containerView_) containerView_->removeFromSuperview();
  containerView_ = std::move(view);
  titleLabel_ = MakeView<UILabel>();  // The old label left with the old container; this one is never shown.
  titleLabel_->setHidden(true);
  addSubview(containerView_);
}

// Metrics.

bool TKVx_XUBUINavigationHeaderView::isWideLayout() const {
  return TKVx_XUBIsPad() || interfaceOrientation_ == UIInterfaceOrientation::kPortrait ||
         interfaceOrientation_ == UIInterfaceOrientation::kPortraitUpsideDown;
}

CGFloat TKVx_XUBUINavigationHeaderView::anchoredHeaderHeight() const { return isWideLayout() ? 60 : 38; }

CGFloat TKVx_XUBUINavigationHeaderView::heightForContainer() const {
  return showsHorizontalMargins_ ? 40 : anchoredHeaderHeight();
}

UIEdgeInsets TKVx_XUBUINavigationHeaderView::insetsForContainerView() const {
  if (showsHorizontalMargins_) return {statusBarOffset_ + 10, 10, 0, 10};
  const UIEdgeInsets safe = safeAreaInsets();
  return {statusBarOffset_, safe.left, safe.bottom, safe.right};
}

CGRect TKVx_XUBUINavigationHeaderView::frameForContainer() const {
  const UIEdgeInsets insets = insetsForContainerView();
  const CGRect b = bounds();
  return {b.origin.x + insets.left, b.origin.y + insets.top, b.size.width - insets.left - insets.right,
          heightForContainer()};
}

CGSize TKVx_XUBUINavigationHeaderView::sizeThatFits(CGSize size) const {
  return {size.width, heightForContainer() + statusBarOffset_ + (showsHorizontalMargins_ ? 10 : 0)};
}

UIColor TKVx_XUBUINavigationHeaderView::headerBackgroundColor() const {
  const bool wide = isWideLayout();
  if (std::abs(statusBarOffset_) < std::numeric_limits<double>::epsilon())
    return UIColor::withPatternImage(wide ? uinavigationImageForSmallNavigationBarBackground()
                                          : uinavigationImageForSmallNavigationBarLandscapeBackground());
  return UIColor::withPatternImage(wide ? uinavigationImageForLargeNavigationBarBackground()
                                        : uinavigationImageForLargeNavigationBarLandscapeBackground());
}

UIFont TKVx_XUBUINavigationHeaderView::titleFont() const {
  return isWideLayout() ? uinavigationFontForNavigationBarTitle() : uinavigationFontForNavigationBarLandscapeTitle();
}

void TKVx_XUBUINavigationHeaderView::layoutBottomShadowView() {
  const CGRect b = bounds();
  bottomShadowView_->setFrame(
      {0, b.size.height + bottomShadowOffset_, b.size.width, bottomShadowView_->frame().size.height});
}

void TKVx_XUBUINavigationHeaderView::setBottomShadowOffset(CGFloat offset) {
  bottomShadowOffset_ = offset;
  layoutBottomShadowView();
}

// Layout.

void TKVx_XUBUINavigationHeaderView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect container = frameForContainer();
  containerView_->setFrame(container);
  floatingHeaderView_->setFrame(container.inset(-floatingHeaderView_->image().capInsets()));
  layoutLeftContent();
  layoutRightContent();
  const CGFloat width = std::max<CGFloat>(rightContentEdge_ - leftContentEdge_, 0);
  adjustTitleToFitWidth(width, leftContentEdge_);
  if (titleView_) adjustTitleViewToFitWidth(width, heightForContainer(), leftContentEdge_);
  // Right to left, the left items lead from the right edge: the row is laid out as above and then mirrored. The
  // content edges stay those of that layout.
  if (isRightToLeft()) {
    const CGRect room = containerView_->bounds();
    for (const Views* side : {&leftBarButtons_, &rightBarButtons_})
      for (const auto& view : *side) TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(*view, room);
    TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(*titleLabel_, room);
    if (titleView_) TKVx_XUBRelayoutFrameForRTLWithinContainerBounds(*titleView_, room);
  }
  const CGRect b = bounds();
  backgroundView_->setFrame({b.origin, {b.size.width, anchoredHeaderHeight() + statusBarOffset_}});
}

CGSize TKVx_XUBUINavigationHeaderView::sizeForBarButtonView(UIView& view) const {
  const CGFloat height = containerView_->bounds().size.height;
  const CGSize fitted = view.sizeThatFits({kMinimumItemWidth, height});
  return {std::max(fitted.width, kMinimumItemWidth), height};
}

void TKVx_XUBUINavigationHeaderView::layoutLeftContent() {
  // The narrow inset of an inner image item faces the screen's edge, which is on the right once mirrored.
  const bool edgeIsLeft = !isRightToLeft();
  CGFloat x = 0;
  for (size_t i = 0; i < leftBarButtons_.size(); ++i) {
    UIView& view = *leftBarButtons_[i];
    if (auto* button = dynamic_cast<TKVx_XUBUINavigationHeaderButton*>(&view))
      updateContentInsetsForHeaderButton(*button, i == 0, edgeIsLeft);
    view.setFrame({{x, 0}, sizeForBarButtonView(view)});
    x = view.frame().maxX();
  }
  leftContentEdge_ = x;
}

void TKVx_XUBUINavigationHeaderView::layoutRightContent() {
  const bool edgeIsLeft = isRightToLeft();
  CGFloat x = containerView_->bounds().size.width;
  for (size_t i = 0; i < rightBarButtons_.size(); ++i) {
    UIView& view = *rightBarButtons_[i];
    if (auto* button = dynamic_cast<TKVx_XUBUINavigationHeaderButton*>(&view))
      updateContentInsetsForHeaderButton(*button, i == 0, edgeIsLeft);
    const CGSize size = sizeForBarButtonView(view);
    view.setFrame({{x - size.width, 0}, size});
    x = view.frame().minX();
  }
  rightContentEdge_ = x;
}

void TKVx_XUBUINavigationHeaderView::adjustTitleToFitWidth(CGFloat width, CGFloat leftEdge) {
  if (!titleLabel_) return;
  // One line, shrunk whole points at a time down to the least size, and cut off if even that is too wide.
  const UIFont font = titleFont();
  const std::string& text = titleLabel_->text();
  const CGFloat room = width - 2 * kTitleMargin;
  CGFloat size = font.pointSize();
  CGSize measured = MeasureText(text, font);
  while (measured.width > room && size > kMinimumTitleFontSize) {
    size = std::max(size - 1, kMinimumTitleFontSize);
    measured = MeasureText(text, font.withSize(size));
  }
  titleLabel_->setFont(font.withSize(size));
  const CGFloat textWidth = std::clamp<CGFloat>(std::ceil(measured.width), 0, std::max<CGFloat>(room, 0));
  const CGFloat containerWidth = containerView_->bounds().size.width;
  CGFloat x = 0;
  if (titleLabel_->textAlignment() == NSTextAlignment::kLeft) x = leftEdge == 0 ? 18 : leftEdge + kTitleMargin;
  if (titleLabel_->textAlignment() == NSTextAlignment::kCenter)
    x = std::max(leftEdge + kTitleMargin, CentringOffset(containerWidth, textWidth));
  const CGFloat labelWidth = std::min(width, textWidth);
  x -= std::max<CGFloat>(x + labelWidth - (leftEdge + width), 0);
  titleLabel_->setFrame({x, 0, labelWidth, heightForContainer()});
}

void TKVx_XUBUINavigationHeaderView::adjustTitleViewToFitWidth(CGFloat width, CGFloat maxHeight, CGFloat leftEdge) {
  const CGSize own = titleView_->frame().size;
  const CGSize size = {std::min(width - 2 * kTitleMargin, own.width), std::min(maxHeight, own.height)};
  const CGRect container = containerView_->bounds();
  const CGFloat x = std::max(leftEdge + kTitleMargin, CentringOffset(container.size.width, size.width));
  titleView_->setFrame({x, CentringOffset(container.size.height, size.height), size.width, size.height});
}

void TKVx_XUBUINavigationHeaderView::updateContentInsetsForHeaderButton(TKVx_XUBUINavigationHeaderButton& button,
                                                                        bool isEdgeMost, bool isLeft) {
  if (!button.currentTitle().empty()) {
    button.setContentEdgeInsets(kXUBHeaderTextButtonContentInsets);
    button.backgroundEdgeInsets = UIInterfaceOrientationIsLandscape(interfaceOrientation_)
                                      ? kXUBHeaderTextButtonBackgroundInsetLandscape
                                      : kXUBHeaderTextButtonBackgroundInsetPortrait;
  } else if (const UIImage image = button.currentImage()) {
    const CGFloat v = std::floor((containerView_->bounds().size.height - image.size().height) * 0.5);
    const CGFloat outer = isEdgeMost ? 15 : 10;  // Towards the screen's edge.
    button.setContentEdgeInsets({v, isLeft ? outer : 15, v, isLeft ? 15 : outer});
    button.backgroundEdgeInsets = {};
  } else {
    button.setContentEdgeInsets({});
    button.backgroundEdgeInsets = {};
  }
  button.setNeedsLayout();  // The background may have moved within the same bounds.
}

// Items.

std::shared_ptr<UIView> TKVx_XUBUINavigationHeaderView::viewFromBarButtonItem(
    const std::shared_ptr<UIBarButtonItem>& item) {
  if (!item) return nullptr;
  if (item->customView()) {
    auto box = MakeView<TKVx_XUBUINavigationHeaderCustomView>(item->customView());
    if (auto* button = dynamic_cast<UIButton*>(item->customView().get()))
      button->setContentEdgeInsets(kXUBHeaderCustomViewInset);
    return box;
  }
  auto button = MakeView<TKVx_XUBUINavigationHeaderButton>();
  button->setExclusiveTouch(true);
  if (!item->title().empty()) button->setTitle(item->title());
  if (item->image()) button->setImage(item->image());
  button->titleLabel()->setFont(uinavigationFontForNavigationBarButtonTitle());
  button->setTitleColor(uinavigationColorForNavigationBarButtonTitle());
  if (!button->currentTitle().empty()) {
    for (const UIControlState state : kItemStates)
      button->setBackgroundImage(uinavigationImageForNavigationBarButtonBackgroundWithState(state), state);
  }
  updateButton(*button, *item);
  button->observe(button->tapped, [weak = std::weak_ptr(item)] {
    if (const auto tapped = weak.lock()) tapped->tapped.emit();
  });
  button->setEnabled(item->isEnabled());
  button->setAccessibilityLabel(item->accessibilityLabel());
  button->setAccessibilityHint(item->accessibilityHint());
  button->setAccessibilityIdentifier(item->accessibilityIdentifier());
  return button;
}

void TKVx_XUBUINavigationHeaderView::updateButton(TKVx_XUBUINavigationHeaderButton& button,
                                                  const UIBarButtonItem& item) {
  for (const UIControlState state : kItemStates) {
    if (const TextAttributes attributes = item.titleTextAttributesForState(state); attributes != TextAttributes())
      button.setAttributedTitle(NSAttributedString(item.title(), attributes), state);
    if (const UIImage background = item.backgroundImageForState(state)) button.setBackgroundImage(background, state);
  }
}

void TKVx_XUBUINavigationHeaderView::refreshButtonTitle(TKVx_XUBUINavigationHeaderButton& button) {
  // The new text takes the attributes that each state's title had.
  const std::string title = button.titleForState(UIControlStateNormal);
  for (const UIControlState state : kItemStates) {
    const NSAttributedString old = button.attributedTitleForState(state);
    if (!old.empty()) button.setAttributedTitle(NSAttributedString(title, old.attributesAt(0)), state);
  }
}

TKVx_XUBUINavigationHeaderView::Views TKVx_XUBUINavigationHeaderView::viewsFromBarButtonItems(const Items& items) {
  Views views;
  for (const auto& item : items) {
    const auto view = viewFromBarButtonItem(item);
    if (!view) continue;
    view->setTag(item->tag);
    view->sizeToFit();
    if (item->width > 0) view->setFrame({view->frame().origin, {item->width, view->frame().size.height}});
    containerView_->addSubview(view);
    views.push_back(view);
  }
  return views;
}

void TKVx_XUBUINavigationHeaderView::updateBarButton(UIView& view, const UIBarButtonItem& item,
                                                     UIBarButtonItem::Property changed) {
  using Property = UIBarButtonItem::Property;
  if (auto* box = dynamic_cast<TKVx_XUBUINavigationHeaderCustomView*>(&view)) {
    if (changed != Property::kCustomView) return;
    box->setCustomView(item.customView());
  } else if (auto* button = dynamic_cast<TKVx_XUBUINavigationHeaderButton*>(&view)) {
    if (changed == Property::kEnabled) button->setEnabled(item.isEnabled());
    // An item that drops its image leaves the button's as it is.
    if (changed == Property::kImage && item.image()) button->setImage(item.image());
    if (changed == Property::kTitle) {
      button->setTitle(item.title());
      refreshButtonTitle(*button);
    }
  } else {
    return;
  }
  setNeedsLayout();
}

TKVx_XUBUINavigationHeaderView::Views TKVx_XUBUINavigationHeaderView::replaceBarButtons(const Views& old,
                                                                                        const Items& items,
                                                                                        bool animated) {
  const Views views = viewsFromBarButtonItems(items);
  for (const auto& view : views) view->setAlpha(0);
  setNeedsLayout();
  Animate(
      animated, 0.2,
      [&] {
        for (const auto& view : old) view->setAlpha(0);
        for (const auto& view : views) view->setAlpha(1);
      },
      [old, views](bool) {
        for (const auto& view : old)
          if (!Contains(views, view)) view->removeFromSuperview();
      });
  return views;
}

void TKVx_XUBUINavigationHeaderView::updateWithTitle(const std::string& title, const UINavigationItem& item) {
  titleLabel_->setText("");
  for (const Views* side : {&leftBarButtons_, &rightBarButtons_})
    for (const auto& view : *side) view->removeFromSuperview();
  viewControllerDidUpdateTitle(title, item.title());
  viewControllerDidUpdateTitleView(item.titleView());
  leftBarButtons_ = viewsFromBarButtonItems(item.leftBarButtonItems());
  rightBarButtons_ = viewsFromBarButtonItems(item.rightBarButtonItems());
  setNeedsLayout();
}

void TKVx_XUBUINavigationHeaderView::viewControllerDidUpdateTitle(const std::string& title,
                                                                  const std::string& navigationItemTitle) {
  if (!title.empty()) {
    titleLabel_->setText(title);
  } else if (!navigationItemTitle.empty()) {
    titleLabel_->setText(navigationItemTitle);
  }
  if (!performingTitleTransition_) setNeedsLayout();
}

void TKVx_XUBUINavigationHeaderView::viewControllerDidUpdateTitleView(const std::shared_ptr<UIView>& titleView) {
  setTitleView(titleView);
  if (titleView && !performingTitleTransition_) setNeedsLayout();
}

void TKVx_XUBUINavigationHeaderView::setLeftBarButtonItems(const Items& items, bool animated) {
  leftBarButtons_ = replaceBarButtons(leftBarButtons_, items, animated);
}

void TKVx_XUBUINavigationHeaderView::setRightBarButtonItems(const Items& items, bool animated) {
  rightBarButtons_ = replaceBarButtons(rightBarButtons_, items, animated);
}

void TKVx_XUBUINavigationHeaderView::leftBarButtonItemAtIndex(size_t index, const UIBarButtonItem& item,
                                                              UIBarButtonItem::Property changed) {
  if (index < leftBarButtons_.size()) updateBarButton(*leftBarButtons_[index], item, changed);
}

void TKVx_XUBUINavigationHeaderView::rightBarButtonItemAtIndex(size_t index, const UIBarButtonItem& item,
                                                               UIBarButtonItem::Property changed) {
  if (index < rightBarButtons_.size()) updateBarButton(*rightBarButtons_[index], item, changed);
}

// Looks.

void TKVx_XUBUINavigationHeaderView::setShowsHorizontalMargins(bool shows, bool animated,
                                                               std::function<void()> animations,
                                                               Completion completion) {
  if (shows == showsHorizontalMargins_) return;
  showsHorizontalMargins_ = shows;
  containerView_->setFrame(frameForContainer());
  if (shows) {
    floatingHeaderView_->setHidden(false);
  } else {
    backgroundView_->setHidden(false);
    if (!bottomShadowHidden_) bottomShadowView_->setHidden(false);
  }
  const auto changes = [this, shows, animations] {
    floatingHeaderView_->setAlpha(shows ? 1 : 0);
    backgroundView_->setAlpha(shows ? 0 : 1);
    bottomShadowView_->setAlpha(shows || bottomShadowHidden_ ? 0 : 1);
    setBackgroundColor(shows ? UIColor::clearColor() : uinavigationColorForNavigationBar());
    floatingHeaderView_->setFrame(frameForContainer().inset(-floatingHeaderView_->image().capInsets()));
    containerView_->setFrame(frameForContainer());
    layoutBottomShadowView();
    if (animations) animations();
    sizeToFit();
  };
  Animate(animated, 0.3, changes, guarded([this, shows, completion](bool finished) {
            if (shows) {
              backgroundView_->setHidden(true);
              bottomShadowView_->setHidden(true);
            } else {
              floatingHeaderView_->setHidden(true);
            }
            if (completion) completion(finished);
          }));
}

void TKVx_XUBUINavigationHeaderView::setBottomShadowHidden(bool hidden, bool animated) {
  if (hidden == bottomShadowHidden_) return;
  bottomShadowHidden_ = hidden;
  if (!hidden && !showsHorizontalMargins_) {
    bottomShadowView_->setHidden(false);
    bottomShadowView_->setAlpha(0);
  }
  const bool gone = hidden || showsHorizontalMargins_;
  Animate(
      animated, 0.2, [this, gone] { bottomShadowView_->setAlpha(gone ? 0 : 1); },
      guarded([this](bool) { bottomShadowView_->setHidden(bottomShadowHidden_ || showsHorizontalMargins_); }));
}

// The change to the next header.

UIView& TKVx_XUBUINavigationHeaderView::titleContent() const {
  return titleView_ ? *titleView_ : static_cast<UIView&>(*titleLabel_);
}

void TKVx_XUBUINavigationHeaderView::setItemViewsAlpha(CGFloat alpha) {
  for (const Views* side : {&leftBarButtons_, &rightBarButtons_})
    for (const auto& view : *side) view->setAlpha(alpha);
}

std::shared_ptr<UIView> TKVx_XUBUINavigationHeaderView::containerViewForTransitionToHeaderView(UIView& header) {
  auto* next = dynamic_cast<TKVx_XUBUINavigationHeaderView*>(&header);
  if (!next) return nullptr;
  auto container = makeHeaderOfThisClass(next->frame());
  container->setStatusBarOffset(next->statusBarOffset());
  return container;
}

void TKVx_XUBUINavigationHeaderView::willTransitionToHeaderView(UIView& header, bool isPush, double /*duration*/) {
  auto* next = dynamic_cast<TKVx_XUBUINavigationHeaderView*>(&header);
  if (!next) return;
  for (TKVx_XUBUINavigationHeaderView* each : {this, next}) {
    each->setBackgroundColor(UIColor::clearColor());
    each->backgroundView_->setHidden(true);
  }
  next->layoutIfNeeded();
  const bool titleViewsDiffer = (titleView_ || next->titleView_) && titleView_ != next->titleView_;
  performingTitleTransition_ = titleViewsDiffer || titleLabel_->text() != next->titleLabel_->text() ||
                               titleLabel_->font().lineHeight() != next->titleLabel_->font().lineHeight() ||
                               titleLabel_->frame() != next->titleLabel_->frame();
  if (performingTitleTransition_) {
    for (UIView* title : {static_cast<UIView*>(next->titleLabel_.get()), next->titleView_.get()}) {
      if (!title) continue;
      title->setAlpha(0);
      Shift(*title, -titleOffsetForPush(isPush));
    }
  } else {
    titleLabel_->setHidden(true);
    if (titleView_) titleView_->setHidden(true);
  }
  next->setItemViewsAlpha(0);
  if (!next->bottomShadowHidden_) next->bottomShadowView_->setAlpha(0);
}

void TKVx_XUBUINavigationHeaderView::animateTransitionToHeaderView(UIView& header, bool isPush) {
  auto* next = dynamic_cast<TKVx_XUBUINavigationHeaderView*>(&header);
  if (!next) return;
  next->setItemViewsAlpha(1);
  setItemViewsAlpha(0);
  if (performingTitleTransition_) {
    UIView& incoming = next->titleContent();
    incoming.setAlpha(1);
    Shift(incoming, titleOffsetForPush(isPush));
    for (UIView* title : {static_cast<UIView*>(titleLabel_.get()), titleView_.get()}) {
      if (!title) continue;
      title->setAlpha(0);
      Shift(*title, titleOffsetForPush(isPush));
    }
  }
  if (!bottomShadowHidden_) bottomShadowView_->setAlpha(0);
  if (!next->bottomShadowHidden_) next->bottomShadowView_->setAlpha(1);
}

void TKVx_XUBUINavigationHeaderView::didTransitionToHeaderView(UIView& header, bool isPush) {
  auto* next = dynamic_cast<TKVx_XUBUINavigationHeaderView*>(&header);
  if (!next) return;
  for (TKVx_XUBUINavigationHeaderView* each : {this, next}) {
    if (each->showsHorizontalMargins_) continue;
    each->setBackgroundColor(uinavigationColorForNavigationBar());
    each->backgroundView_->setHidden(false);
  }
  if (performingTitleTransition_) {
    UIView& own = titleContent();
    own.setAlpha(1);
    Shift(own, -titleOffsetForPush(isPush));
  } else {
    titleLabel_->setHidden(titleView_ != nullptr);
    if (titleView_) titleView_->setHidden(false);
  }
  setItemViewsAlpha(1);
  if (!bottomShadowHidden_) bottomShadowView_->setAlpha(1);
  performingTitleTransition_ = false;
  setNeedsLayout();
}

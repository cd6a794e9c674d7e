#include "kits/navcontroller/navigation/view_controller_wrapper.h"

#include <absl/strings/str_format.h>

#include "kits/navcontroller/header/navigation_header_view.h"
#include "kits/navcontroller/navigation/navigation_controller.h"
#include "kits/style/views/view_helpers.h"
#include "map_framework/components/collections/collection_object.h"
#include "map_framework/components/support/view_helpers.h"

namespace {

// The answer of a controller that adopts the protocol, or none.
template <typename Question>
auto Ask(TKVx_XUBUIViewController* options, Question question) -> decltype((options->*question)()) {
  return options ? (options->*question)() : std::nullopt;
}

std::ptrdiff_t IndexOf(const UINavigationItem::Items& items, const UIBarButtonItem* item) {
  const auto found = std::ranges::find_if(items, [&](const auto& each) { return each.get() == item; });
  return found == items.end() ? -1 : found - items.begin();
}

}  // namespace

TKVx_XUBUIViewControllerWrapper::TKVx_XUBUIViewControllerWrapper(std::shared_ptr<UIViewController> controller)
    : viewController_(std::move(controller)),
      options_(dynamic_cast<TKVx_XUBUIViewController*>(viewController_.get())) {}

std::string TKVx_XUBUIViewControllerWrapper::description() const {
  return absl::StrFormat(
      "<TKVx_XUBUIViewControllerWrapper: %p; viewController: %s>", this,
      viewController_ ? DescribeInstance(typeid(*viewController_), viewController_.get()) : "(null)");
}

bool TKVx_XUBUIViewControllerWrapper::hasView() const {
  return Ask(options_, &TKVx_XUBUIViewController::hasView).value_or(true);
}

bool TKVx_XUBUIViewControllerWrapper::isTransientController() const {
  return Ask(options_, &TKVx_XUBUIViewController::isTransientController).value_or(false);
}

bool TKVx_XUBUIViewControllerWrapper::hidesHeaderView() const {
  if (const auto type = headerViewType()) return *type == XUBUIHeaderViewType::kNone;
  return Ask(options_, &TKVx_XUBUIViewController::hidesHeaderView).value_or(false);
}

bool TKVx_XUBUIViewControllerWrapper::controllerWantsCustomHeaderView() const {
  if (const auto type = headerViewType()) return *type == XUBUIHeaderViewType::kCustom;
  return options_ && options_->headerView().has_value();
}

bool TKVx_XUBUIViewControllerWrapper::shouldCreateDefaultHeaderView() const {
  const auto type = headerViewType();
  if ((type && *type != XUBUIHeaderViewType::kDefault) || controllerWantsCustomHeaderView() || !hasView()) return false;
  return !isTransientController();
}

bool TKVx_XUBUIViewControllerWrapper::controllerWantsCustomFooterView() const {
  return options_ && options_->footerView().has_value();
}

bool TKVx_XUBUIViewControllerWrapper::shouldAutomaticallyUpdateHeaderView() const {
  if (hidesHeaderView() || !hasView() || isTransientController()) return false;
  return Ask(options_, &TKVx_XUBUIViewController::shouldAutomaticallyUpdateHeaderView).value_or(true);
}

std::optional<UIEdgeInsets> TKVx_XUBUIViewControllerWrapper::headerViewInsets() const {
  return Ask(options_, &TKVx_XUBUIViewController::headerViewInsets);
}
std::optional<XUBUIHeaderViewType> TKVx_XUBUIViewControllerWrapper::headerViewType() const {
  return Ask(options_, &TKVx_XUBUIViewController::headerViewType);
}
std::optional<bool> TKVx_XUBUIViewControllerWrapper::headerViewShowsHorizontalMargins() const {
  return Ask(options_, &TKVx_XUBUIViewController::headerViewShowsHorizontalMargins);
}
std::optional<bool> TKVx_XUBUIViewControllerWrapper::shouldCrossFadeHeaderDuringOrientationChange() const {
  return Ask(options_, &TKVx_XUBUIViewController::shouldCrossFadeHeaderDuringOrientationChange);
}
std::optional<bool> TKVx_XUBUIViewControllerWrapper::shouldCrossFadeFooterDuringOrientationChange() const {
  return Ask(options_, &TKVx_XUBUIViewController::shouldCrossFadeFooterDuringOrientationChange);
}
std::optional<XUBUIViewControllerTransition> TKVx_XUBUIViewControllerWrapper::transitionTypeForView() const {
  return Ask(options_, &TKVx_XUBUIViewController::transitionTypeForView);
}
std::optional<XUBUIViewControllerTransition> TKVx_XUBUIViewControllerWrapper::transitionTypeForHeader() const {
  return Ask(options_, &TKVx_XUBUIViewController::transitionTypeForHeader);
}
std::optional<XUBUIViewControllerTransition> TKVx_XUBUIViewControllerWrapper::transitionTypeForFooter() const {
  return Ask(options_, &TKVx_XUBUIViewController::transitionTypeForFooter);
}
std::optional<double> TKVx_XUBUIViewControllerWrapper::transitionDuration() const {
  return Ask(options_, &TKVx_XUBUIViewController::transitionDuration);
}
std::optional<double> TKVx_XUBUIViewControllerWrapper::headerAnimationDuration() const {
  return Ask(options_, &TKVx_XUBUIViewController::headerAnimationDuration);
}

void TKVx_XUBUIViewControllerWrapper::viewportWillChange(bool animated, const CGRect& from, const CGRect& to) {
  if (options_) options_->viewportWillChange(animated, from, to);
}
void TKVx_XUBUIViewControllerWrapper::animateViewport(const CGRect& from, const CGRect& to) {
  if (options_) options_->animateViewport(from, to);
}
void TKVx_XUBUIViewControllerWrapper::viewportDidChange(bool animated, const CGRect& from, const CGRect& to) {
  if (options_) options_->viewportDidChange(animated, from, to);
}
void TKVx_XUBUIViewControllerWrapper::headerViewWillAppear(bool animated) {
  if (options_) options_->headerViewWillAppear(animated);
}
void TKVx_XUBUIViewControllerWrapper::headerViewDidAppear(bool animated) {
  if (options_) options_->headerViewDidAppear(animated);
}
void TKVx_XUBUIViewControllerWrapper::headerViewWillDisappear(bool animated) {
  if (options_) options_->headerViewWillDisappear(animated);
}
void TKVx_XUBUIViewControllerWrapper::headerViewDidDisappear(bool animated) {
  if (options_) options_->headerViewDidDisappear(animated);
}
void TKVx_XUBUIViewControllerWrapper::footerViewWillAppear(bool animated) {
  if (options_) options_->footerViewWillAppear(animated);
}
void TKVx_XUBUIViewControllerWrapper::footerViewDidAppear(bool animated) {
  if (options_) options_->footerViewDidAppear(animated);
}
void TKVx_XUBUIViewControllerWrapper::footerViewWillDisappear(bool animated) {
  if (options_) options_->footerViewWillDisappear(animated);
}
void TKVx_XUBUIViewControllerWrapper::footerViewDidDisappear(bool animated) {
  if (options_) options_->footerViewDidDisappear(animated);
}

std::shared_ptr<UIView> TKVx_XUBUIViewControllerWrapper::headerView() const {
  if (headerView_) return headerView_;
  return options_ ? options_->headerView().value_or(nullptr) : nullptr;
}

void TKVx_XUBUIViewControllerWrapper::setHeaderView(std::shared_ptr<UIView> view) {
  headerView_ = view;
  if (options_) options_->setHeaderView(std::move(view));
}

std::shared_ptr<UIView> TKVx_XUBUIViewControllerWrapper::headerViewWithBounds(const CGRect& bounds) {
  if (headerView_) return headerView_;
  if (!controllerWantsCustomHeaderView() || !options_) return nullptr;
  if (auto own = options_->headerView().value_or(nullptr)) return own;
  options_->loadHeaderViewWithBounds(bounds);
  extendHeaderViewToTopEdgeIfNecessary();
  auto loaded = options_->headerView().value_or(nullptr);
  if (loaded) loaded->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleBottomMargin);
  return loaded;
}

std::shared_ptr<UIView> TKVx_XUBUIViewControllerWrapper::footerViewWithBounds(const CGRect& bounds) {
  if (!controllerWantsCustomFooterView()) return nullptr;
  if (!options_->footerView().value_or(nullptr)) {
    options_->loadFooterViewWithBounds(bounds);
    if (auto loaded = options_->footerView().value_or(nullptr))
      loaded->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  }
  return options_->footerView().value_or(nullptr);
}

TKVx_XUBUINavigationUpdatableHeaderView* TKVx_XUBUIViewControllerWrapper::updatableHeaderView() const {
  return dynamic_cast<TKVx_XUBUINavigationUpdatableHeaderView*>(headerView().get());
}

void TKVx_XUBUIViewControllerWrapper::extendHeaderViewToTopEdgeIfNecessary() {
  auto* header = dynamic_cast<TKVx_XUBUINavigationHeaderView*>(headerView().get());
  if (!header) return;
  UIModalPresentationStyle style = viewController_->modalPresentationStyle();
  if (UIViewController* presenting = viewController_->presentingViewController())
    if (const auto presented = presenting->presentedViewController()) style = presented->modalPresentationStyle();
  CGFloat offset = 0;
  if (style == UIModalPresentationStyle::kFullScreen || !TKVx_XUBIsPad())
    offset = viewController_->prefersStatusBarHidden() ? 0 : TKVx_FLXDeviceTopSafeAreaInset();
  header->setStatusBarOffset(offset);
}

void TKVx_XUBUIViewControllerWrapper::viewControllerDidReceiveHeaderView(const std::shared_ptr<UIView>& header) {
  extendHeaderViewToTopEdgeIfNecessary();
  if (!shouldAutomaticallyUpdateHeaderView()) return;
  auto* updatable = dynamic_cast<TKVx_XUBUINavigationUpdatableHeaderView*>(header.get());
  if (!updatable) return;
  updatable->updateWithTitle(viewController_->title(), viewController_->navigationItem());
  startObserving();
}

// Observation.

void TKVx_XUBUIViewControllerWrapper::startObserving() {
  if (!viewController_ || observingViewController_) return;
  observingViewController_ = true;
  UINavigationItem& item = viewController_->navigationItem();
  navigationItemObservation_ =
      item.didChange.observe([this](UINavigationItem::Property property) { navigationItemDidChange(property); });
  shownLeftItems_ = item.leftBarButtonItems();
  shownRightItems_ = item.rightBarButtonItems();
  startObservingBarButtonItems(shownLeftItems_);
  startObservingBarButtonItems(shownRightItems_);
}

void TKVx_XUBUIViewControllerWrapper::stopObserving() {
  if (observingViewController_) {
    observingViewController_ = false;
    navigationItemObservation_ = Observation();
  }
  observedItems_.clear();
  shownLeftItems_.clear();
  shownRightItems_.clear();
}

void TKVx_XUBUIViewControllerWrapper::startObservingBarButtonItems(const UINavigationItem::Items& items) {
  for (const auto& item : items) {
    if (!item || std::ranges::any_of(observedItems_, [&](const auto& each) { return each.first == item; })) continue;
    observedItems_.emplace_back(item, item->didChange.observe([this, weak = std::weak_ptr(item)](auto property) {
      barButtonItemDidChange(weak, property);
    }));
  }
}

void TKVx_XUBUIViewControllerWrapper::stopObservingBarButtonItems(const UINavigationItem::Items& items) {
  for (const auto& item : items) std::erase_if(observedItems_, [&](const auto& each) { return each.first == item; });
}

void TKVx_XUBUIViewControllerWrapper::navigationItemDidChange(UINavigationItem::Property property) {
  TKVx_XUBUINavigationUpdatableHeaderView* header = updatableHeaderView();
  if (!header) return;
  const UINavigationItem& item = viewController_->navigationItem();
  switch (property) {
    case UINavigationItem::Property::kTitle:
      header->viewControllerDidUpdateTitle(viewController_->title(), item.title());
      break;
    case UINavigationItem::Property::kTitleView:
      header->viewControllerDidUpdateTitleView(item.titleView());
      break;
    case UINavigationItem::Property::kLeftBarButtonItems:
      stopObservingBarButtonItems(std::exchange(shownLeftItems_, item.leftBarButtonItems()));
      header->setLeftBarButtonItems(shownLeftItems_, false);
      startObservingBarButtonItems(shownLeftItems_);
      break;
    case UINavigationItem::Property::kRightBarButtonItems:
      stopObservingBarButtonItems(std::exchange(shownRightItems_, item.rightBarButtonItems()));
      header->setRightBarButtonItems(shownRightItems_, false);
      startObservingBarButtonItems(shownRightItems_);
      break;
  }
}

void TKVx_XUBUIViewControllerWrapper::barButtonItemDidChange(const std::weak_ptr<UIBarButtonItem>& weak,
                                                             UIBarButtonItem::Property property) {
  const auto item = weak.lock();
  TKVx_XUBUINavigationUpdatableHeaderView* header = updatableHeaderView();
  if (!item || !header) return;
  const UINavigationItem& navigationItem = viewController_->navigationItem();
  if (const auto left = IndexOf(navigationItem.leftBarButtonItems(), item.get()); left >= 0) {
    header->leftBarButtonItemAtIndex(left, *item, property);
  } else if (const auto right = IndexOf(navigationItem.rightBarButtonItems(), item.get()); right >= 0) {
    header->rightBarButtonItemAtIndex(right, *item, property);
  }
}

TKVx_XUBUINavigationController* TKVx_xub_navigationController(const UIViewController& controller) {
  for (UIViewController* parent = controller.parentViewController(); parent; parent = parent->parentViewController())
    if (auto* navigation = dynamic_cast<TKVx_XUBUINavigationController*>(parent)) return navigation;
  return nullptr;
}

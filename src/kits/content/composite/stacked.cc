#include "kits/content/composite/stacked.h"

#include <cmath>

#include "kits/tokens/design_system.h"
#include "map_framework/appearance/text.h"
#include "map_framework/components/support/view_helpers.h"

using Object = TKVx_DRUXStackedContentViewObject;
using View = TKVx_DRUXStackedContentView;

namespace {

/// Above and below a divider between two children side by side.
constexpr CGFloat kUprightDividerMargin = 8;

bool gContentViewReuseEnforced = false;

bool WantsDivider(const ContentViewObjectPtr& object) {
  const auto* row = dynamic_cast<const TKVx_DRUXBaseContentViewObject*>(object.get());
  return row && row->cellDividerPolicy != DRUXCellDividerPolicy::kAutomatic &&
         row->cellDividerType != DRUXCellDividerType::kNone;
}

size_t DividerCount(const Object& row) {
  const auto& children = row.stackedContentViewObjects();
  if (row.layoutType == DRUXStackedLayoutType::kVertical) return CountNumberOfVerticalDividersForNestedCVOs(children);
  return row.enableHorizontalDivider && !children.empty() ? children.size() - 1 : 0;
}

}  // namespace

std::optional<Object::ReuseLayout> TKVx_DRUXStackedContentViewObjectCellReuseLayout::create(
    const std::vector<ContentViewObjectPtr>& objects) {
  if (objects.empty()) return std::nullopt;
  Object::ReuseLayout layout;
  for (const auto& object : objects) {
    if (const auto* child = object.get()) layout.suffix_ += NameOfClass(typeid(*child)) + ".";
  }
  return layout;
}

void DRUXForceContentViewReuse() { gContentViewReuseEnforced = true; }

void DRUXConfigureContainerCornerRadius(UIView& view, CGFloat radius) {
  view.layer().setCornerRadius(std::max(0.0, radius));
  view.setClipsToBounds(radius > 0);
}

void TKVx_DRUXConfigureContainerBorder(UIView& view, bool enabled) {
  view.layer().setBorderWidth(enabled ? 1 : 0);
  view.layer().setBorderColor(enabled ? TKVx_DRUXDefaultCellDividerColor() : UIColor::clearColor());
}

void DRUXConfigureContainerShadow(UIView& view, bool enabled) {
  view.layer().setShadowColor(enabled ? TKVx_InjectWEFColor()->onConstantDarkVariant().withAlphaComponent(0.5)
                                      : UIColor());
  view.layer().setShadowOffset(enabled ? CGSize{0.1, 0.1} : CGSizeZero);
  view.layer().setShadowOpacity(enabled ? 0.28 : 0);
}

size_t CountNumberOfVerticalDividersForNestedCVOs(const std::vector<ContentViewObjectPtr>& objects) {
  return objects.empty() ? 0 : std::count_if(objects.begin(), objects.end() - 1, WantsDivider);
}

Object::TKVx_DRUXStackedContentViewObject(std::vector<ContentViewObjectPtr> children,
                                          std::optional<ReuseLayout> cellReuseLayout)
    : children_(std::move(children)), reuseLayout_(std::move(cellReuseLayout)) {
  std::erase(children_, nullptr);
  if (!reuseLayout_ && gContentViewReuseEnforced) reuseLayout_ = ReuseLayout::create(children_);
}

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<View>(); }

View::TKVx_DRUXStackedContentView(const CGRect& frame) : TKVx_DRUXBaseContentView(frame) {
  addGestureRecognizer(tap_);
  observe(tap_->recognized, [this] { handleTap(); });
  addSubview(container_);
}

CGFloat View::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
  const auto* row = dynamic_cast<const Object*>(&object);
  if (!row) return 0;
  const UIEdgeInsets padding = TKVx_DRUXPaddingFromContentViewObject(object);
  const auto& children = row->stackedContentViewObjects();
  width -= padding.horizontal();
  CGFloat height = 0;
  if (row->layoutType == DRUXStackedLayoutType::kVertical) {
    for (const auto& child : children) height += HeightOfContentViewObject(*child, width);
    height += DividerCount(*row) * TKVx_DRUXDefaultCellDividerThickness();
  } else {
    for (const auto& child : children)
      height = std::max(height, HeightOfContentViewObject(*child, width / children.size()));
  }
  return height + padding.vertical();
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  const auto* next = dynamic_cast<const Object*>(object.get());
  if (!next) return;
  if (!canReuseChildrenFor(*next)) tearDown();
  TKVx_DRUXBaseContentView::updateViewWithObject(object);
  DRUXConfigureContainerShadow(*container_, next->enableContainerShadow);
  TKVx_DRUXConfigureContainerBorder(*container_, next->enableContainerBorder);
  DRUXConfigureContainerCornerRadius(*container_, next->cornerRadius);
  container_->setBackgroundColor(next->containerBackgroundColor);
  setUserInteractionEnabled(next->userInteractionEnabled);
  tap_->cancelsTouchesInView = next->shouldCancelTapsToViews;
  tap_->shouldBegin = next->tapGestureDelegate.shouldBegin;
  tap_->shouldReceiveTouch = next->tapGestureDelegate.shouldReceiveTouch;
  tap_->shouldRecognizeSimultaneously = next->tapGestureDelegate.shouldRecognizeSimultaneously;
  updateChildren();
  updateDividers();
}

bool View::canReuseChildrenFor(const Object& next) const {
  return row() && next.cellReuseLayout() && next.cellReuseLayout() == row()->cellReuseLayout() &&
         next.stackedContentViewObjects().size() == children_.size();
}

void View::updateChildren() {
  for (size_t i = 0; const auto& object : row()->stackedContentViewObjects()) {
    if (i == children_.size()) container_->addSubview(children_.emplace_back(object->contentViewClass().make()));
    children_[i++]->updateViewWithObject(object);
  }
}

void View::updateDividers() {
  const size_t count = DividerCount(*row());
  for (; dividers_.size() > count; dividers_.pop_back()) dividers_.back()->removeFromSuperview();
  while (dividers_.size() < count) container_->addSubview(dividers_.emplace_back(TKVx_DRUXCellDividerView()));
}

void View::tearDown() {
  for (const auto& child : std::exchange(children_, {})) child->removeFromSuperview();
  for (const auto& divider : std::exchange(dividers_, {})) divider->removeFromSuperview();
}

void View::prepareForReuse() {
  TKVx_DRUXBaseContentView::prepareForReuse();
  if (!row() || !row()->cellReuseLayout()) tearDown();
  for (const auto& child : children_) child->prepareForReuse();
  container_->setBackgroundColor({});
  tap_->shouldBegin = nullptr;
  tap_->shouldReceiveTouch = nullptr;
  tap_->shouldRecognizeSimultaneously = nullptr;
}

void View::layoutSubviews() {
  if (children_.empty()) return;
  container_->setFrame(bounds().inset(TKVx_DRUXPaddingFromContentViewObject(*row())));
  row()->layoutType == DRUXStackedLayoutType::kVertical ? layOutVertically() : layOutHorizontally();
  if (typeid(*this) == typeid(View)) TKVx_xub_relayoutSubviewsForRTL(*container_);
}

void View::layOutVertically() {
  const CGFloat width = container_->bounds().width();
  CGFloat y = 0;
  const auto place = [&](UIView& view, CGFloat height) {
    view.setFrame({0, std::exchange(y, y + height), width, height});
  };
  auto divider = dividers_.begin();
  for (size_t i = 0; const auto& object : row()->stackedContentViewObjects()) {
    place(*children_[i++], HeightOfContentViewObject(*object, width));
    if (WantsDivider(object) && divider != dividers_.end()) place(**divider++, TKVx_DRUXDefaultCellDividerThickness());
  }
}

void View::layOutHorizontally() {
  const CGFloat thickness = TKVx_DRUXDefaultCellDividerThickness();
  const CGFloat share = std::floor((container_->bounds().width() - dividers_.size() * thickness) / children_.size());
  CGFloat x = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    const CGFloat intrinsic = children_[i]->intrinsicContentSize().width;
    const CGFloat width = intrinsic > 0 ? std::min(intrinsic, share) : share;
    const CGFloat height = HeightOfContentViewObject(*row()->stackedContentViewObjects()[i], width);
    children_[i]->setFrame({x, 0, width, height});
    x += width;
    if (i >= dividers_.size()) continue;
    dividers_[i]->setFrame({x, kUprightDividerMargin, thickness, height - 2 * kUprightDividerMargin});
    x += thickness;
  }
}

void View::handleTap() {
  const auto tapped = std::dynamic_pointer_cast<Object>(object());
  const auto delegate = tapped ? tapped->delegate.lock() : nullptr;
  if (!delegate) return;
  for (const auto& child : std::vector(children_)) {
    const CGPoint point = tap_->locationInView(child.get());
    if (child->pointInside(point)) delegate->didTapStackedContentView(*tapped, *child, point);
  }
}

std::string View::accessibilityLabel() const {
  if (std::string own = objectAccessibilityLabel(); !own.empty()) return own;
  std::vector<std::string> labels;
  for (const auto& child : children_) labels.push_back(child->accessibilityLabel());
  return TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings(labels);
}

std::vector<UIAccessibilityCustomAction> View::accessibilityCustomActions() const {
  if (!row() || !row()->isAccessibilityElement()) return {};
  auto actions = row()->accessibilityCustomActions();
  if (!actions.empty()) return actions;
  for (const auto& child : children_)
    std::ranges::copy(child->accessibilityCustomActions(), std::back_inserter(actions));
  return actions;
}

void View::accessibilityElementDidBecomeFocused() {
  if (const auto delegate = row() ? row()->delegate.lock() : nullptr)
    delegate->accessibilityElementDidBecomeFocused(*row());
}

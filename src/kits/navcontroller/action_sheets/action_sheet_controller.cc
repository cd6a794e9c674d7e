#include "kits/navcontroller/action_sheets/action_sheet_controller.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "kits/navcontroller/modal/action_sheet.h"
#include "map_framework/components/support/view_helpers.h"
#include "platform/views/window.h"

namespace {

/// How the dialog draws a sheet's ordinary rows; its own styles give cancel and destructive rows.
constexpr auto kSheetRowStyle = static_cast<XUBDialogActionStyle>(3);

XUBDialogActionStyle DialogStyleFor(XUBActionStyle style) {
  switch (style) {
    case XUBActionStyle::kDestructive:
      return XUBDialogActionStyle::kDestructive;
    case XUBActionStyle::kCancel:
      return XUBDialogActionStyle::kCancel;
    case XUBActionStyle::kDefault:
      break;
  }
  return kSheetRowStyle;
}

bool IsRegularPad(const UITraitCollection& traits) {
  return traits.horizontalSizeClass == UIUserInterfaceSizeClass::kRegular && TKVx_XUBIsPad();
}

/// The sheet controllers that containers keep alive, by container. Entries go when the sheet has been dismissed.
struct PresenterReference {
  std::weak_ptr<const UIViewController> container;
  std::shared_ptr<TKVx_XUBActionSheetController> controller;
};
std::unordered_map<const UIViewController*, PresenterReference>& PresenterReferences() {
  static auto* references = new std::unordered_map<const UIViewController*, PresenterReference>;
  return *references;
}

}  // namespace

std::shared_ptr<TKVx_XUBActionSheetController> TKVx_xub_presentingSheetController(const UIViewController& container) {
  auto& references = PresenterReferences();
  const auto found = references.find(&container);
  if (found == references.end()) return nullptr;
  if (found->second.container.expired()) {
    references.erase(found);
    return nullptr;
  }
  return found->second.controller;
}

void TKVx_xub_setPresentingSheetController(const UIViewController& container,
                                           std::shared_ptr<TKVx_XUBActionSheetController> controller) {
  auto& references = PresenterReferences();
  std::erase_if(references, [](const auto& entry) { return entry.second.container.expired(); });
  if (!controller) {
    references.erase(&container);
    return;
  }
  references[&container] = {UIResponder::shared(&container), std::move(controller)};
}

// Actions.

std::shared_ptr<TKVx_XUBAction> TKVx_XUBAction::copy() const {
  auto copied = actionWithTitle(title, style, handler);
  copied->automationIdentifier = automationIdentifier;
  return copied;
}

// The scroll view around the dialog.

TKVx_XUBDialogContainerScrollView::TKVx_XUBDialogContainerScrollView(const CGRect& frame,
                                                                     std::shared_ptr<TKVx_XUBDialogView> dialogView)
    : UIScrollView(frame), dialogView_(std::move(dialogView)) {
  dialogView_->setFrame(bounds());
  dialogView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  keptBackgroundColor_ = dialogView_->backgroundColor();
  addSubview(dialogView_);
}

void TKVx_XUBDialogContainerScrollView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  dialogView_->sizeToFit();
  setContentSize(dialogView_->frame().size);
}

// The content controller.

TKVx_XUBActionSheetDialogViewController::TKVx_XUBActionSheetDialogViewController(const std::string& message)
    : actionSheetView_(MakeView<TKVx_XUBDialogView>()) {
  actionSheetView_->titleLabel()->setText(message);
  actionSheetView_->applyActionSheetLayout(TKVx_kXUBActionSheetDefaultButtonHeight);
}

void TKVx_XUBActionSheetDialogViewController::loadView() {
  auto scroll = MakeView<TKVx_XUBDialogContainerScrollView>(CGRect(), actionSheetView_);
  scroll->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  TKVx_XUBActionSheet::applyContainerShadowToLayer(scroll->layer());
  setView(std::move(scroll));
}

UIViewController* TKVx_XUBActionSheetDialogViewController::targetViewControllerForInterfaceOrientationQuery() const {
  return queryingSupportedOrientations_ ? nullptr : presentingViewController();
}

UIInterfaceOrientationMask TKVx_XUBActionSheetDialogViewController::supportedInterfaceOrientations() const {
  const UIViewController* target = targetViewControllerForInterfaceOrientationQuery();
  if (!target) return UIViewController::supportedInterfaceOrientations();
  queryingSupportedOrientations_ = true;
  const UIInterfaceOrientationMask answer = target->supportedInterfaceOrientations();
  queryingSupportedOrientations_ = false;
  return answer;
}

void TKVx_XUBActionSheetDialogViewController::viewDidDisappear(bool animated) {
  UIViewController::viewDidDisappear(animated);
  if (isBeingDismissed() && didDisappearByDismissal) didDisappearByDismissal();
}

void TKVx_XUBActionSheetDialogViewController::didMoveToParentViewController(UIViewController* parent) {
  UIViewController::didMoveToParentViewController(parent);
  if (!parent) return;
  actionSheetView_->setFitDialogToContents(IsRegularPad(traitCollection()));
  actionSheetView_->sizeToFit();
  setPreferredContentSize(actionSheetView_->bounds().size);
}

// The sheet controller.

std::shared_ptr<TKVx_XUBActionSheetController> TKVx_XUBActionSheetController::actionSheetController(
    const std::string& message) {
  auto controller = std::make_shared<TKVx_XUBActionSheetController>(MadeByFactory(), message);
  controller->chooseContainer();
  return controller;
}

TKVx_XUBActionSheetController::TKVx_XUBActionSheetController(MadeByFactory, const std::string& message)
    : actionsController_(MakeController<TKVx_XUBActionSheetDialogViewController>(message)) {
  dialog().setShouldDrawButtonDividers(true);
}

void TKVx_XUBActionSheetController::chooseContainer() {
  // A container dismissed by someone else, not through this controller, lets it go as well.
  actionsController_->didDisappearByDismissal = [weak = weak_from_this()] {
    if (const auto self = weak.lock(); self && !self->dismissing_) self->releaseFromContainer();
  };
  // Chosen once: a later change of size class keeps the container.
  const auto key = UIScreen::main().keyWindow();
  UIViewController* root = key ? key->rootViewController().get() : nullptr;
  const bool regular =
      root ? root->traitCollection().horizontalSizeClass == UIUserInterfaceSizeClass::kRegular : TKVx_XUBIsPad();
  if (regular && TKVx_XUBIsPad()) {
    auto popover = MakeController<TKVx_XUBPopoverViewController>(actionsController_);
    popover->setDelegate(weak_from_this());
    containerViewController_ = std::move(popover);
    return;
  }
  dialog().setInsetsContentViewsToSafeArea(true);
  auto sheet = MakeController<TKVx_XUBBottomSheetController>(actionsController_);
  sheet->setDelegate(weak_from_this());
  sheet->setCornerRoundingBehavior(cornerRounding_);
  containerViewController_ = std::move(sheet);
}

void TKVx_XUBActionSheetController::addAction(std::shared_ptr<TKVx_XUBAction> action) {
  actions_.push_back(action);
  dialog().addTitle(action->title, action->iconImage, DialogStyleFor(action->style), action->automationIdentifier,
                    action->accessibilityTraits, {}, action->showDivider, [weak = weak_from_this(), action] {
                      if (const auto self = weak.lock()) self->dismissWithAction(action, true);
                    });
}

void TKVx_XUBActionSheetController::setCornerRoundingBehavior(XUBSheetCornerRounding behavior) {
  if (behavior == cornerRounding_) return;
  cornerRounding_ = behavior;
  if (const auto sheet = bottomSheetController()) sheet->setCornerRoundingBehavior(behavior);
}

void TKVx_XUBActionSheetController::presentFromViewController(UIViewController& presenter, bool animated,
                                                              std::function<void()> completion) {
  // A sheet over a sheet shares its dimming, so the lower one stays dimmed while the upper one comes and goes.
  if (auto* lower = dynamic_cast<TKVx_XUBBottomSheetController*>(&presenter)) {
    if (const auto sheet = bottomSheetController()) sheet->setDimmingView(lower->dimmingView());
  }
  if (const auto popover = popoverViewController()) {
    popover->permittedArrowDirections = permittedArrowDirections;
    popover->menuAnchor = anchorCorner;
    popover->sourceView = sourceView;
    const double epsilon = std::numeric_limits<double>::epsilon();
    const bool noOffset = std::abs(offset.width) < epsilon && std::abs(offset.height) < epsilon;
    popover->sourceRect =
        noOffset || !sourceView ? CGRect() : sourceView->bounds().offsetBy(offset.width, offset.height);
  }
  dismissing_ = false;
  TKVx_xub_setPresentingSheetController(*containerViewController_, shared_from_this());
  presenter.presentViewController(containerViewController_, animated, std::move(completion));
}

void TKVx_XUBActionSheetController::dismissWithAction(std::shared_ptr<TKVx_XUBAction> action, bool animated,
                                                      std::function<void()> completion) {
  UIViewController* presenter = containerViewController_->presentingViewController();
  if (dismissing_ || !presenter) return;
  dismissing_ = true;
  presenter->dismissViewController(animated, [self = shared_from_this(), action, completion = std::move(completion)] {
    if (action && action->handler) action->handler(*action);
    const auto delegate = self->delegate_.lock();
    if (delegate) {
      delegate->actionSheetDidDisappear(*self);
      delegate->actionSheetDidDisappear(*self, !action || action->style == XUBActionStyle::kCancel);
    }
    if (completion) completion();
    self->dismissing_ = false;
    self->releaseFromContainer();
  });
}

void TKVx_XUBActionSheetController::releaseFromContainer() {
  TKVx_xub_setPresentingSheetController(*containerViewController_, nullptr);
}

double TKVx_XUBActionSheetController::presentationTransitionDuration() const {
  if (const auto sheet = bottomSheetController()) return sheet->presentationTransitionDuration();
  if (const auto popover = popoverViewController()) return popover->presentationTransitionDuration();
  return 0;
}

void TKVx_XUBActionSheetController::setPresentationTransitionDuration(double seconds) {
  if (const auto sheet = bottomSheetController()) sheet->setPresentationTransitionDuration(seconds);
  if (const auto popover = popoverViewController()) popover->setPresentationTransitionDuration(seconds);
}

double TKVx_XUBActionSheetController::dismissalTransitionDuration() const {
  if (const auto sheet = bottomSheetController()) return sheet->dismissalTransitionDuration();
  if (const auto popover = popoverViewController()) return popover->dismissalTransitionDuration();
  return 0;
}

void TKVx_XUBActionSheetController::setDismissalTransitionDuration(double seconds) {
  if (const auto sheet = bottomSheetController()) sheet->setDismissalTransitionDuration(seconds);
  if (const auto popover = popoverViewController()) popover->setDismissalTransitionDuration(seconds);
}

void TKVx_XUBActionSheetController::bottomSheetControllerDidCancel(TKVx_XUBBottomSheetController&) {
  dismissWithAction(nullptr, true);
}

void TKVx_XUBActionSheetController::popoverViewControllerDidCancel(TKVx_XUBPopoverViewController&) {
  dismissWithAction(nullptr, true);
}

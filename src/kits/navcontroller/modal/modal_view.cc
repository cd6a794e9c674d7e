#include "kits/navcontroller/modal/modal_view.h"

#include <utility>

#include "kits/navcontroller/dialogs/dialog_link_text_view.h"
#include "kits/navcontroller/modal/modal_window_controller.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/foundation/application.h"
#include "platform/views/controls/button.h"
#include "platform/views/controls/label.h"
#include "platform/views/window.h"

namespace {

constexpr CGFloat kContainerElevation = 24;

CGRect KeyRootBounds() {
  const auto key = UIScreen::main().keyWindow();
  const auto& root = key ? key->rootViewController() : nullptr;
  return root ? root->view()->bounds() : CGRect();
}

}  // namespace

TKVx_XUBModalView::TKVx_XUBModalView(std::weak_ptr<const void> target)
    : TKVx_XUBModalPresentation(KeyRootBounds()), target_(std::move(target)) {}

TKVx_XUBModalView::~TKVx_XUBModalView() = default;

void TKVx_XUBModalView::setUp() {
  TKVx_XUBModalPresentation::setUp();
  setAutoresizingMask(UIViewAutoresizingFlexibleSize);

  backgroundCancelButton_ = MakeView<UIButton>(bounds());
  backgroundCancelButton_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  backgroundCancelButton_->setAccessibilityTraits(UIAccessibilityTraitNone);
  backgroundCancelButton_->setEnabled(dismissesOnBackgroundTap_);
  backgroundCancelButton_->setIsAccessibilityElement(dismissesOnBackgroundTap_);
  backgroundCancelButton_->setAccessibilityLabel(XUBDialogResources::dialogDismissModalViewVoiceOverMessage());
  backgroundCancelButton_->setAccessibilityHint(XUBDialogResources::dialogDismissModalViewVoiceOverHint());
  // Fixed now, while the modal view is in no window yet: the middle of the screen that it will cover.
  backgroundCancelButton_->setAccessibilityActivationPoint(
      backgroundCancelButton_->convertPointToView(backgroundCancelButton_->bounds().center(), nullptr));
  observe(backgroundCancelButton_->tapped, [this] { cancel(); });
  addSubview(backgroundCancelButton_);

  dialogView_ = MakeView<TKVx_XUBDialogView>(bounds());
  dialogView_->layer().setShadowRadius(8);
  dialogView_->layer().setShadowOffset({0, 2});
  dialogView_->layer().setShadowOpacity(0.1);
  addSubview(dialogView_);
  setAccessibilityViewIsModal(true);
}

void TKVx_XUBModalView::applyContainerShadowToLayer(CALayer& layer) {
  if (auto* shadow = dynamic_cast<TKVx_FLXShadowLayer*>(&layer)) shadow->setElevation(kContainerElevation);
}

void TKVx_XUBModalView::prepareToShow() {
  TKVx_XUBModalWindowController::sharedController().presentModal(
      std::static_pointer_cast<TKVx_XUBModalPresentation>(UIView::shared(this)));
}

void TKVx_XUBModalView::dismissWithAnimations(std::optional<std::vector<UIViewKeyframe>> animations,
                                              Completion completion) {
  TKVx_XUBModalWindowController::sharedController().dismissModal(
      std::static_pointer_cast<TKVx_XUBModalPresentation>(UIView::shared(this)), std::move(animations),
      std::move(completion));
}

void TKVx_XUBModalView::sizeToFitContents() {
  sizeToFit();
  if (dialogView_) dialogView_->sizeToFit();
}

void TKVx_XUBModalView::setShouldDismissOnBackgroundTap(bool dismisses) {
  if (dismisses == dismissesOnBackgroundTap_) return;
  dismissesOnBackgroundTap_ = dismisses;
  backgroundCancelButton_->setEnabled(dismisses);
  backgroundCancelButton_->setIsAccessibilityElement(dismisses);
}

void TKVx_XUBModalView::setShouldDismissOnApplicationBackground(bool dismisses) {
  backgroundObservation_ =
      dismisses ? foundation::NotificationCenter::defaultCenter().observe(
                      UIApplicationDidEnterBackgroundNotification,
                      guarded([this](const foundation::Notification&) { dismissDueToApplicationBackground(); }))
                : Observation();
  dismissesOnApplicationBackground_ = dismisses;
}

bool TKVx_XUBModalView::shouldReceiveTouch(CGPoint point) const {
  return !dialogView_ || !dialogView_->bounds().contains(convertPointToView(point, dialogView_.get()));
}

// The shadow is put away while the screen turns. Only the first of overlapping rotations saves it, and a modal view
// that arrived while the screen was turning keeps the shadow it has.
void TKVx_XUBModalView::willRotateToInterfaceOrientation(UIInterfaceOrientation /*orientation*/, double /*duration*/) {
  if (!dialogView_) return;
  if (!cachedShadowOpacity_) cachedShadowOpacity_ = static_cast<float>(dialogView_->layer().shadowOpacity());
  dialogView_->layer().setShadowOpacity(0);
}

void TKVx_XUBModalView::didRotateFromInterfaceOrientation(UIInterfaceOrientation /*orientation*/) {
  if (!dialogView_) return;
  if (cachedShadowOpacity_) dialogView_->layer().setShadowOpacity(*std::exchange(cachedShadowOpacity_, std::nullopt));
  dialogView_->flashScrollIndicators();
}

std::shared_ptr<UIAccessibilityElement> TKVx_XUBModalView::accessibilityElementForVoiceOverPresentation() const {
  if (!dialogView_) return dismissesOnBackgroundTap_ ? backgroundCancelButton_ : nullptr;
  for (const std::shared_ptr<UIView>& text :
       {std::shared_ptr<UIView>(dialogView_->titleLabel()), std::shared_ptr<UIView>(dialogView_->subtitleLabel()),
        std::shared_ptr<UIView>(dialogView_->attributedTextLabel())}) {
    if (!text->accessibilityLabel().empty()) return text;
  }
  if (dismissesOnBackgroundTap_) return backgroundCancelButton_;
  if (auto first = dialogView_->accessibilityElementForFirstAction()) return first;
  return dialogView_;
}

// Actions.

void TKVx_XUBModalView::addTitleWithCancelAction(const std::string& title, std::string_view identifier,
                                                 std::function<void()> action) {
  addTitle(title, UIImage(), XUBDialogActionStyle::kCancel, identifier, std::move(action));
}

void TKVx_XUBModalView::addTitleWithDestructiveAction(const std::string& title, std::string_view identifier,
                                                      std::function<void()> action) {
  addTitle(title, UIImage(), XUBDialogActionStyle::kDestructive, identifier, std::move(action));
}

void TKVx_XUBModalView::addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                 std::string_view identifier, std::function<void()> action) {
  addTitle(title, icon, style, identifier, UIAccessibilityTraitNone, std::move(action));
}

void TKVx_XUBModalView::addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                 std::string_view identifier, UIAccessibilityTraits traits,
                                 std::function<void()> action) {
  addTitle(title, icon, style, identifier, traits, {}, /*showHorizontalDivider=*/true, std::move(action));
}

void TKVx_XUBModalView::addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                 std::string_view identifier, UIAccessibilityTraits traits, const UIEdgeInsets& insets,
                                 bool showHorizontalDivider, std::function<void()> action) {
  if (!dialogView_) return;  // Gone with a dismissal.
  const bool cancels = isCancelIdentifier(identifier);
  dialogView_->addTitle(title, icon, style, std::string(identifier), traits, insets, showHorizontalDivider,
                        [self = weak_from_this(), this, cancels, action = std::move(action)] {
                          if (action) action();
                          if (const auto alive = self.lock()) dismissWithCancelAction(cancels);
                        });
}

void TKVx_XUBModalView::addTitleWithCancelSelector(const std::string& title, std::string_view identifier,
                                                   XUBModalViewSelector selector) {
  addTitleWithSelector(title, UIImage(), XUBDialogActionStyle::kCancel, identifier, std::move(selector));
}

void TKVx_XUBModalView::addTitleWithDestructiveSelector(const std::string& title, std::string_view identifier,
                                                        XUBModalViewSelector selector) {
  addTitleWithSelector(title, UIImage(), XUBDialogActionStyle::kDestructive, identifier, std::move(selector));
}

void TKVx_XUBModalView::addTitleWithSelector(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                             std::string_view identifier, UIAccessibilityTraits traits,
                                             std::any userObject, XUBModalViewSelector selector) {
  addTitle(title, icon, style, identifier, traits,
           [self = weak_from_this(), this, userObject = std::move(userObject), selector = std::move(selector)] {
             const auto alive = self.lock();
             if (!alive || !selector || target_.expired()) return;
             selector(*this, userObject.has_value() ? userObject : userObject_);
           });
}

void TKVx_XUBModalView::addButton(std::shared_ptr<UIButton> button, std::function<void()> action) {
  if (!dialogView_ || !button) return;
  dialogView_->addButton(std::move(button), XUBDialogActionStyle::kButton,
                         [self = weak_from_this(), this, action = std::move(action)] {
                           if (action) action();
                           if (const auto alive = self.lock()) dismiss();
                         });
}

void TKVx_XUBModalView::addButtonWithSelector(std::shared_ptr<UIButton> button, std::any userObject,
                                              XUBModalViewSelector selector) {
  if (!dialogView_ || !button) return;
  // Sent only while the target lives; a released target gets nothing.
  dialogView_->addButton(
      std::move(button), XUBDialogActionStyle::kButton,
      [self = weak_from_this(), this, userObject = std::move(userObject), selector = std::move(selector)] {
        const auto alive = self.lock();
        if (alive && selector && !target_.expired()) selector(*this, userObject);
      });
}

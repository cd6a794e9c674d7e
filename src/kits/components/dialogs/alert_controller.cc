#include "kits/components/dialogs/alert_controller.h"

#include <cfloat>
#include <cmath>

#include "platform/foundation/bundle.h"

namespace {

constexpr char kDialogStrings[] = "FabrineDialogs";
constexpr char kDialogBundle[] = "FabrineDialogs.bundle";

UIColor OrBlack(const UIColor& color) { return color ? color : UIColor::blackColor(); }

/// Equal but for rounding: a few units in the last place of their size, or both next to zero.
bool NearlyEqual(CGFloat a, CGFloat b) {
  const CGFloat difference = std::abs(a - b);
  return difference < DBL_MIN || difference < 3 * DBL_EPSILON * std::abs(a + b);
}

}  // namespace

TKVx_FLXAlertController::TKVx_FLXAlertController(const std::string& title, std::string message)
    : message_(std::move(message)) {
  UIViewController::setTitle(title);
  UIViewController::setTransitioningDelegate(transitionController_);
  UIViewController::setModalPresentationStyle(UIModalPresentationStyle::kCustom);
  transitionController_->didMakePresentationController =
      guarded([this](TKVx_FLXDialogPresentationController& presentation) { configurePresentation(presentation); });
}

TKVx_FLXAlertController::TKVx_FLXAlertController(const std::string& title, const NSAttributedString& message)
    : TKVx_FLXAlertController(title) {
  attributedMessage_ = message;
}

std::shared_ptr<TKVx_FLXAlertController> TKVx_FLXAlertController::alertControllerWithTitle(const std::string& title,
                                                                                           std::string message) {
  return MakeController<TKVx_FLXAlertController>(title, std::move(message));
}

std::shared_ptr<TKVx_FLXAlertController> TKVx_FLXAlertController::alertControllerWithTitle(
    const std::string& title, const NSAttributedString& message) {
  return MakeController<TKVx_FLXAlertController>(title, message);
}

// Settings.

void TKVx_FLXAlertController::setTitle(const std::string& title) {
  UIViewController::setTitle(title);
  if (View* view = alertView()) view->setTitle(title);
  refreshAccessibilityLabels();
  refreshPreferredSize();
}

void TKVx_FLXAlertController::setTitleAlignment(NSTextAlignment alignment) {
  forward(titleAlignment_, alignment, &View::setTitleAlignment);
  if (View* view = alertView()) view->setTitleIconAlignment(titleIconAlignment());
}

void TKVx_FLXAlertController::setTitleIconAlignment(NSTextAlignment alignment) {
  titleIconAlignment_ = alignment;
  if (View* view = alertView()) view->setTitleIconAlignment(alignment);
}

void TKVx_FLXAlertController::setTitleIcon(const UIImage& icon) {
  forward(titleIcon_, icon, &View::setTitleIcon);
  refreshAccessibilityLabels();
  refreshPreferredSize();
}

void TKVx_FLXAlertController::setTitleIconView(std::shared_ptr<UIView> view) {
  forward(titleIconView_, view, &View::setTitleIconView);
  refreshAccessibilityLabels();
  refreshPreferredSize();
}

std::shared_ptr<UIImageView> TKVx_FLXAlertController::titleIconImageView() const {
  return alertView() ? alertView()->titleIconImageView() : nullptr;
}

std::string TKVx_FLXAlertController::imageAccessibilityLabel() const {
  if (imageAccessibilityLabel_ || !alertView()) return imageAccessibilityLabel_.value_or("");
  const std::shared_ptr<UIView> icon = titleIconImageView() ? titleIconImageView() : titleIconView_;
  return icon ? icon->accessibilityLabel() : "";
}

void TKVx_FLXAlertController::setLabel(std::optional<std::string>& member, const std::optional<std::string>& label) {
  member = label;
  refreshAccessibilityLabels();
}

void TKVx_FLXAlertController::setMessage(std::string message) {
  message_ = std::move(message);
  refreshMessage();
}

void TKVx_FLXAlertController::setAttributedMessage(const NSAttributedString& message) {
  attributedMessage_ = message;
  refreshMessage();
}

void TKVx_FLXAlertController::setAttributedLinkColor(const UIColor& color) {
  attributedLinkColor_ = color;
  if (View* view = alertView()) view->messageTextView().setTintColor(color);
}

void TKVx_FLXAlertController::setAccessoryView(std::shared_ptr<UIView> view) {
  if (view == accessoryView_) return;
  forward(accessoryView_, view, &View::setAccessoryView);
  refreshPreferredSize();
}

void TKVx_FLXAlertController::setPYXButtonEnabled(bool enabled) {
  actionManager_->setPYXButtonEnabled(enabled);
  if (View* view = alertView()) view->setPYXButtonEnabled(enabled);
}

const foundation::Bundle& TKVx_FLXAlertController::bundle() {
  static const foundation::Bundle dialogs(bundlePathWithName(kDialogBundle));
  return dialogs;
}

std::string TKVx_FLXAlertController::bundlePathWithName(std::string_view name) {
  // The kit's resource bundles lie at the top of the library's own resources.
  return std::string(name);
}

void TKVx_FLXAlertController::updateFontsForDynamicType() {
  if (View* view = alertView()) view->updateFonts();
  refreshPreferredSize();
}

void TKVx_FLXAlertController::setScrimColor(const UIColor& color) {
  scrimColor_ = color;
  TKVx_flx_dialogPresentationController(*this)->setScrimColor(color);
}

void TKVx_FLXAlertController::setCornerRadius(CGFloat radius) {
  forward(cornerRadius_, radius, &View::setCornerRadius);
  cornerRadiusSet_ = true;
  TKVx_flx_dialogPresentationController(*this)->setDialogCornerRadius(radius);
}

void TKVx_FLXAlertController::setElevation(CGFloat elevation) {
  const CGFloat previous = std::exchange(elevation_, elevation);
  elevationSet_ = true;
  TKVx_flx_dialogPresentationController(*this)->setDialogElevation(elevation);
  if (!NearlyEqual(previous, elevation)) TKVx_flx_elevationDidChange(*view());
}

void TKVx_FLXAlertController::setShadowColor(const UIColor& color) {
  shadowColor_ = color;
  TKVx_flx_dialogPresentationController(*this)->setDialogShadowColor(color);
}

void TKVx_FLXAlertController::configurePresentation(TKVx_FLXDialogPresentationController& presentation) const {
  if (scrimColor_) presentation.setScrimColor(scrimColor_);
  if (cornerRadiusSet_) presentation.setDialogCornerRadius(cornerRadius_);
  if (elevationSet_) presentation.setDialogElevation(elevation_);
  presentation.setDialogShadowColor(shadowColor_);
}

// Loading.

void TKVx_FLXAlertController::viewDidLoad() {
  View& view = *alertView();
  view.setActionManager(actionManager_);
  view.setPYXButtonEnabled(isPYXButtonEnabled());
  view.setAdjustsFontForContentSizeCategory(adjustsFont_);
  view.setCornerRadius(cornerRadius_);
  if (backgroundColor_) view.setBackgroundColor(backgroundColor_);
  setUpTitle(view);
  setUpContent(view);
  setUpActions(view);
  refreshPreferredSize();
  const auto announcement = bundle().findString("FabrineDialogsPresentedAccessibilityAnnouncement", kDialogStrings);
  UIAccessibility::shared().post({UIAccessibilityNotification::Kind::kScreenChanged, announcement.value_or(""), {}});
}

void TKVx_FLXAlertController::setUpTitle(View& view) const {
  view.setTitle(title());
  view.setTitleFont(titleFont_);
  view.setTitleColor(OrBlack(titleColor_));
  view.setTitleAlignment(titleAlignment_);
  view.setTitleIcon(titleIcon_);
  view.setTitleIconTintColor(titleIconTintColor_);
  view.setTitleIconAlignment(titleIconAlignment());
  view.setTitleIconView(titleIconView_);
  view.setTitlePinsToTop(titlePinsToTop_);
}

void TKVx_FLXAlertController::setUpContent(View& view) {
  view.setShouldPlaceAccessoryViewAboveMessage(accessoryAboveMessage_);
  view.setAccessoryView(accessoryView_);
  view.setMessageFont(messageFont_);
  view.setMessageAlignment(messageAlignment_);
  refreshMessage();
  if (messageColor_ || attributedMessage_.empty()) view.setMessageColor(OrBlack(messageColor_));
  view.messageTextView().setTintColor(attributedLinkColor_);
  view.messageTextView().shouldInteractWithLink = [alert = std::weak_ptr(shared(this))](
                                                      const UITextView::Link& link, UITextItemInteraction interaction) {
    const auto self = alert.lock();
    const auto action = self ? self->attributedMessageAction : nullptr;
    return self && (!action || action(link, interaction));
  };
  observe(view.messageTextView().didSelectLink, [this](const UITextView::Link& link) { didRequestLink.emit(link); });
}

void TKVx_FLXAlertController::setUpActions(View& view) {
  if (buttonTitleColor_) view.setButtonColor(buttonTitleColor_);
  if (buttonInkColor_) view.setButtonInkColor(buttonInkColor_);
  view.setEnableRippleBehavior(enableRippleBehavior_);
  view.setOrderVerticalActionsByEmphasis(firstActionOnTop_);
  view.setActionsHorizontalAlignment(rowAlignment_);
  view.setActionsHorizontalAlignmentInVerticalLayout(columnAlignment_);
  for (const Action& action : actions()) addButtonToAlertViewForAction(action);
}

void TKVx_FLXAlertController::refreshMessage() {
  if (View* view = alertView())
    view->setMessage(attributedMessage_.empty() ? NSAttributedString(message_) : attributedMessage_);
  refreshAccessibilityLabels();
  refreshPreferredSize();
}

void TKVx_FLXAlertController::refreshAccessibilityLabels() const {
  View* view = alertView();
  if (!view) return;
  view->titleLabel().setAccessibilityLabel(titleAccessibilityLabel_.value_or(title()));
  view->messageTextView().setAccessibilityLabel(messageAccessibilityLabel_.value_or(message_));
  for (const auto& icon : {titleIconView_, std::shared_ptr<UIView>(view->titleIconImageView())}) {
    if (icon && imageAccessibilityLabel_) icon->setAccessibilityLabel(*imageAccessibilityLabel_);
  }
}

// Actions.

void TKVx_FLXAlertController::addAction(const Action& action) {
  if (!action) return;
  actionManager_->addAction(action);
  addButtonToAlertViewForAction(action);
}

void TKVx_FLXAlertController::addActions(const std::vector<Action>& actions) {
  for (const Action& action : actions) addAction(action);
}

bool TKVx_FLXAlertController::makeButtonIfNeeded(const Action& action) {
  if (actionManager_->buttonForAction(action) || !actionManager_->hasAction(action)) return false;
  actionManager_->createButtonForAction(action, guarded([this](UIButton& button) { actionButtonPressed(button); }));
  return true;
}

std::shared_ptr<TKVx_FLXButton> TKVx_FLXAlertController::buttonForAction(const Action& action) {
  const bool isNew = !isPYXButtonEnabled() && makeButtonIfNeeded(action);
  auto button = std::dynamic_pointer_cast<TKVx_FLXButton>(actionManager_->buttonForAction(action));
  if (isNew) View::styleAsTextButton(*button);
  return button;
}

std::shared_ptr<TKVx_PYXButton> TKVx_FLXAlertController::PYXButtonForAction(const Action& action) {
  if (isPYXButtonEnabled()) makeButtonIfNeeded(action);
  return std::dynamic_pointer_cast<TKVx_PYXButton>(actionManager_->buttonForAction(action));
}

void TKVx_FLXAlertController::addButtonToAlertViewForAction(const Action& action) {
  if (!alertView()) return;
  using Button = std::shared_ptr<UIButton>;
  const Button button = isPYXButtonEnabled() ? Button(PYXButtonForAction(action)) : buttonForAction(action);
  if (!button) return;
  alertView()->addActionButton(button);
  button->setAccessibilityIdentifier(action->accessibilityIdentifier());
  refreshPreferredSize();
}

void TKVx_FLXAlertController::actionButtonPressed(const UIButton& button) {
  if (dismissingForAction_ || isBeingDismissed()) return;  // The buttons take touches while the alert fades.
  const Action action = actionManager_->actionForButton(button);
  if (!action) return;
  if (const auto listener = delegate.lock()) listener->alertControllerDidTapAction(*this, *action);
  const auto runHandler = [action] {
    if (action->tapHandler()) action->tapHandler()(*action);
  };
  if (!action->dismissOnAction()) return runHandler();
  // The handler follows the dismissal, so an alert that is not presented runs none.
  if (!presentingViewController()) return;
  dismissingForAction_ = true;
  presentingViewController()->dismissViewController(
      /*animated=*/true, [runHandler, didDismiss = guarded([this] { dismissingForAction_ = false; })] {
        didDismiss();
        runHandler();
      });
}

bool TKVx_FLXAlertController::accessibilityPerformEscape() {
  return TKVx_flx_dialogPresentationController(*this)->dismissAtUserRequest();
}

// Appearance and size.

void TKVx_FLXAlertController::tell(void (FLXAlertControllerDelegate::*event)(TKVx_FLXAlertController&, bool),
                                   bool animated) {
  if (const auto listener = delegate.lock()) ((*listener).*event)(*this, animated);
}

void TKVx_FLXAlertController::viewDidAppear(bool animated) {
  tell(&FLXAlertControllerDelegate::alertControllerDidAppear, animated);
  alertView()->contentScrollView().flashScrollIndicators();
  alertView()->actionsScrollView().flashScrollIndicators();
}

void TKVx_FLXAlertController::refreshPreferredSize() {
  View* view = alertView();
  if (!view) return;
  view->setNeedsLayout();
  setPreferredContentSize(view->calculatePreferredContentSizeForBounds(CGRectInfinite.size));
}

void TKVx_FLXAlertController::viewWillLayoutSubviews() {
  if (view()->bounds().size == previousLayoutSize_) return;
  setPreferredContentSize(alertView()->calculatePreferredContentSizeForBounds(view()->bounds().size));
  previousLayoutSize_ = view()->bounds().size;
}

void TKVx_FLXAlertController::viewDidLayoutSubviews() {
  const CGSize preferred = alertView()->calculatePreferredContentSizeForBounds(view()->bounds().size);
  if (preferred == preferredContentSize() && view()->bounds().size == previousLayoutSize_) return;
  setPreferredContentSize(preferred);
  previousLayoutSize_ = view()->bounds().size;
  view()->setNeedsLayout();  // The pass under way goes round once more.
}

void TKVx_FLXAlertController::viewWillTransitionToSize(CGSize size,
                                                       UIViewControllerTransitionCoordinator& coordinator) {
  UIViewController::viewWillTransitionToSize(size, coordinator);
  coordinator.animateAlongsideTransition(guarded([this] { refreshPreferredSize(); }));
}

void TKVx_FLXAlertController::traitCollectionDidChange(const UITraitCollection& previous) {
  if (const auto block = traitCollectionDidChangeBlock) block(*this, previous);
  if (traitCollection().preferredContentSizeCategory != previous.preferredContentSizeCategory) refreshPreferredSize();
}

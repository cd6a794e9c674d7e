#include "kits/navcontroller/alerts/alert_view.h"

#include <algorithm>
#include <cmath>

#include "kits/navcontroller/dialogs/dialog_action.h"
#include "map_framework/components/support/keyboard_watcher.h"
#include "map_framework/components/support/view_helpers.h"
#include "platform/views/accessibility.h"
#include "platform/views/layers/transaction.h"

void TKVx_XUBAlertView::setUp() {
  TKVx_XUBModalView::setUp();
  TKVx_XUBDialogView& dialog = *dialogView();
  dialog.setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                             UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
  dialog.setShouldDrawButtonDividers(false);
  dialog.setActionLayoutStyle(XUBDialogActionLayoutStyle::kDialog);
  dialog.layer().setCornerRadius(2);
  applyContainerShadowToLayer(dialog.layer());
  minimumVerticalMargin_ = kDefaultMinimumVerticalMargin;
  backgroundCancelButton()->setIsAccessibilityElement(shouldDismissOnBackgroundTap());
  backgroundCancelButton()->setAccessibilityLabel(XUBDialogResources::dialogDismissAlertVoiceOverMessage());
  backgroundCancelButton()->setAccessibilityHint(XUBDialogResources::dialogDismissAlertVoiceOverHint());
}

// Actions.

void TKVx_XUBAlertView::addCancelButton(XUBModalViewSelector selector) {
  addTitleWithSelector(XUBDialogResources::dialogCancelString(), UIImage(), XUBDialogActionStyle::kCancel,
                       TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, std::move(selector));
}

void TKVx_XUBAlertView::addCancelButtonWithAction(std::function<void()> action) {
  TKVx_XUBModalView::addTitle(XUBDialogResources::dialogCancelString(), UIImage(), XUBDialogActionStyle::kCancel,
                              TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, std::move(action));
}

void TKVx_XUBAlertView::addAcknowledgeAction() {
  addTitleWithSelector(XUBDialogResources::dialogAcknowledgeString(), UIImage(), XUBDialogActionStyle::kDefault,
                       TKVx_kXUBDialogViewAcknowledgeButtonAutomationIdentifier, XUBModalViewSelector());
}

void TKVx_XUBAlertView::addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                                 std::string_view identifier, const UIEdgeInsets& insets, bool showHorizontalDivider,
                                 std::function<void()> action) {
  if (actionsCount_ >= (TKVx_XUBIsPad() ? kMaximumPadActions : kMaximumActions)) return;
  ++actionsCount_;
  TKVx_XUBModalView::addTitle(title, icon, style, identifier, UIAccessibilityTraitNone, insets, showHorizontalDivider,
                              std::move(action));
}

// Content.

std::string TKVx_XUBAlertView::checkboxText() const {
  return dialogView()->checkboxButton()->titleForState(UIControlStateNormal);
}

void TKVx_XUBAlertView::setCheckboxText(const std::string& text) {
  dialogView()->checkboxButton()->setTitle(text, UIControlStateNormal);
}

void TKVx_XUBAlertView::setCustomContentView(std::shared_ptr<UIView> view) {
  const auto& area = dialogView()->extraContentView();
  for (const auto& subview : std::vector(area->subviews())) subview->removeFromSuperview();
  if (view) area->addSubview(view);
  customContentView_ = std::move(view);
}

// Tables.

std::shared_ptr<TKVx_XUBTableView> TKVx_XUBAlertView::tableViewWithModel(
    const std::shared_ptr<TKVx_XUBTableViewModel>& model, std::shared_ptr<CollectionActions> actions,
    std::weak_ptr<TKVx_XUBTableViewDelegate> delegate) {
  auto table = MakeView<TKVx_XUBTableView>(CGRect(), UITableViewStyle::kPlain);
  table->setScrollEnabled(false);
  table->setDataSource(model);
  table->setActions(std::move(actions));
  table->setTableDelegate(std::move(delegate));
  return table;
}

std::shared_ptr<TKVx_XUBTableView> TKVx_XUBAlertView::tableViewWithModel(
    const std::shared_ptr<TKVx_XUBTableViewModel>& model, std::shared_ptr<CollectionActions> actions) {
  return tableViewWithModel(model, std::move(actions),
                            std::static_pointer_cast<TKVx_XUBAlertView>(UIView::shared(this)));
}

CGFloat TKVx_XUBAlertView::tableViewHeightForRow(TKVx_XUBTableView& table, NSIndexPath path) {
  const TKVx_XUBTableViewModel* model = table.model();
  const auto object = model ? model->contentObjectAtIndexPath(path) : nullptr;
  return object ? TKVx_XUBCardTableViewCell::heightForObject(*object, path, table) : 0;
}

// Geometry.

CGRect TKVx_XUBAlertView::boundsForContainerWithInsets(const UIEdgeInsets& insets) const {
  const UIEdgeInsets margins{std::max(insets.top, minimumVerticalMargin_), insets.left,
                             std::max(insets.bottom, minimumVerticalMargin_), insets.right};
  CGRect container = bounds().inset(margins);
  if (keyboardPresent_) container.size.height = std::max<CGFloat>(0, container.height() - keyboardHeight_);
  return container;
}

CGRect TKVx_XUBAlertView::frameForDialog() const {
  const CGSize fit = dialogView()->sizeThatFits(bounds().size);
  const CGRect container = boundsForContainerWithInsets(safeAreaInsets());
  const CGSize size{fit.width, std::min(fit.height, container.height())};
  // Centred on whole points.
  return {{container.minX() + std::round((container.width() - size.width) / 2),
           container.minY() + std::round((container.height() - size.height) / 2)},
          size};
}

void TKVx_XUBAlertView::reposition() {
  if (dialogView()) dialogView()->setFrame(frameForDialog());
}

void TKVx_XUBAlertView::layoutSubviews() {
  TKVx_XUBModalView::layoutSubviews();
  if (!dialogView()) return;
  const CGRect dialogBounds = dialogView()->bounds();
  dialogView()->layer().setShadowPath(dialogBounds.isEmpty() ? CGPath() : CGPath::withRect(dialogBounds));
}

void TKVx_XUBAlertView::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
  reposition();
  TKVx_XUBModalView::didRotateFromInterfaceOrientation(orientation);
}

// Showing.

void TKVx_XUBAlertView::show() {
  if (shouldPreserveKeyboard_) {
    keyboardHeight_ = TKVx_FLXKeyboardWatcher::visibleKeyboardHeight();
    keyboardPresent_ = keyboardHeight_ != 0;
  }
  dismissing_ = false;
  prepareToShow();
  UIView::performWithoutAnimation([this] { reposition(); });
  if (!keyboardObservation_) {
    keyboardObservation_ = TKVx_FLXKeyboardWatcher::observe(
        TKVx_FLXKeyboardWatcherKeyboardWillShowNotification | TKVx_FLXKeyboardWatcherKeyboardWillHideNotification,
        guarded([this](const UIKeyboardChange& change) { keyboardUpdated(change); }));
  }
  becomeFirstResponder();
  revealDialog();
}

void TKVx_XUBAlertView::revealDialog() {
  const auto dialog = dialogView();
  if (!dialog) return;
  const CGAffineTransform resting = dialog->transform();
  UIView::performWithoutAnimation([&] {
    setAlpha(1);
    dialog->setAlpha(0);
    dialog->setTransform(resting.scaledBy(kRevealScale, kRevealScale));
  });
  {
    const CATransaction transaction({.completion = [weak = std::weak_ptr(dialog)](bool) {
      if (const auto shown = weak.lock()) {
        shown->flashScrollIndicators();
        shown->setAlpha(1);
      }
    }});
    UIView::animate({.duration = kRevealDuration, .curve = CAMediaTimingFunction::spring(kRevealDamping)},
                    [&] { dialog->setTransform(resting); });
    UIView::animate({.duration = kRevealFadeDuration}, [&] { dialog->setAlpha(1); });
  }
  // The alert fades as one picture, not part by part.
  layer().setAllowsGroupOpacity(true);
  UIAccessibility& accessibility = UIAccessibility::shared();
  accessibility.post({.kind = UIAccessibilityNotification::Kind::kScreenChanged,
                      .text = XUBDialogResources::dialogAccessibilityAlertString()});
  accessibility.post({.kind = UIAccessibilityNotification::Kind::kLayoutChanged,
                      .element = accessibilityElementForVoiceOverPresentation()});
}

void TKVx_XUBAlertView::keyboardUpdated(const UIKeyboardChange& change) {
  if (!allowsTextInput_) return;
  UIView::animate({.duration = change.animationDuration}, [&] {
    keyboardHeight_ = TKVx_FLXKeyboardWatcher::visibleKeyboardHeight();
    keyboardPresent_ = change.height > 0;
    reposition();
  });
}

// Leaving.

void TKVx_XUBAlertView::dismissWithCancelAction(bool cancel) {
  const auto self = std::static_pointer_cast<TKVx_XUBAlertView>(UIView::shared(this));
  if (const auto delegate = delegate_.lock()) {
    delegate->alertViewDidDisappear(*this);
    delegate->alertViewDidDisappear(*this, cancel);
  }
  dismissing_ = true;
  layer().setAllowsGroupOpacity(true);
  std::vector<UIViewKeyframe> fade;
  if (!UIAccessibilityIsVoiceOverRunning()) {
    fade.push_back({.relativeStart = 0, .relativeDuration = 1, .changes = [self] { self->setAlpha(0); }});
  }
  dismissWithAnimations(std::move(fade), [self](bool) { self->dismissDialog(false); });
}

void TKVx_XUBAlertView::dismissDialog(bool /*animated*/) {
  if (!dismissing_) return;
  removeFromSuperview();
  if (const auto dialog = dialogView()) dialog->removeFromSuperview();
  setDialogView(nullptr);
}

bool TKVx_XUBAlertView::accessibilityPerformEscape() {
  dismissWithCancelAction(true);
  return true;
}

std::vector<UIKeyCommand> TKVx_XUBAlertView::keyCommands() {
  if (!hasCustomKeyCommands()) return {};
  return {{.input = UIKeyInputReturn, .action = guarded([this] { enterPressed(); })}};
}

void TKVx_XUBAlertView::enterPressed() {
  const auto self = UIView::shared(this);  // The action may let go of the alert.
  if (enterKeyAction) enterKeyAction(*this);
}

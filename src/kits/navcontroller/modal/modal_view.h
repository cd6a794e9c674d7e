#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kits/navcontroller/dialogs/dialog_view.h"
#include "kits/navcontroller/modal/modal_presentation.h"
#include "platform/foundation/notification_center.h"

class UIButton;
class TKVx_XUBModalView;

/// An action for the modal view's target: it gets the modal view and a user object. It is sent only while the target
/// lives, as a message to a released object would go nowhere.
using XUBModalViewSelector = std::function<void(TKVx_XUBModalView& modal, const std::any& userObject)>;

/// An action that a subclass keeps until it hands it to the dialog view.
struct TKVx_XUBModalViewAction {
  std::string title;
  UIImage iconImage;
  XUBDialogActionStyle style = XUBDialogActionStyle::kDefault;
  std::string automationIdentifier;
  /// Whether the identifier was the cancel identifier itself, which the copy above no longer shows.
  bool hasCancelIdentifier = false;
  UIAccessibilityTraits traits = UIAccessibilityTraitNone;
  UIEdgeInsets insets;
  std::shared_ptr<UIView> horizontalDivider;
  std::function<void()> block;
};

/// The base of the kit's modal dialogs: it covers the modal window, holds one dialog view with a soft shadow over an
/// invisible button that can cancel it, and gathers the dialog's actions. Subclasses show and place the dialog.
///
/// An automation identifier marks the cancel action only when it is
/// `TKVx_kXUBDialogViewCancelButtonAutomationIdentifier` itself, not an equal text.
class TKVx_XUBModalView : public TKVx_XUBModalPresentation {
 public:
  static bool isCancelIdentifier(std::string_view identifier) {
    // The very text, whole: a shorter view of it names something else.
    return identifier.data() == TKVx_kXUBDialogViewCancelButtonAutomationIdentifier &&
           identifier.size() == std::size(TKVx_kXUBDialogViewCancelButtonAutomationIdentifier) - 1;
  }

  static constexpr double kShowAnimationDuration = 0.2;
  static constexpr double kHideAnimationDuration = 0.15;

  /// The target may be null, and is held weakly.
  explicit TKVx_XUBModalView(std::weak_ptr<const void> target = {});
  ~TKVx_XUBModalView() override;

  const std::shared_ptr<TKVx_XUBDialogView>& dialogView() const { return dialogView_; }
  void setDialogView(std::shared_ptr<TKVx_XUBDialogView> view) { dialogView_ = std::move(view); }
  const std::shared_ptr<UIButton>& backgroundCancelButton() const { return backgroundCancelButton_; }
  /// The receiver of the selector actions, as given at creation.
  const std::weak_ptr<const void>& target() const { return target_; }
  bool hasTarget() const { return !target_.expired(); }
  const std::any& userObject() const { return userObject_; }
  void setUserObject(std::any object) { userObject_ = std::move(object); }

  bool shouldDismissOnBackgroundTap() const { return dismissesOnBackgroundTap_; }
  void setShouldDismissOnBackgroundTap(bool dismisses);
  bool shouldDismissOnApplicationBackground() const { return dismissesOnApplicationBackground_; }
  void setShouldDismissOnApplicationBackground(bool dismisses);
  void setViewToReceiveVoiceOverFocusAfterDismissal(const std::shared_ptr<UIView>& view) { voiceOverFocus_ = view; }
  void setPostScreenChangeNotificationOnDismiss(bool posts) { postsScreenChange_ = posts; }

  // Passed to the dialog view. Once a dismissal has let the dialog go, they change nothing and answer nothing.
  bool disableUppercaseDialogTitle() const { return dialogView_ && dialogView_->disableUppercaseDialogTitle(); }
  void setDisableUppercaseDialogTitle(bool disable) {
    if (dialogView_) dialogView_->setDisableUppercaseDialogTitle(disable);
  }
  UIColor dialogBackgroundColor() const { return dialogView_ ? dialogView_->backgroundColor() : UIColor(); }
  void setDialogBackgroundColor(const UIColor& color) {
    if (dialogView_) dialogView_->setBackgroundColor(color);
  }
  bool colorizeActionButtons() const { return dialogView_ && dialogView_->colorizeActionButtons(); }
  void setColorizeActionButtons(bool colorizes) {
    if (dialogView_) dialogView_->setColorizeActionButtons(colorizes);
  }
  UIColor actionButtonTitleColor() const { return dialogView_ ? dialogView_->actionButtonTitleColor() : UIColor(); }
  void setActionButtonTitleColor(const UIColor& color) {
    if (dialogView_) dialogView_->setActionButtonTitleColor(color);
  }
  UIColor actionButtonIconColor() const { return dialogView_ ? dialogView_->actionButtonIconColor() : UIColor(); }
  void setActionButtonIconColor(const UIColor& color) {
    if (dialogView_) dialogView_->setActionButtonIconColor(color);
  }
  CGFloat actionButtonOpacity() const { return dialogView_ ? dialogView_->actionButtonOpacity() : 0; }
  void setActionButtonOpacity(CGFloat opacity) {
    if (dialogView_) dialogView_->setActionButtonOpacity(opacity);
  }
  UIFont actionButtonTitleFont() const { return dialogView_ ? dialogView_->actionButtonTitleFont() : UIFont(); }
  void setActionButtonTitleFont(const UIFont& font) {
    if (dialogView_) dialogView_->setActionButtonTitleFont(font);
  }

  /// Gives a shadow layer the elevation of the kit's dialog containers.
  static void applyContainerShadowToLayer(CALayer& layer);

  /// Pushes the view on the modal window stack.
  void prepareToShow();
  void dismissWithAnimations(std::optional<std::vector<UIViewKeyframe>> animations, Completion completion);
  void cancel() { dismissWithCancelAction(true); }
  void dismissDueToApplicationBackground() { dismissWithCancelAction(true); }
  /// Its own size, then the dialog's.
  void sizeToFitContents() override;
  std::shared_ptr<UIAccessibilityElement> accessibilityElementForVoiceOverPresentation() const;

  // Actions given as blocks. A tap runs the block and then dismisses the dialog.
  void addTitle(const std::string& title, std::function<void()> action) { addTitle(title, "", std::move(action)); }
  void addTitle(const std::string& title, const UIImage& icon, std::function<void()> action) {
    addTitle(title, icon, XUBDialogActionStyle::kDefault, "", std::move(action));
  }
  void addTitle(const std::string& title, std::string_view identifier, std::function<void()> action) {
    addTitle(title, XUBDialogActionStyle::kDefault, identifier, std::move(action));
  }
  void addTitle(const std::string& title, const UIImage& icon, std::string_view identifier,
                std::function<void()> action) {
    addTitle(title, icon, XUBDialogActionStyle::kDefault, identifier, std::move(action));
  }
  void addTitle(const std::string& title, const UIImage& icon, std::string_view identifier,
                UIAccessibilityTraits traits, std::function<void()> action) {
    addTitle(title, icon, XUBDialogActionStyle::kDefault, identifier, traits, std::move(action));
  }
  void addTitle(const std::string& title, XUBDialogActionStyle style, std::string_view identifier,
                std::function<void()> action) {
    addTitle(title, UIImage(), style, identifier, std::move(action));
  }
  void addTitleWithCancelAction(const std::string& title, std::function<void()> action) {
    addTitleWithCancelAction(title, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, std::move(action));
  }
  virtual void addTitleWithCancelAction(const std::string& title, std::string_view identifier,
                                        std::function<void()> action);
  void addTitleWithDestructiveAction(const std::string& title, std::function<void()> action) {
    addTitleWithDestructiveAction(title, "", std::move(action));
  }
  virtual void addTitleWithDestructiveAction(const std::string& title, std::string_view identifier,
                                             std::function<void()> action);
  virtual void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                        std::string_view identifier, std::function<void()> action);
  virtual void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                        std::string_view identifier, UIAccessibilityTraits traits, std::function<void()> action);
  virtual void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                        std::string_view identifier, UIAccessibilityTraits traits, const UIEdgeInsets& insets,
                        bool showHorizontalDivider, std::function<void()> action);

  // Actions for the target. Without a user object of its own, one gets the modal view's at the time of the tap.
  void addTitleWithSelector(const std::string& title, XUBModalViewSelector selector) {
    addTitleWithSelector(title, UIImage(), std::move(selector));
  }
  void addTitleWithSelector(const std::string& title, const UIImage& icon, XUBModalViewSelector selector) {
    addTitleWithSelector(title, icon, XUBDialogActionStyle::kDefault, "", std::move(selector));
  }
  void addTitleWithSelector(const std::string& title, const UIImage& icon, UIAccessibilityTraits traits,
                            XUBModalViewSelector selector) {
    addTitleWithSelector(title, icon, XUBDialogActionStyle::kDefault, "", traits, {}, std::move(selector));
  }
  /// Named apart from the form with a user object, which would take the identifier for one.
  void addTitleWithIdentifiedSelector(const std::string& title, std::string_view identifier,
                                      XUBModalViewSelector selector) {
    addTitleWithSelector(title, UIImage(), identifier, std::move(selector));
  }
  void addTitleWithSelector(const std::string& title, const UIImage& icon, std::string_view identifier,
                            XUBModalViewSelector selector) {
    addTitleWithSelector(title, icon, XUBDialogActionStyle::kDefault, identifier, std::move(selector));
  }
  void addTitleWithSelector(const std::string& title, XUBDialogActionStyle style, std::string_view identifier,
                            XUBModalViewSelector selector) {
    addTitleWithSelector(title, UIImage(), style, identifier, std::move(selector));
  }
  void addTitleWithSelector(const std::string& title, std::any userObject, XUBModalViewSelector selector) {
    addTitleWithSelector(title, UIImage(), XUBDialogActionStyle::kDefault, "", UIAccessibilityTraitNone,
                         std::move(userObject), std::move(selector));
  }
  void addTitleWithCancelSelector(const std::string& title, XUBModalViewSelector selector) {
    addTitleWithCancelSelector(title, TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, std::move(selector));
  }
  virtual void addTitleWithCancelSelector(const std::string& title, std::string_view identifier,
                                          XUBModalViewSelector selector);
  void addTitleWithDestructiveSelector(const std::string& title, XUBModalViewSelector selector) {
    addTitleWithDestructiveSelector(title, "", std::move(selector));
  }
  virtual void addTitleWithDestructiveSelector(const std::string& title, std::string_view identifier,
                                               XUBModalViewSelector selector);
  void addTitleWithSelector(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                            std::string_view identifier, XUBModalViewSelector selector) {
    addTitleWithSelector(title, icon, style, identifier, UIAccessibilityTraitNone, {}, std::move(selector));
  }
  void addTitleWithSelector(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                            std::string_view identifier, UIAccessibilityTraits traits, std::any userObject,
                            XUBModalViewSelector selector);

  // A caller's ready button. A tap runs the action and then `dismiss`. Without a button nothing is added.
  virtual void addButton(std::shared_ptr<UIButton> button, std::function<void()> action);
  void addButtonWithSelector(std::shared_ptr<UIButton> button, XUBModalViewSelector selector) {
    addButtonWithSelector(std::move(button), std::any(), std::move(selector));
  }
  /// A missing user object stays missing here: the modal view's own is not put in its place.
  void addButtonWithSelector(std::shared_ptr<UIButton> button, std::any userObject, XUBModalViewSelector selector);

  // The modal presentation, with neutral defaults for subclasses to refine.
  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation /*orientation*/, double /*duration*/) override {
  }
  void show() override {}
  void dismiss() override {}
  void dismissWithCancelAction(bool /*cancel*/) override {}
  void reposition() override {}
  void dismissDialog(bool /*animated*/) override {}
  void revealDialog() override {}
  bool shouldDimBackground() const override { return true; }
  double showAnimationDuration() const override { return kShowAnimationDuration; }
  double hideAnimationDuration() const override { return kHideAnimationDuration; }
  std::shared_ptr<UIView> viewToReceiveVoiceOverFocusAfterDismissal() const override { return voiceOverFocus_.lock(); }
  std::optional<bool> shouldPostScreenChangeNotificationOnDismiss() const override { return postsScreenChange_; }

  /// Whether a touch at a point of the modal view lies outside the dialog.
  bool shouldReceiveTouch(CGPoint point) const;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<TKVx_XUBDialogView> dialogView_;
  std::shared_ptr<UIButton> backgroundCancelButton_;
  std::weak_ptr<const void> target_;
  std::any userObject_;
  bool dismissesOnBackgroundTap_ = false;
  bool dismissesOnApplicationBackground_ = false;
  Observation backgroundObservation_;
  std::weak_ptr<UIView> voiceOverFocus_;
  bool postsScreenChange_ = false;
  /// Saved while the screen turns.
  std::optional<float> cachedShadowOpacity_;
};

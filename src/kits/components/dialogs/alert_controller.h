#pragma once

#include <optional>

#include "kits/components/buttons/pyx_button.h"
#include "kits/components/dialogs/alert_controller_view.h"
#include "kits/components/dialogs/dialog_transition_controller.h"
#include "platform/foundation/bundle.h"

class TKVx_FLXAlertController;

/// Hears of an alert's taps and of its coming and going.
class FLXAlertControllerDelegate {
 public:
  virtual ~FLXAlertControllerDelegate() = default;
  /// Comes before the dismissal and the action's handler.
  virtual void alertControllerDidTapAction(TKVx_FLXAlertController&, TKVx_FLXAlertAction&) {}
  virtual void alertControllerWillAppear(TKVx_FLXAlertController&, bool /*animated*/) {}
  virtual void alertControllerDidAppear(TKVx_FLXAlertController&, bool /*animated*/) {}
  virtual void alertControllerWillDisappear(TKVx_FLXAlertController&, bool /*animated*/) {}
  virtual void alertControllerDidDisappear(TKVx_FLXAlertController&, bool /*animated*/) {}
};

/// A modal dialog with a title, a message, a view of the caller's and a button for each action. It keeps its settings
/// and passes them to its view once that is loaded.
class TKVx_FLXAlertController : public UIViewController, public TKVx_FLXElevatable {
 public:
  using Action = std::shared_ptr<TKVx_FLXAlertAction>;
  using Alignment = FLXContentHorizontalAlignment;
  using View = TKVx_FLXAlertControllerView;

  explicit TKVx_FLXAlertController(const std::string& title = {}, std::string message = {});
  TKVx_FLXAlertController(const std::string& title, const NSAttributedString& message);
  static std::shared_ptr<TKVx_FLXAlertController> alertControllerWithTitle(const std::string& title,
                                                                           std::string message = {});
  static std::shared_ptr<TKVx_FLXAlertController> alertControllerWithTitle(const std::string& title,
                                                                           const NSAttributedString& message);

  std::weak_ptr<FLXAlertControllerDelegate> delegate;
  std::function<void(TKVx_FLXAlertController&, const UITraitCollection& previous)> traitCollectionDidChangeBlock;

  // Title.
  void setTitle(const std::string& title) override;
  const UIFont& titleFont() const { return titleFont_; }
  void setTitleFont(const UIFont& font) { forward(titleFont_, font, &View::setTitleFont); }
  const UIColor& titleColor() const { return titleColor_; }
  void setTitleColor(const UIColor& color) { forward(titleColor_, color, &View::setTitleColor); }
  NSTextAlignment titleAlignment() const { return titleAlignment_; }
  void setTitleAlignment(NSTextAlignment alignment);
  bool titlePinsToTop() const { return titlePinsToTop_; }
  void setTitlePinsToTop(bool pins) { forward(titlePinsToTop_, pins, &View::setTitlePinsToTop); }
  const std::optional<std::string>& titleAccessibilityLabel() const { return titleAccessibilityLabel_; }
  void setTitleAccessibilityLabel(std::optional<std::string> label) { setLabel(titleAccessibilityLabel_, label); }

  // Icon: an image or a view.
  const UIImage& titleIcon() const { return titleIcon_; }
  void setTitleIcon(const UIImage& icon);
  const std::shared_ptr<UIView>& titleIconView() const { return titleIconView_; }
  void setTitleIconView(std::shared_ptr<UIView> view);
  std::shared_ptr<UIImageView> titleIconImageView() const;
  const UIColor& titleIconTintColor() const { return titleIconTintColor_; }
  void setTitleIconTintColor(const UIColor& color) {
    forward(titleIconTintColor_, color, &View::setTitleIconTintColor);
  }
  /// The title's, until it is set.
  NSTextAlignment titleIconAlignment() const { return titleIconAlignment_.value_or(titleAlignment_); }
  void setTitleIconAlignment(NSTextAlignment alignment);
  std::string imageAccessibilityLabel() const;
  void setImageAccessibilityLabel(std::optional<std::string> label) { setLabel(imageAccessibilityLabel_, label); }

  // Message. An attributed one is shown in place of a plain one.
  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  const NSAttributedString& attributedMessage() const { return attributedMessage_; }
  void setAttributedMessage(const NSAttributedString& message);
  const UIFont& messageFont() const { return messageFont_; }
  void setMessageFont(const UIFont& font) { forward(messageFont_, font, &View::setMessageFont); }
  const UIColor& messageColor() const { return messageColor_; }
  void setMessageColor(const UIColor& color) { forward(messageColor_, color, &View::setMessageColor); }
  NSTextAlignment messageAlignment() const { return messageAlignment_; }
  void setMessageAlignment(NSTextAlignment value) { forward(messageAlignment_, value, &View::setMessageAlignment); }
  const std::optional<std::string>& messageAccessibilityLabel() const { return messageAccessibilityLabel_; }
  void setMessageAccessibilityLabel(std::optional<std::string> label) { setLabel(messageAccessibilityLabel_, label); }
  const UIColor& attributedLinkColor() const { return attributedLinkColor_; }
  void setAttributedLinkColor(const UIColor& color);
  /// Asked for each use of a link in the message, a tap or a press and hold that offers its actions, and answers
  /// whether it goes ahead. Unset, every use does.
  std::function<bool(const UITextView::Link&, UITextItemInteraction)> attributedMessageAction;
  /// The links to be opened, for the host to open.
  Signal<const UITextView::Link&> didRequestLink;

  // Accessory.
  const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<UIView> view);
  /// Call it when the accessory view wants another size.
  void setAccessoryViewNeedsLayout() { refreshPreferredSize(); }
  bool shouldPlaceAccessoryViewAboveMessage() const { return accessoryAboveMessage_; }
  void setShouldPlaceAccessoryViewAboveMessage(bool above) {
    forward(accessoryAboveMessage_, above, &View::setShouldPlaceAccessoryViewAboveMessage);
  }

  // Actions.
  const std::vector<Action>& actions() const { return actionManager_->actions(); }
  void addAction(const Action& action);
  void addActions(const std::vector<Action>& actions);
  /// The button that the alert shows, made on first use. Null for another's action and for the other generation.
  std::shared_ptr<TKVx_FLXButton> buttonForAction(const Action& action);
  std::shared_ptr<TKVx_PYXButton> PYXButtonForAction(const Action& action);
  bool isPYXButtonEnabled() const { return actionManager_->isPYXButtonEnabled(); }
  void setPYXButtonEnabled(bool enabled);
  const UIColor& buttonTitleColor() const { return buttonTitleColor_; }
  void setButtonTitleColor(const UIColor& color) { forward(buttonTitleColor_, color, &View::setButtonColor); }
  /// These two are read only when the view loads.
  const UIColor& buttonInkColor() const { return buttonInkColor_; }
  void setButtonInkColor(const UIColor& color) { buttonInkColor_ = color; }
  bool enableRippleBehavior() const { return enableRippleBehavior_; }
  void setEnableRippleBehavior(bool enable) { enableRippleBehavior_ = enable; }
  Alignment actionsHorizontalAlignment() const { return rowAlignment_; }
  void setActionsHorizontalAlignment(Alignment alignment) {
    forward(rowAlignment_, alignment, &View::setActionsHorizontalAlignment);
  }
  Alignment actionsHorizontalAlignmentInVerticalLayout() const { return columnAlignment_; }
  void setActionsHorizontalAlignmentInVerticalLayout(Alignment alignment) {
    forward(columnAlignment_, alignment, &View::setActionsHorizontalAlignmentInVerticalLayout);
  }
  bool orderVerticalActionsByEmphasis() const { return firstActionOnTop_; }
  void setOrderVerticalActionsByEmphasis(bool order) {
    forward(firstActionOnTop_, order, &View::setOrderVerticalActionsByEmphasis);
  }

  // The card. Until the last four are set, the presentation controller's own values hold.
  bool adjustsFontForContentSizeCategory() const { return adjustsFont_; }
  void setAdjustsFontForContentSizeCategory(bool adjusts) {
    forward(adjustsFont_, adjusts, &View::setAdjustsFontForContentSizeCategory);
  }
  void updateFontsForDynamicType();
  /// For the host to call when the user picks another text size.
  void contentSizeCategoryDidChange() { updateFontsForDynamicType(); }
  const UIColor& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const UIColor& color) { forward(backgroundColor_, color, &View::setBackgroundColor); }
  const UIColor& scrimColor() const { return scrimColor_; }
  void setScrimColor(const UIColor& color);
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius);
  CGFloat elevation() const { return elevation_; }
  void setElevation(CGFloat elevation);
  const UIColor& shadowColor() const { return shadowColor_; }
  void setShadowColor(const UIColor& color);
  CGFloat flx_currentElevation() const override { return elevation_; }

  // Presentation, which cannot be replaced. These four are the transition controller's.
  TKVx_FLXDialogTransitionController& dialogTransitionController() const { return *transitionController_; }
  double presentationOpacityAnimationDuration() const { return transitionController_->opacityAnimationDuration; }
  void setPresentationOpacityAnimationDuration(double seconds) {
    transitionController_->opacityAnimationDuration = seconds;
  }
  double presentationScaleAnimationDuration() const { return transitionController_->scaleAnimationDuration; }
  void setPresentationScaleAnimationDuration(double seconds) {
    transitionController_->scaleAnimationDuration = seconds;
  }
  CGFloat presentationInitialScaleFactor() const { return transitionController_->dialogInitialScaleFactor; }
  void setPresentationInitialScaleFactor(CGFloat factor) { transitionController_->dialogInitialScaleFactor = factor; }
  const UIEdgeInsets& dialogEdgeInsets() const { return transitionController_->dialogEdgeInsets; }
  void setDialogEdgeInsets(const UIEdgeInsets& insets) { transitionController_->dialogEdgeInsets = insets; }
  void setTransitioningDelegate(std::weak_ptr<UIViewControllerTransitioningDelegate>) override {}
  void setModalPresentationStyle(UIModalPresentationStyle) override {}

  bool shouldAutorotateOverride = UIViewController::shouldAutorotate();
  UIInterfaceOrientationMask supportedInterfaceOrientationsOverride =
      UIViewController::supportedInterfaceOrientations();
  UIInterfaceOrientation preferredInterfaceOrientationForPresentationOverride =
      UIViewController::preferredInterfaceOrientationForPresentation();
  UIModalTransitionStyle modalTransitionStyleOverride = UIViewController::modalTransitionStyle();
  bool shouldAutorotate() const override { return shouldAutorotateOverride; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return supportedInterfaceOrientationsOverride;
  }
  UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return preferredInterfaceOrientationForPresentationOverride;
  }
  UIModalTransitionStyle modalTransitionStyle() const override { return modalTransitionStyleOverride; }

  /// The dialogs' texts, found once.
  static const foundation::Bundle& bundle();
  /// Where the kit's resource bundle of that name lies.
  static std::string bundlePathWithName(std::string_view name);

  bool accessibilityPerformEscape() override;
  void viewWillAppear(bool animated) override {
    tell(&FLXAlertControllerDelegate::alertControllerWillAppear, animated);
  }
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override {
    tell(&FLXAlertControllerDelegate::alertControllerWillDisappear, animated);
  }
  void viewDidDisappear(bool animated) override {
    tell(&FLXAlertControllerDelegate::alertControllerDidDisappear, animated);
  }
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;
  void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator) override;
  void traitCollectionDidChange(const UITraitCollection& previous) override;

 protected:
  void loadView() override { setView(MakeView<View>()); }
  void viewDidLoad() override;

 private:
  /// Null until the view is loaded.
  View* alertView() const { return dynamic_cast<View*>(viewIfLoaded().get()); }
  template <typename T, typename Setter>
  void forward(T& member, const std::type_identity_t<T>& value, Setter setter) {
    member = value;
    if (View* view = alertView()) (view->*setter)(value);
  }
  void tell(void (FLXAlertControllerDelegate::*event)(TKVx_FLXAlertController&, bool), bool animated);
  void setLabel(std::optional<std::string>& member, const std::optional<std::string>& label);

  void setUpTitle(View& view) const;
  void setUpContent(View& view);
  void setUpActions(View& view);
  void refreshMessage();
  void refreshAccessibilityLabels() const;
  /// Measures as if there were any amount of room; layout then fits the size to the room that there is.
  void refreshPreferredSize();
  /// Returns whether the button had to be made.
  bool makeButtonIfNeeded(const Action& action);
  void addButtonToAlertViewForAction(const Action& action);
  void actionButtonPressed(const UIButton& button);
  /// Gives a new presentation controller the card's settings that were made on an earlier one.
  void configurePresentation(TKVx_FLXDialogPresentationController& presentation) const;

  std::shared_ptr<TKVx_FLXDialogTransitionController> transitionController_ =
      std::make_shared<TKVx_FLXDialogTransitionController>();
  std::shared_ptr<TKVx_FLXAlertActionManager> actionManager_ = std::make_shared<TKVx_FLXAlertActionManager>();

  std::string message_;
  NSAttributedString attributedMessage_;
  UIImage titleIcon_;
  std::shared_ptr<UIView> titleIconView_, accessoryView_;
  std::optional<std::string> titleAccessibilityLabel_, messageAccessibilityLabel_, imageAccessibilityLabel_;
  UIFont titleFont_, messageFont_;
  UIColor titleColor_, titleIconTintColor_, messageColor_, attributedLinkColor_;
  UIColor buttonTitleColor_, buttonInkColor_, backgroundColor_, scrimColor_;
  UIColor shadowColor_ = UIColor::blackColor();
  NSTextAlignment titleAlignment_ = NSTextAlignment::kNatural;
  NSTextAlignment messageAlignment_ = NSTextAlignment::kNatural;
  std::optional<NSTextAlignment> titleIconAlignment_;
  Alignment rowAlignment_ = Alignment::kTrailing;
  Alignment columnAlignment_ = Alignment::kCenter;
  CGFloat cornerRadius_ = 0;
  CGFloat elevation_ = 0;
  bool cornerRadiusSet_ = false;
  bool elevationSet_ = false;
  bool titlePinsToTop_ = true;
  bool accessoryAboveMessage_ = false;
  bool enableRippleBehavior_ = false;
  bool firstActionOnTop_ = false;
  bool adjustsFont_ = false;

  CGSize previousLayoutSize_;
  bool dismissingForAction_ = false;
};

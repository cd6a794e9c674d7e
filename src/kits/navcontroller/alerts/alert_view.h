#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "kits/navcontroller/cards/table_view.h"
#include "kits/navcontroller/dialogs/dialog_link_text_view.h"
#include "kits/navcontroller/modal/modal_view.h"
#include "kits/navcontroller/resources/dialog_resources.h"
#include "platform/views/controls/image_view.h"

class TKVx_XUBAlertView;

/// Told when an alert goes away, before it fades.
class XUBAlertViewDelegate {
 public:
  virtual ~XUBAlertViewDelegate() = default;
  virtual void alertViewDidDisappear(TKVx_XUBAlertView& /*alert*/) {}
  virtual void alertViewDidDisappear(TKVx_XUBAlertView& /*alert*/, bool /*cancelAction*/) {}
};

/// The kit's centred alert: a dialog card over the dimmed modal window, kept clear of the safe area and the keyboard
/// with at least `minimumVerticalMargin` points above and below. It springs in from a larger scale and fades out.
class TKVx_XUBAlertView : public TKVx_XUBModalView, public TKVx_XUBTableViewDelegate {
 public:
  static constexpr CGFloat kDefaultMinimumVerticalMargin = 20;
  /// Actions that the capped add method takes on a phone, and on a pad.
  static constexpr unsigned kMaximumActions = 3;
  static constexpr unsigned kMaximumPadActions = 5;
  static constexpr float kRevealScale = 1.3f;
  static constexpr double kRevealDuration = 0.5;
  static constexpr float kRevealDamping = 0.6f;
  static constexpr float kRevealFadeDuration = 0.2f;

  explicit TKVx_XUBAlertView(std::weak_ptr<const void> target = {}) : TKVx_XUBModalView(std::move(target)) {}

  // Ready-made alerts, of the class asked for.
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> dialog() {
    return MakeView<T>();
  }
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> confirmationDialog() {
    return MakeView<T>();
  }
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> infoDialog(bool withDefaultAcknowledgeAction = true) {
    auto alert = MakeView<T>();
    if (withDefaultAcknowledgeAction) alert->addAcknowledgeAction();
    return alert;
  }
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> confirmationDialogWithSelector(std::weak_ptr<const void> target,
                                                           XUBModalViewSelector selector, const std::string& title,
                                                           std::string_view identifier = "",
                                                           bool showsCancelButton = true) {
    auto alert = MakeView<T>(std::move(target));
    alert->addTitleWithSelector(title, UIImage(), XUBDialogActionStyle::kDefault, identifier, std::move(selector));
    if (showsCancelButton) alert->addCancelButton(XUBModalViewSelector());
    return alert;
  }
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> confirmationDialogWithAction(std::function<void()> action, const std::string& title,
                                                         std::string_view identifier = "",
                                                         bool showsCancelButton = true) {
    auto alert = MakeView<T>();
    alert->addTitle(title, UIImage(), XUBDialogActionStyle::kDefault, identifier, std::move(action));
    if (showsCancelButton) alert->addCancelButton(XUBModalViewSelector());
    return alert;
  }
  /// The cancel action is titled as asked, and only cancels.
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> confirmationDialogWithCancelTitle(std::function<void()> action, const std::string& title,
                                                              const std::string& cancelTitle) {
    return confirmationDialogWithAction<T>(std::move(action), title, std::function<void()>(), cancelTitle);
  }
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> confirmationDialogWithAction(std::function<void()> action, const std::string& title,
                                                         std::function<void()> cancelAction,
                                                         const std::string& cancelTitle) {
    auto alert = MakeView<T>();
    alert->addTitle(title, UIImage(), XUBDialogActionStyle::kDefault, "", std::move(action));
    alert->addTitle(cancelTitle, UIImage(), XUBDialogActionStyle::kCancel,
                    TKVx_kXUBDialogViewCancelButtonAutomationIdentifier, std::move(cancelAction));
    return alert;
  }
  /// No cancel action: the cancel only cancels. Without this form, a null action and a literal title would be read as
  /// an automation identifier and the cancel button's flag.
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> confirmationDialogWithAction(std::function<void()> action, const std::string& title,
                                                         std::nullptr_t, const char* cancelTitle) {
    return confirmationDialogWithCancelTitle<T>(std::move(action), title, cancelTitle ? cancelTitle : "");
  }
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> dialogWithRetrySelector(std::weak_ptr<const void> target, XUBModalViewSelector retry,
                                                    XUBModalViewSelector abort) {
    auto alert = MakeView<T>(std::move(target));
    alert->addTitleWithSelector(XUBDialogResources::dialogTryAgainString(), UIImage(), XUBDialogActionStyle::kDefault,
                                TKVx_kXUBDialogViewTryAgainButtonAutomationIdentifier, std::move(retry));
    alert->addCancelButton(std::move(abort));
    return alert;
  }
  template <typename T = TKVx_XUBAlertView>
  static std::shared_ptr<T> dialogWithRetryAction(std::function<void()> retry, std::function<void()> abort) {
    auto alert = MakeView<T>();
    alert->addTitle(XUBDialogResources::dialogTryAgainString(), UIImage(), XUBDialogActionStyle::kDefault,
                    TKVx_kXUBDialogViewTryAgainButtonAutomationIdentifier, std::move(retry));
    alert->addCancelButtonWithAction(std::move(abort));
    return alert;
  }

  void addCancelButton(XUBModalViewSelector selector);
  void addCancelButtonWithAction(std::function<void()> action);
  void addAcknowledgeAction();
  using TKVx_XUBModalView::addTitle;
  /// Takes at most `kMaximumActions` actions (`kMaximumPadActions` on a pad) and quietly drops the rest.
  void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style, std::string_view identifier,
                const UIEdgeInsets& insets, bool showHorizontalDivider, std::function<void()> action);
  unsigned actionsCount() const { return actionsCount_; }

  // Settings.
  std::shared_ptr<XUBAlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<XUBAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool allowsTextInput() const { return allowsTextInput_; }
  void setAllowsTextInput(bool allows) { allowsTextInput_ = allows; }
  bool shouldPreserveKeyboard() const { return shouldPreserveKeyboard_; }
  void setShouldPreserveKeyboard(bool preserves) { shouldPreserveKeyboard_ = preserves; }
  CGFloat minimumVerticalMargin() const { return minimumVerticalMargin_; }
  void setMinimumVerticalMargin(CGFloat margin) { minimumVerticalMargin_ = margin; }
  CGFloat keyboardHeight() const { return keyboardHeight_; }
  bool isKeyboardPresent() const { return keyboardPresent_; }
  const std::shared_ptr<UIView>& customContentView() const { return customContentView_; }
  /// Takes the place of whatever the dialog's extra content area held; null empties it.
  void setCustomContentView(std::shared_ptr<UIView> view);
  /// Run by the Enter key; none takes the key command away.
  std::function<void(TKVx_XUBAlertView&)> enterKeyAction;

  // Kept by the dialog view.
  std::string title() const { return dialogView()->titleLabel()->text(); }
  void setTitle(const std::string& title) { dialogView()->titleLabel()->setText(title); }
  const std::shared_ptr<UILabel>& titleLabel() const { return dialogView()->titleLabel(); }
  std::string subtitle() const { return dialogView()->subtitleLabel()->text(); }
  void setSubtitle(const std::string& subtitle) { dialogView()->subtitleLabel()->setText(subtitle); }
  const std::shared_ptr<UILabel>& subtitleLabel() const { return dialogView()->subtitleLabel(); }
  const UIImage& icon() const { return dialogView()->imageView()->image(); }
  void setIcon(const UIImage& icon) { dialogView()->imageView()->setImage(icon); }
  UIColor headerBackgroundColor() const { return dialogView()->headerBackgroundView()->backgroundColor(); }
  void setHeaderBackgroundColor(const UIColor& color) {
    dialogView()->headerBackgroundView()->setBackgroundColor(color);
  }
  const UIImage& titleBackgroundImage() const { return dialogView()->titleBackgroundImageView()->image(); }
  void setTitleBackgroundImage(const UIImage& image) { dialogView()->titleBackgroundImageView()->setImage(image); }
  const UIEdgeInsets& titleBackgroundImageInsets() const { return dialogView()->titleBackgroundImageViewInsets(); }
  void setTitleBackgroundImageInsets(const UIEdgeInsets& insets) {
    dialogView()->setTitleBackgroundImageViewInsets(insets);
  }
  UIControlContentHorizontalAlignment titleBackgroundImageHorizontalAlignment() const {
    return dialogView()->titleBackgroundImageViewHorizontalAlignment();
  }
  void setTitleBackgroundImageHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
    dialogView()->setTitleBackgroundImageViewHorizontalAlignment(alignment);
  }
  UIViewContentMode imageViewContentMode() const { return dialogView()->titleBackgroundImageView()->contentMode(); }
  void setImageViewContentMode(UIViewContentMode mode) {
    dialogView()->titleBackgroundImageView()->setContentMode(mode);
  }
  std::string checkboxText() const;
  void setCheckboxText(const std::string& text);
  bool isChecked() const { return dialogView()->isChecked(); }
  void setChecked(bool checked) { dialogView()->setChecked(checked); }
  bool shouldPositionCheckboxAtBottom() const { return dialogView()->shouldPositionCheckboxAtBottom(); }
  void setShouldPositionCheckboxAtBottom(bool atBottom) { dialogView()->setShouldPositionCheckboxAtBottom(atBottom); }
  NSLineBreakMode checkboxTitleLineBreakMode() const { return dialogView()->checkboxTitleLineBreakMode(); }
  void setCheckboxTitleLineBreakMode(NSLineBreakMode mode) { dialogView()->setCheckboxTitleLineBreakMode(mode); }
  bool requireCheckboxForNonCancelActions() const { return dialogView()->requireCheckboxForNonCancelActions(); }
  void setRequireCheckboxForNonCancelActions(bool required) {
    dialogView()->setRequireCheckboxForNonCancelActions(required);
  }
  const NSAttributedString& attributedText() const { return dialogView()->attributedTextLabel()->attributedText(); }
  void setAttributedText(const NSAttributedString& text) {
    dialogView()->attributedTextLabel()->setAttributedText(text);
  }
  NSTextAlignment attributedTextAlignment() const { return dialogView()->attributedTextLabel()->textAlignment(); }
  void setAttributedTextAlignment(NSTextAlignment alignment) {
    dialogView()->attributedTextLabel()->setTextAlignment(alignment);
  }
  const std::function<void(const std::string& url)>& attributedTextLinkDidTapBlock() const {
    return dialogView()->attributedTextLinkDidTapBlock;
  }
  void setAttributedTextLinkDidTapBlock(std::function<void(const std::string& url)> block) {
    dialogView()->attributedTextLinkDidTapBlock = std::move(block);
  }
  const std::vector<std::shared_ptr<UIView>>& justifiedContentViews() const { return dialogView()->justifiedViews(); }
  void setJustifiedContentViews(std::vector<std::shared_ptr<UIView>> views) {
    dialogView()->setJustifiedViews(std::move(views));
  }
  const UIEdgeInsets& customContentViewInsets() const { return dialogView()->extraContentViewInsets(); }
  void setCustomContentViewInsets(const UIEdgeInsets& insets) { dialogView()->setExtraContentViewInsets(insets); }
  /// Links are kept in the order of the text.
  void applyLink(const std::string& url, std::optional<TextRange> range) { dialogView()->applyLink(url, range); }

  // Tables for the custom content. They do not scroll; the model stays the caller's to keep.
  static std::shared_ptr<TKVx_XUBTableView> tableViewWithModel(const std::shared_ptr<TKVx_XUBTableViewModel>& model,
                                                               std::shared_ptr<CollectionActions> actions,
                                                               std::weak_ptr<TKVx_XUBTableViewDelegate> delegate);
  /// With this alert as the table's delegate.
  std::shared_ptr<TKVx_XUBTableView> tableViewWithModel(const std::shared_ptr<TKVx_XUBTableViewModel>& model,
                                                        std::shared_ptr<CollectionActions> actions = nullptr);
  /// A row of the kit's model is as tall as its cell measures it; any other row has no height.
  CGFloat tableViewHeightForRow(TKVx_XUBTableView& table, NSIndexPath path) override;

  // Geometry.
  CGRect boundsForContainerWithInsets(const UIEdgeInsets& insets) const;
  CGRect frameForDialog() const;

  // The modal presentation.
  void show() override;
  void dismiss() override { dismissWithCancelAction(false); }
  void dismissWithCancelAction(bool cancel) override;
  bool accessibilityPerformEscape() override;
  void reposition() override;
  void revealDialog() override;
  /// Takes the alert and its dialog away once it has been dismissed; an alert merely covered by another modal view
  /// keeps them, to be revealed again.
  void dismissDialog(bool animated) override;
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;
  void layoutSubviews() override;
  bool canBecomeFirstResponder() const override { return !shouldPreserveKeyboard_; }
  std::vector<UIKeyCommand> keyCommands() override;
  bool hasCustomKeyCommands() const { return static_cast<bool>(enterKeyAction); }

 protected:
  void setUp() override;
  void safeAreaInsetsDidChange() override { reposition(); }

 private:
  void keyboardUpdated(const UIKeyboardChange& change);
  void enterPressed();

  unsigned actionsCount_ = 0;
  CGFloat keyboardHeight_ = 0;
  bool keyboardPresent_ = false;
  bool allowsTextInput_ = false;
  bool shouldPreserveKeyboard_ = false;
  bool dismissing_ = false;
  std::weak_ptr<XUBAlertViewDelegate> delegate_;
  std::shared_ptr<UIView> customContentView_;
  CGFloat minimumVerticalMargin_ = kDefaultMinimumVerticalMargin;
  Observation keyboardObservation_;
};

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/navcontroller/controls/multi_line_view.h"
#include "kits/navcontroller/dialogs/dialog_action.h"
#include "platform/views/controls/control.h"

class TKVx_XUBDialogLinkTextView;
class UIImageView;
class UILabel;
class UIScrollView;

inline constexpr char TKVx_kXUBDialogViewAcknowledgeButtonAutomationIdentifier[] =
    "XUBDialogViewAcknowledgeButtonAutomationIdentifier";
inline constexpr char TKVx_kXUBDialogViewCancelButtonAutomationIdentifier[] =
    "XUBDialogViewCancelButtonAutomationIdentifier";
inline constexpr char TKVx_kXUBDialogViewTryAgainButtonAutomationIdentifier[] =
    "XUBDialogViewTryAgainButtonAutomationIdentifier";
inline constexpr char TKVx_kXUBDialogViewCheckboxAutomationIdentifier[] = "XUBDialogViewCheckboxAutomationIdentifier";

/// How a dialog arranges its content and buttons: as a dialog (a row of coloured buttons when they fit) or as a menu
/// (full-width rows). Any other value gets no content insets.
enum class XUBDialogActionLayoutStyle : int64_t { kDialog = 0, kMenu = 1 };

/// The content of every dialog of the kit: an image, a title, a message, a message with links, a checkbox, the caller's
/// views and the action buttons, stacked from the top. The title stays in a fixed header; the rest scrolls.
class TKVx_XUBDialogView : public TKVx_XUBMultiLineView {
 public:
  static constexpr CGFloat kDefaultVerticalSpacing = 8;
  static constexpr UIEdgeInsets kDialogContentInsets = {24, 24, 16, 24};
  static constexpr UIEdgeInsets kMenuContentInsets = {24, 16, 16, 16};
  static constexpr CGFloat kCompactWidth = 288;
  static constexpr CGFloat kRegularWidth = 416;

  explicit TKVx_XUBDialogView(const CGRect& frame = {});
  ~TKVx_XUBDialogView() override;

  // Fonts and colours of the kit's dialogs.
  static UIFont dialogTitleFont();
  static UIFont dialogBodyFont();
  static UIFont dialogButtonFont();
  static UIFont menuTitleFont();
  static UIFont buttonFontForLayoutStyle(XUBDialogActionLayoutStyle style);
  static UIColor dialogTitleColor() { return UIColor::withWhite(0, 0.87); }
  static UIColor dialogBodyColor() { return UIColor::withWhite(0, 0.54); }
  static UIColor menuTitleColor() { return UIColor::withWhite(0, 0.54); }
  // The same, following the user's text size while `xub_adjustsFontForContentSizeCategory`.
  UIFont dynamicDialogTitleFont() const;
  UIFont dynamicDialogBodyFont() const;
  UIFont dynamicDialogButtonFont() const;
  UIFont dynamicMenuTitleFont() const;
  UIFont dynamicButtonFontForLayoutStyle(XUBDialogActionLayoutStyle style) const;

  // Owned views.
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UILabel>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<TKVx_XUBDialogLinkTextView>& attributedTextLabel() const { return attributedTextLabel_; }
  const std::shared_ptr<TKVx_XUBCheckboxButton>& checkboxButton() const { return checkboxButton_; }
  const std::shared_ptr<TKVx_XUBDialogContentView>& extraContentView() const { return extraContentView_; }
  /// Given a colour, it makes a band behind the title.
  const std::shared_ptr<UIView>& headerBackgroundView() const { return headerBackgroundView_; }
  const std::shared_ptr<UIImageView>& titleBackgroundImageView() const { return titleBackgroundImageView_; }
  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

  // Content settings.
  XUBDialogActionLayoutStyle actionLayoutStyle() const { return actionLayoutStyle_; }
  /// Also resets the button height, width, colouring and arrangement and the title's colour to the style's own.
  void setActionLayoutStyle(XUBDialogActionLayoutStyle style);
  /// Lays the dialog out as an action sheet: a menu of full-width, left-aligned, wrapping rows without dividers, at
  /// least `buttonHeight` tall, that keeps its width and stays at the bottom as its superview resizes.
  void applyActionSheetLayout(CGFloat buttonHeight);
  bool xub_adjustsFontForContentSizeCategory() const { return adjustsFont_; }
  void xub_setAdjustsFontForContentSizeCategory(bool adjusts);
  void updateFonts();
  /// Whether the message scrolls with the body or stays in the fixed header.
  bool subtitleScrollable() const { return subtitleScrollable_; }
  void setSubtitleScrollable(bool scrollable);
  bool insetsContentViewsToSafeArea() const { return insetsToSafeArea_; }
  void setInsetsContentViewsToSafeArea(bool insets) { updateLayout(insetsToSafeArea_, insets); }
  /// Takes the width of the size class instead of the superview's.
  bool fitDialogToContents() const { return fitDialogToContents_; }
  void setFitDialogToContents(bool fits) { updateLayout(fitDialogToContents_, fits); }
  CGFloat minimumWidth() const { return minimumWidth_; }
  void setMinimumWidth(CGFloat width) { updateLayout(minimumWidth_, width); }
  /// Full-width views under the message.
  const std::vector<std::shared_ptr<UIView>>& justifiedViews() const { return justifiedViews_; }
  void setJustifiedViews(std::vector<std::shared_ptr<UIView>> views);
  const UIEdgeInsets& extraContentViewInsets() const { return extraContentViewInsets_; }
  void setExtraContentViewInsets(const UIEdgeInsets& insets) { updateLayout(extraContentViewInsets_, insets); }
  /// Its top also stands above the first line.
  const UIEdgeInsets& titleBackgroundImageViewInsets() const { return titleBackgroundImageViewInsets_; }
  void setTitleBackgroundImageViewInsets(const UIEdgeInsets& insets) {
    updateLayout(titleBackgroundImageViewInsets_, insets);
  }
  UIControlContentHorizontalAlignment titleBackgroundImageViewHorizontalAlignment() const {
    return titleBackgroundImageAlignment_;
  }
  void setTitleBackgroundImageViewHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
    updateLayout(titleBackgroundImageAlignment_, alignment);
  }
  bool shouldPositionCheckboxAtBottom() const { return checkboxAtBottom_; }
  void setShouldPositionCheckboxAtBottom(bool atBottom) { updateLayout(checkboxAtBottom_, atBottom); }
  bool isChecked() const;
  void setChecked(bool checked);
  NSLineBreakMode checkboxTitleLineBreakMode() const;
  void setCheckboxTitleLineBreakMode(NSLineBreakMode mode);
  /// Gets the address of a selected link. Without it, a link that is tapped or held offers its own actions.
  std::function<void(const std::string& url)> attributedTextLinkDidTapBlock;
  /// Nothing for a range that was not found.
  void applyLink(const std::string& url, std::optional<TextRange> range);
  void flashScrollIndicators();

  UIEdgeInsets contentInsets() const;
  UIEdgeInsets buttonSafeAreaInsets() const;
  CGFloat headerHeight() const;
  CGFloat dialogWidth() const;

  // Actions.
  const std::vector<TKVx_XUBDialogViewAction>& actions() const { return actions_; }
  void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                const std::string& automationIdentifier, UIAccessibilityTraits traits, const UIEdgeInsets& insets,
                bool showHorizontalDivider, std::function<void()> action);
  void addTitle(const std::string& title, const UIImage& icon, XUBDialogActionStyle style,
                const std::string& automationIdentifier, const UIEdgeInsets& insets, bool showHorizontalDivider,
                std::function<void()> action) {
    addTitle(title, icon, style, automationIdentifier, UIAccessibilityTraitNone, insets, showHorizontalDivider,
             std::move(action));
  }
  void addTitle(const std::string& title, XUBDialogActionStyle style, const std::string& automationIdentifier,
                std::function<void()> action);
  /// A null button adds nothing.
  void addButton(std::shared_ptr<UIButton> button, XUBDialogActionStyle style, const UIEdgeInsets& insets,
                 bool showHorizontalDivider, std::function<void()> action);
  void addButton(std::shared_ptr<UIButton> button, XUBDialogActionStyle style, std::function<void()> action) {
    addButton(std::move(button), style, {}, /*showHorizontalDivider=*/true, std::move(action));
  }
  /// The index must be that of an action; a null button leaves the action's button in place.
  void replaceButton(std::shared_ptr<UIButton> button, size_t index);
  void clearActions();

  CGFloat minimumActionButtonHeight() const { return minimumActionButtonHeight_; }
  void setMinimumActionButtonHeight(CGFloat height) { updateLayout(minimumActionButtonHeight_, height); }
  UIControlContentHorizontalAlignment actionButtonsContentHorizontalAlignment() const { return buttonAlignment_; }
  void setActionButtonsContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
    buttonAlignment_ = alignment;
  }
  /// 0 for none.
  CGFloat buttonVerticalSpacing() const { return buttonVerticalSpacing_; }
  void setButtonVerticalSpacing(CGFloat spacing) { updateLayout(buttonVerticalSpacing_, spacing); }
  /// The space under stacked buttons in dialog style; 0 for the default of 8 points.
  CGFloat buttonBottomMargin() const { return buttonBottomMargin_; }
  void setButtonBottomMargin(CGFloat margin) { updateLayout(buttonBottomMargin_, margin); }
  /// The space under a row of buttons; a dialog sized to fit keeps it too.
  CGFloat actionButtonsBottomMarginForHorizontalLayout() const { return rowBottomMargin_; }
  void setActionButtonsBottomMarginForHorizontalLayout(CGFloat margin) { updateLayout(rowBottomMargin_, margin); }
  bool shouldWrapButtonsLabels() const { return wrapsButtonLabels_; }
  void setShouldWrapButtonsLabels(bool wraps) { wrapsButtonLabels_ = wraps; }
  bool shouldDrawButtonDividers() const { return drawsButtonDividers_; }
  void setShouldDrawButtonDividers(bool draws) { updateLayout(drawsButtonDividers_, draws); }
  bool preferHorizontallyAlignedButtons() const { return prefersRow_; }
  void setPreferHorizontallyAlignedButtons(bool prefers) { updateLayout(prefersRow_, prefers); }
  bool useFullWidthButtons() const { return fullWidthButtons_; }
  void setUseFullWidthButtons(bool fullWidth) { updateLayout(fullWidthButtons_, fullWidth); }
  bool requireCheckboxForNonCancelActions() const { return requiresCheckbox_; }
  void setRequireCheckboxForNonCancelActions(bool required);
  bool disableUppercaseDialogTitle() const { return disableUppercaseTitle_; }
  void setDisableUppercaseDialogTitle(bool disable) { disableUppercaseTitle_ = disable; }
  bool colorizeActionButtons() const { return colorizesButtons_; }
  void setColorizeActionButtons(bool colorizes) { colorizesButtons_ = colorizes; }
  const UIColor& actionButtonTitleColor() const { return buttonTitleColor_; }
  void setActionButtonTitleColor(const UIColor& color);
  const UIColor& actionButtonIconColor() const { return buttonIconColor_; }
  void setActionButtonIconColor(const UIColor& color);
  CGFloat actionButtonOpacity() const { return buttonOpacity_; }
  void setActionButtonOpacity(CGFloat opacity);
  /// None for the dynamic button font of the layout style.
  const UIFont& actionButtonTitleFont() const { return buttonTitleFont_; }
  void setActionButtonTitleFont(const UIFont& font);

  /// Styles a custom button of a dialog: font, wrapping and content insets that centre one line in the height.
  static void applyDialogButtonStyle(XUBDialogActionStyle style, UIButton& button, bool shouldWrapButtonLabels,
                                     const UIEdgeInsets& insets, CGFloat minimumHeight, const UIColor& backgroundColor,
                                     XUBDialogActionLayoutStyle layoutStyle);
  void applyDialogButtonStyle(XUBDialogActionStyle style, UIButton& button, bool shouldWrapButtonLabels) const;
  static void applyDefaultDialogButtonStyle(XUBDialogActionStyle style, UIButton& button, bool shouldWrapButtonLabels,
                                            XUBDialogActionLayoutStyle layoutStyle = XUBDialogActionLayoutStyle::kMenu);
  enum class DividerDisposition { kHorizontal = 0, kVertical = 1 };
  static std::shared_ptr<UIView> dividerWithDisposition(DividerDisposition disposition, const UIColor& color);
  void updateButtonColors();
  bool shouldEnableButtonWithStyle(XUBDialogActionStyle style) const;
  bool shouldLayoutButtonsHorizontally() const;
  std::shared_ptr<UIButton> accessibilityElementForFirstAction() const;
  /// Readies a button to be an action's: its images, alignment, least size and tap.
  void prepareButtonInterface(UIButton& button);
  /// The lines of the buttons, side by side or stacked; moves a cancel action to the front of a row or the end of a
  /// stack for good, and sizes the buttons for that arrangement.
  Lines actionButtonLines(bool sideBySide) const;
  /// Sizes the buttons for the arrangement that `shouldLayoutButtonsHorizontally` gives.
  void updateActionButtonSizes() const { sizeButtons(shouldLayoutButtonsHorizontally()); }
  /// Moves each button into the dialog itself (side by side) or the scroll view (stacked) and rebuilds the order in
  /// which they are read.
  void rearrangeButtonsInViewHierarchyIfNeeded();
  /// Runs the block of the action whose button it is, once; a button of no action is ignored.
  void actionButtonDidTap(const UIButton& sender);

  Lines lines() const override;
  UIEdgeInsets edgeInsets() const override { return {}; }
  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;
  bool isAccessibilityElement() const override { return false; }
  Elements accessibilityElements() const override;

 protected:
  void setUp() override;
  void safeAreaInsetsDidChange() override;

  // Builders of `lines`, for a dialog that describes its content its own way. Each appends to `lines`.
  void addVerticalSpacingToLines(Lines& lines) const;
  void addLineWithView(const std::shared_ptr<UIView>& view, const UIEdgeInsets& insets,
                       UIControlContentHorizontalAlignment alignment, Lines& lines) const;
  void addLineWithCenteredView(const std::shared_ptr<UIView>& view, Lines& lines) const {
    addLineWithView(view, contentInsets(), UIControlContentHorizontalAlignment::kCenter, lines);
  }
  void addTitleBackgroundImageViewToLines(Lines& lines) const {
    addLineWithView(titleBackgroundImageView_, titleBackgroundImageViewInsets_, titleBackgroundImageAlignment_, lines);
  }
  /// Nothing for a null view.
  void addLineWithStretchyView(const std::shared_ptr<UIView>& view, Lines& lines) const;
  void addLineWithInsetStretchyView(const std::shared_ptr<UIView>& view, Lines& lines) const;
  void addLineWithInsetView(const std::shared_ptr<UIView>& view, Lines& lines) const;
  void addLineWithRightAlignedButtonInset(const std::shared_ptr<UIView>& view, Lines& lines) const;
  void addExtraContentViewToLines(Lines& lines) const;

 private:
  void sizeButtons(bool sideBySide) const;
  void attachDividers(bool sideBySide);
  /// Puts a row of buttons, and its dividers, just below the scroll view.
  void placeButtonRow();
  void refreshButtonsEnabled();
  void didTapCheckbox();
  /// Makes the title, subtitle and linked-text labels.
  void setUpTexts();
  void setUpCheckbox();
  bool hasHeaderBand() const;

  std::shared_ptr<UIImageView> imageView_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UILabel> subtitleLabel_;
  std::shared_ptr<TKVx_XUBDialogLinkTextView> attributedTextLabel_;
  std::shared_ptr<TKVx_XUBCheckboxButton> checkboxButton_;
  std::shared_ptr<TKVx_XUBDialogContentView> extraContentView_;
  std::shared_ptr<UIView> headerBackgroundView_;
  std::shared_ptr<UIImageView> titleBackgroundImageView_;
  std::shared_ptr<UIScrollView> scrollView_;

  XUBDialogActionLayoutStyle actionLayoutStyle_ = XUBDialogActionLayoutStyle::kDialog;
  bool adjustsFont_ = false;
  Observation contentSizeObservation_;
  bool subtitleScrollable_ = true;
  bool insetsToSafeArea_ = false;
  bool fitDialogToContents_ = true;
  CGFloat minimumWidth_ = 0;
  std::vector<std::shared_ptr<UIView>> justifiedViews_;
  UIEdgeInsets extraContentViewInsets_ = {8, kDialogContentInsets.left, 0, kDialogContentInsets.right};
  UIEdgeInsets titleBackgroundImageViewInsets_ = kDialogContentInsets;
  UIControlContentHorizontalAlignment titleBackgroundImageAlignment_ = UIControlContentHorizontalAlignment::kCenter;
  bool checkboxAtBottom_ = false;
  Observation linkObservation_;

  /// Laying out reorders it: a cancel action goes to the front of a row or the end of a stack.
  mutable std::vector<TKVx_XUBDialogViewAction> actions_;
  /// A button's tap reaches its action while its entry lives.
  std::map<const UIButton*, Observation> tapObservations_;
  bool showsActionImages_ = true;
  CGFloat minimumActionButtonHeight_ = 48;
  UIControlContentHorizontalAlignment buttonAlignment_ = UIControlContentHorizontalAlignment::kCenter;
  CGFloat buttonVerticalSpacing_ = 0;
  CGFloat buttonBottomMargin_ = 0;
  CGFloat rowBottomMargin_ = 8;
  bool wrapsButtonLabels_ = false;
  bool drawsButtonDividers_ = false;
  bool prefersRow_ = false;
  bool fullWidthButtons_ = true;
  bool requiresCheckbox_ = false;
  bool disableUppercaseTitle_ = false;
  bool colorizesButtons_ = false;
  UIColor buttonTitleColor_;
  UIColor buttonIconColor_;
  CGFloat buttonOpacity_ = 1;
  UIFont buttonTitleFont_;
  /// Read by the accessibility container; rebuilt whenever the buttons are arranged.
  std::vector<std::weak_ptr<UIAccessibilityElement>> accessibilityOrder_;
};

#pragma once

#include <memory>
#include <string>

#include "navigation/guidance/prompts/prompt_model.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/controls/label.h"

class TKVx_FLXActivityIndicator;
class TKVx_XEJButton;
class TKVx_XEJCBackgroundLayerManager;
class TKVx_XEJNavPromptButton;
class TKVx_XEJNavPromptCountdownButton;

/// For a view over the map that takes room from it.
class TKVNOverlayView {
 public:
  virtual CGRect viewportForProposedViewport(const CGRect& viewport) const = 0;

 protected:
  ~TKVNOverlayView() = default;
};

/// The card of a prompt: an icon, a title and a subtitle, with up to two buttons below or, compressed, beside them.
class TKVNPromptView : public UIView, public TKVNOverlayView {
 public:
  using Button = std::shared_ptr<TKVx_XEJNavPromptButton>;

  /// The buttons and the indicator may be null. An indicator takes the place of the title.
  TKVNPromptView(const TKVNPromptModel& model, Button dismissButton, Button acceptButton,
                 std::shared_ptr<TKVx_FLXActivityIndicator> activityIndicator, bool navKV8Enabled);
  ~TKVNPromptView() override;

  static constexpr CGFloat borderMarginFull() { return 8; }

  bool isNightMode() const { return nightMode_; }
  void setNightMode(bool nightMode);
  bool isCompressed() const { return compressed_; }
  void setCompressed(bool compressed);
  void updateForViewportSafeAreaInsets(const UIEdgeInsets& insets);
  /// What the host is to keep free around the card. The border card sets them whenever it is told the insets of the
  /// host or compressed; a host may set its own in between.
  const UIEdgeInsets& promptMargins() const { return promptMargins_; }
  void setPromptMargins(const UIEdgeInsets& margins) { promptMargins_ = margins; }
  /// Null when the model has no accessory icon. One set in its place is laid out, and given the icon by day or night,
  /// as the card's own.
  const std::shared_ptr<TKVx_XEJButton>& accessoryIconView() const { return accessoryIconView_; }
  void setAccessoryIconView(std::shared_ptr<TKVx_XEJButton> view);
  void setLoadingProgressAnimating(bool animating);

  /// The button spreads into a strip that shows the description, and the card leaves the screen.
  void animateCountdownConfirmationWithDescription(const std::string& description,
                                                   TKVx_XEJNavPromptCountdownButton& button, Completion completion);

  CGRect viewportForProposedViewport(const CGRect& viewport) const override {
    return viewport.inset({.bottom = frame().height()});
  }
  CGSize sizeThatFits(CGSize size) const override { return {size.width, heightOfContents(size.width, false)}; }
  void layoutSubviews() override;

 protected:
  /// A label and what may be done to make its text fit.
  struct FittedText {
    std::shared_ptr<UILabel> label = MakeView<UILabel>();
    NSAttributedString text;
    NSAttributedString shortText;
    bool allowsTruncation = false;

    /// Undoes an earlier fitting.
    void reset(const UIFont& font) const;
    /// Takes the largest font between the two at which the text fits.
    void shrink(const UIFont& largest, const UIFont& smallest, CGSize limit) const;
    CGFloat heightAt(CGFloat width) const { return label->sizeThatFits({width, kCGFloatMax}).height; }
    CGFloat lineHeight() const;
    bool hasLineBreaks() const { return heightAt(kCGFloatMax) > lineHeight(); }
    void limitLines() const { label->setNumberOfLines(allowsTruncation ? 2 : 0); }
  };

  void setUp() override;
  /// Measures the card and, if asked, places its parts from left to right.
  virtual CGFloat heightOfContents(CGFloat width, bool shouldLayout) const;
  virtual void updatePromptColors();
  virtual UIColor cardColor(bool nightMode) const;
  /// After a change of the host's insets or of compression.
  virtual void updatePromptMargins() {}

  const bool navKV8Enabled_;
  const std::shared_ptr<UIView> backgroundView_ = MakeView();
  std::unique_ptr<TKVx_XEJCBackgroundLayerManager> backgroundLayerManager_;  ///< In the second design only.
  const std::shared_ptr<UIImageView> iconView_ = MakeView<UIImageView>();
  FittedText title_;
  FittedText subtitle_;
  UIEdgeInsets viewportSafeAreaInsets_;
  UIEdgeInsets promptMargins_;

 private:
  struct ButtonRow;

  void addTexts(const TKVNPromptModel& model);
  void addAccessories(const TKVNPromptModel& model);
  void addBackgroundLayers();

  UIEdgeInsets contentInsets() const;
  CGFloat verticalPadding() const;
  ButtonRow measureButtons(CGFloat width) const;
  void placeButtons(const ButtonRow& row, CGFloat right, CGFloat top) const;
  /// Returns where the texts end.
  CGFloat arrangeTexts(CGFloat x, CGFloat width, bool shouldLayout) const;
  CGFloat fitText(const FittedText& text, CGFloat width, const UIFont& largest, const UIFont& smallest) const;

  // The countdown's confirmation, in the order it happens.
  /// The button's colour beneath it, with the given corners, ready to spread.
  std::shared_ptr<UIView> addConfirmationFill(TKVx_XEJNavPromptCountdownButton& button, CGFloat radius);
  /// The description in the middle of the strip, above the fill; transparent until its keyframe fades it in.
  std::shared_ptr<UILabel> addConfirmationLabel(const std::string& description, const CGRect& strip, UIView& fill);
  /// The card shrinks to the strip, and the fill covers it.
  void collapseIntoStrip(UIView& fill, const CGRect& strip, CGFloat radius);

  const Button dismissButton_;
  const Button acceptButton_;
  const TKVNPromptIcon dismissIcon_;
  const TKVNPromptIcon acceptIcon_;
  const std::shared_ptr<TKVx_FLXActivityIndicator> activityIndicator_;
  const TKVNPromptIcon icon_;
  const TKVNPromptIcon accessoryIcon_;
  std::shared_ptr<TKVx_XEJButton> accessoryIconView_;
  std::shared_ptr<UILabel> accessoryLabel_;
  std::shared_ptr<UIView> shadowView_;
  bool nightMode_ = false;
  bool compressed_ = false;
  bool isConfirming_ = false;
};

/// A tinted card that floats clear of the screen's edges, with a large icon and no buttons.
class TKVNBorderPromptView : public TKVNPromptView {
 public:
  using TKVNPromptView::TKVNPromptView;

 protected:
  void updatePromptMargins() override;
  void setUp() override;
  CGFloat heightOfContents(CGFloat width, bool shouldLayout) const override;
  void updatePromptColors() override;
  UIColor cardColor(bool nightMode) const override;

 private:
  CGFloat fitText(const FittedText& text, CGFloat width, const UIFont& largest, const UIFont& smallest) const;
};

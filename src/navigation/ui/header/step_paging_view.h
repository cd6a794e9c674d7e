#pragma once

#include "navigation/ui/header/banner_view.h"

class TKVNavStepPagingScrollView;

/// Hears what the user does. Every change of page, whatever its cause, is signalled by `didChangePages`.
class TKVNavStepPagingScrollViewDelegate {
 public:
  virtual ~TKVNavStepPagingScrollViewDelegate() = default;
  /// A swipe has come to rest, or the screen reader has turned the page.
  virtual void navStepsPagingScrollViewDidChangeStep(TKVNavStepPagingScrollView& view) = 0;
  virtual void navStepsPagingScrollViewDidTapPreviousStep(TKVNavStepPagingScrollView& view) = 0;
  virtual void navStepsPagingScrollViewDidTapNextStep(TKVNavStepPagingScrollView& view) = 0;
};

/// Pages through step banners and hands each of them the header's look. A message can be laid over them.
class TKVNavStepPagingScrollView : public PagingScrollView, public TKVNavHeaderStyleable {
 public:
  using Banner = std::shared_ptr<TKVNavHeaderBannerView>;

  TKVNavStepPagingScrollView(TKVNavHeaderViewLayout headerViewLayout, bool navKV8Enabled);

  std::shared_ptr<TKVNavStepPagingScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNavStepPagingScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  /// Null without pages.
  Banner centerBanner() const { return std::dynamic_pointer_cast<TKVNavHeaderBannerView>(centerPageView()); }
  std::vector<Banner> visibleBanners() const;

  const TKVNavHeaderAppearance& appearance() const override { return appearance_; }
  void setAppearance(const TKVNavHeaderAppearance& appearance) override;
  /// Shows behind and between the pages while the header is opaque.
  const UIColor& stepSeparationColor() const { return stepSeparationColor_; }
  void setStepSeparationColor(const UIColor& color);
  const UIEdgeInsets& headerContentInsets() const { return headerContentInsets_; }
  void setHeaderContentInsets(const UIEdgeInsets& insets);

  // These two reach a page when it is loaded.
  TKVNavHeaderBannerStyle style() const { return style_; }
  void setStyle(TKVNavHeaderBannerStyle style) { style_ = style; }
  bool showAssistantMicrophoneButton() const { return showAssistantMicrophoneButton_; }
  void setShowAssistantMicrophoneButton(bool show) { showAssistantMicrophoneButton_ = show; }

  /// The first message makes the view that shows it, hidden. Before that there is nothing to hide.
  std::string headerMessage() const { return messageLabel_ ? messageLabel_->text() : ""; }
  void setHeaderMessage(const std::string& message);
  bool headerMessageHidden() const { return messageBackground_ && messageBackground_->isHidden(); }
  void setHeaderMessageHidden(bool hidden);

  /// Called in this order, they keep the scroll position across a change of layout or size.
  void viewWillTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout, double duration);
  void viewWillAnimateTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout, double duration);
  void didAppear() { scrollView()->setClipsToBounds(false); }
  void willDisappear() { scrollView()->setClipsToBounds(true); }

  CGFloat contentHeight() const { return TKVNavHeaderBannerView::defaultHeightForHeaderViewLayout(headerViewLayout_); }
  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  UIView* hitTest(CGPoint point) override;

  std::string accessibilityLabel() const override;
  void accessibilityIncrement() override;
  void accessibilityDecrement() override;

 protected:
  Page loadPageAtIndex(int index) override;
  void willDisplayPage(PagingScrollViewPage& page) override;
  void traitCollectionDidChange(const UITraitCollection& /*previous*/) override { updateDirection(); }

 private:
  void configureArrows(TKVNavHeaderBannerView& page, int index);
  void turnPageForScreenReader(int index);
  void notify(void (TKVNavStepPagingScrollViewDelegate::*event)(TKVNavStepPagingScrollView&));
  void updateBackgroundColor();
  void updateDirection();
  void updatePageMargin();

  const bool navKV8Enabled_;
  TKVNavHeaderViewLayout headerViewLayout_;
  TKVNavHeaderBannerStyle style_ = TKVNavHeaderBannerStyle::kNone;
  TKVNavHeaderAppearance appearance_;
  UIColor stepSeparationColor_;
  bool bandRecoloured_ = false;  ///< The opacity or the separation colour has changed since the view was made.
  UIEdgeInsets headerContentInsets_;
  bool showAssistantMicrophoneButton_ = false;
  std::weak_ptr<TKVNavStepPagingScrollViewDelegate> delegate_;

  std::shared_ptr<UIView> background_ = MakeView();
  std::shared_ptr<UIView> messageBackground_;
  std::shared_ptr<UILabel> messageLabel_;
};

#pragma once

#include "navigation/ui/header/step_data_source.h"
#include "navigation/ui/header/step_paging_view.h"

class TKVNavHeaderView;
class TKVUserEvent3Logger;

/// Hears which step the user pages to in the header, and gives it the current guidance state.
class TKVNavHeaderViewDelegate {
 public:
  virtual ~TKVNavHeaderViewDelegate() = default;
  /// The user has paged to this step.
  virtual void navHeaderViewDidSelectStep(TKVNavHeaderView& header, const TKVDStep::Ptr& step,
                                          const TKVDTrip::Ptr& trip) = 0;
  /// May be null.
  virtual TKVNavGuidanceState::Ptr navGuidanceState() = 0;
};

/// The steps ahead as pages, starting with the one that the driver is on. It does not follow guidance: its owner
/// changes the data source and then calls `reloadStepData`, `setSelectedStep` and `updateNextStepHint`.
class TKVNavHeaderView : public UIView,
                         public TKVNavHeaderStyleable,
                         private TKVNavStepPagingScrollViewDataSourceDelegate,
                         private TKVNavStepPagingScrollViewDelegate {
 public:
  TKVNavHeaderView(TKVNavHeaderViewLayout headerViewLayout, bool navKV8Enabled);

  std::shared_ptr<TKVNavHeaderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNavHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }
  /// Records swipes and taps; may be null.
  const std::shared_ptr<TKVUserEvent3Logger>& ue3Logger() const { return ue3Logger_; }
  void setUe3Logger(std::shared_ptr<TKVUserEvent3Logger> logger) { ue3Logger_ = std::move(logger); }
  const std::shared_ptr<TKVNavStepPagingScrollView>& scrollView() const { return scrollView_; }
  /// Puts another paging view in the place of the present one. It keeps the header's look and pages, and the header
  /// hears it as it did the old one. Null is refused.
  void setScrollView(std::shared_ptr<TKVNavStepPagingScrollView> scrollView);

  // Pages. Without any, the current page and the selected step are null.
  const std::shared_ptr<TKVNavStepPagingScrollViewDataSource>& stepDataSource() const { return stepDataSource_; }
  void setStepDataSource(std::shared_ptr<TKVNavStepPagingScrollViewDataSource> dataSource);
  void reloadStepData() { scrollView_->reloadData(); }
  std::shared_ptr<TKVNavHeaderBannerView> currentPageView() const { return scrollView_->centerBanner(); }
  TKVDStep::Ptr selectedStep() const;
  /// These two are not reported to the delegate, and ignore what has no page.
  void setSelectedStep(const TKVDStep::Ptr& step, bool animated);
  void setSelectedPageIndex(int index, bool animated);

  /// Gives the current page the delegate's guidance state, by which it shows or hides the maneuver that follows.
  void updateNextStepHint();
  bool nextStepHintHidden() const { return nextStepHintHidden_; }
  void setNextStepHintHidden(bool hidden, bool animated);
  /// A minimized header shows no strips.
  bool minimize() const { return minimize_; }
  void minimizeHeader(bool minimize, bool animated);
  bool isRerouting() const { return rerouting_; }
  void setRerouting(bool rerouting);

  // Look, which the paging view keeps.
  const TKVNavHeaderAppearance& appearance() const override { return scrollView_->appearance(); }
  void setAppearance(const TKVNavHeaderAppearance& appearance) override { scrollView_->setAppearance(appearance); }
  const UIColor& stepSeparationColor() const { return scrollView_->stepSeparationColor(); }
  void setStepSeparationColor(const UIColor& color) { scrollView_->setStepSeparationColor(color); }

  /// A view at the end of the banner, at least the inset away from the edge.
  const std::shared_ptr<UIView>& rightAuxiliaryView() const { return rightAuxiliaryView_; }
  void setRightAuxiliaryView(std::shared_ptr<UIView> view);
  CGFloat rightAuxiliaryViewHorizonalInset() const { return auxiliaryInset_; }
  void setRightAuxiliaryViewHorizonalInset(CGFloat inset) { updateLayout(auxiliaryInset_, inset); }
  void layoutRightAuxiliaryView();

  // Metrics of the current page.
  UIEdgeInsets contentInsets() const;
  /// The banner with its lanes.
  CGFloat contentHeight() const { return contentHeightForHeaderViewLayout(headerViewLayout_); }
  CGFloat contentHeightForHeaderViewLayout(TKVNavHeaderViewLayout layout) const {
    return TKVNavHeaderBannerView::defaultHeightForHeaderViewLayout(layout) + laneGuidanceHeight();
  }
  /// From the top of the header to the bottom of the banner.
  CGFloat backgroundViewHeight() const;
  static constexpr CGFloat extraViewHeight() { return TKVNavHeaderBannerViewMinLaneIconsViewHeight; }
  /// Where the lanes or the next maneuver are, in this view; empty when neither is shown.
  CGRect extraViewBounds() const;
  CGFloat laneGuidanceHeight() const;
  CGFloat actionViewHeight() const;

  void didAppearAnimated(bool animated);
  void willDisappearAnimated(bool animated);
  void viewWillTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout, double duration);
  void viewWillAnimateTransitionToHeaderViewLayout(TKVNavHeaderViewLayout layout, double duration);

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;
  /// Touches beside the pages reach the map.
  UIView* hitTest(CGPoint point) override;

 protected:
  void setUp() override;
  void safeAreaInsetsDidChange() override { setNeedsLayout(); }
  bool isLandscape() const;

 private:
  void navStepViewDataSourceCustomizePageView(TKVNavStepPagingScrollViewDataSource& dataSource,
                                              TKVNavHeaderBannerView& page, int index, const TKVDStep::Ptr& step,
                                              PagingScrollView& pagingView) override;
  void navStepsPagingScrollViewDidChangeStep(TKVNavStepPagingScrollView& view) override;
  void navStepsPagingScrollViewDidTapPreviousStep(TKVNavStepPagingScrollView& view) override;
  void navStepsPagingScrollViewDidTapNextStep(TKVNavStepPagingScrollView& view) override;

  void reportSelectedStep();
  TKVNavGuidanceState::Ptr guidanceState() const;
  std::shared_ptr<TKVNavHeaderBannerView> laidOutPage() const;
  /// From the auxiliary view's near side to the edge.
  CGFloat auxiliaryRoom() const;

  TKVNavHeaderViewLayout headerViewLayout_;
  const bool navKV8Enabled_;
  bool ignoreScrollViewDelegateCallback_ = false;
  bool nextStepHintHidden_ = false;
  bool rerouting_ = false;
  bool minimize_ = false;
  std::weak_ptr<TKVNavHeaderViewDelegate> delegate_;
  std::shared_ptr<TKVNavStepPagingScrollViewDataSource> stepDataSource_;
  std::shared_ptr<TKVUserEvent3Logger> ue3Logger_;
  std::shared_ptr<UIView> rightAuxiliaryView_;
  CGFloat auxiliaryInset_ = 0;
  std::shared_ptr<TKVNavStepPagingScrollView> scrollView_;
  Observation pagesChanged_;
};

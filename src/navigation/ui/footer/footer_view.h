#pragma once

#include <memory>

#include "navigation/ui/footer/route_summary_view.h"
#include "platform/views/layers/shape_layer.h"

class TKVNavigationFooterView;

/// Hears the footer's new size, so the map can keep clear of it.
class TKVNavigationFooterViewDelegate {
 public:
  virtual ~TKVNavigationFooterViewDelegate() = default;
  virtual void navFooterViewDidChangeSize(TKVNavigationFooterView& /*footer*/, CGSize /*size*/) {}
};

/// The card at the bottom of the map that holds the summary of the rest of the trip.
class TKVNavigationFooterView : public UIView {
 public:
  explicit TKVNavigationFooterView(const CGRect& frame = {});

  /// Without the bottom of the safe area.
  static constexpr CGFloat defaultHeight() { return 70; }

  const std::shared_ptr<TKVNavFooterRouteSummaryView>& routeSummaryView() const { return routeSummaryView_; }
  bool nightMode() const { return routeSummaryView_->nightMode(); }
  void setNightMode(bool nightMode);
  std::shared_ptr<TKVNavigationFooterViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVNavigationFooterViewDelegate> delegate) { delegate_ = std::move(delegate); }

  /// The height is known after the first layout at a size other than zero.
  CGSize intrinsicContentSize() const override { return {0, intrinsicContentHeight_}; }
  void layoutSubviews() override;

 private:
  void updateBackground();

  const std::shared_ptr<TKVNavFooterRouteSummaryView> routeSummaryView_;
  const std::shared_ptr<CAShapeLayer> backgroundLayer_ = std::make_shared<CAShapeLayer>();
  CGSize lastSize_;
  CGFloat lastSafeAreaBottomInset_ = 0;
  CGFloat intrinsicContentHeight_ = 0;
  std::weak_ptr<TKVNavigationFooterViewDelegate> delegate_;
};

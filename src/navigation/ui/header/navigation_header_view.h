#pragma once

#include "navigation/ui/header/header_view.h"

/// Also hears the header's new size, so the map can keep clear of it.
class TKVNavigationHeaderViewDelegate : public TKVNavHeaderViewDelegate {
 public:
  virtual void navHeaderViewDidChangeSize(TKVNavHeaderView& header, CGSize size) = 0;
};

/// The header as it lies over the map: always in the regular layout, it reports its size and says where the compass
/// may go.
class TKVNavigationHeaderView : public TKVNavHeaderView {
 public:
  using TKVNavHeaderView::TKVNavHeaderView;

  std::shared_ptr<TKVNavigationHeaderViewDelegate> delegate() const {
    return std::dynamic_pointer_cast<TKVNavigationHeaderViewDelegate>(TKVNavHeaderView::delegate());
  }

  CGFloat compassInsetTopForLandscapeMode(bool landscape) const;
  CGFloat compassInsetTop() const { return compassInsetTopForLandscapeMode(isLandscape()); }

  void layoutSubviews() override;

 private:
  CGSize lastSize_;
};

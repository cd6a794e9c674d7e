#pragma once

#include <memory>

#include "kits/content/rows/content_view.h"

class TKVx_FLXActivityIndicator;

/// A row that says its list is still loading.
class TKVx_XUBLoadingContentViewObject : public TKVx_DRUXBaseContentViewObject {
 public:
  static constexpr CGFloat kContentHeight = 44;

  const ContentViewClass& contentViewClass() const override;
};

/// Shows a loading row: a turning indicator in its middle, for as long as it shows such a row.
class TKVx_XUBLoadingContentView : public TKVx_DRUXBaseContentView {
 public:
  explicit TKVx_XUBLoadingContentView(const CGRect& frame = {});
  ~TKVx_XUBLoadingContentView() override;

  static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width);
  const std::shared_ptr<TKVx_FLXActivityIndicator>& activityIndicator() const { return indicator_; }

  void updateViewWithObject(const ContentViewObjectPtr& object) override;
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<TKVx_FLXActivityIndicator> indicator_;
};

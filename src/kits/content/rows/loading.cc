#include "kits/content/rows/loading.h"

#include "map_framework/components/activity_indicator.h"

using Object = TKVx_XUBLoadingContentViewObject;
using View = TKVx_XUBLoadingContentView;

const ContentViewClass& Object::contentViewClass() const { return ContentViewClass::of<View>(); }

View::TKVx_XUBLoadingContentView(const CGRect& frame)
    : TKVx_DRUXBaseContentView(frame), indicator_(TKVx_FLXActivityIndicator::drux_activityIndicator()) {
  addSubview(indicator_);
}

View::~TKVx_XUBLoadingContentView() = default;

CGFloat View::heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat /*width*/) {
  if (!dynamic_cast<const Object*>(&object)) return 0;
  return Object::kContentHeight + TKVx_DRUXPaddingFromContentViewObject(object).vertical();
}

void View::updateViewWithObject(const ContentViewObjectPtr& object) {
  if (!dynamic_cast<const Object*>(object.get())) return;
  TKVx_DRUXBaseContentView::updateViewWithObject(object);
  indicator_->startAnimating();
}

void View::prepareForReuse() {
  TKVx_DRUXBaseContentView::prepareForReuse();
  indicator_->stopAnimating();
}

void View::layoutSubviews() {
  TKVx_DRUXBaseContentView::layoutSubviews();
  const CGSize size = indicator_->sizeThatFits(bounds().size);
  indicator_->setFrame({bounds().center() - CGPoint{size.width / 2, size.height / 2}, size});
}

#include "kits/style/views/network_image_view.h"

#include "platform/foundation/notification_center.h"

namespace {

constexpr double kFadeSeconds = 0.5;

}  // namespace

TKVx_OBRNetworkImageView::TKVx_OBRNetworkImageView(const CGRect& frame, std::shared_ptr<TKVx_OBRNetworkImage> image)
    : UIControl(frame), networkImage_(std::move(image)) {
  setBorderColor(defaultBorderBackgroundColor());
  setBorderWidth(1);
  setClipsToBounds(true);
  imageView_->setAlpha(0);
  imageView_->setFrame(bounds());
  imageView_->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  highlightOverlay_->setBackgroundColor(highlightOverlayBackgroundColor());
  highlightOverlay_->setAlpha(0.3);
  highlightOverlay_->setHidden(true);
  addSubview(imageView_);
  addSubview(spinner_);
  addSubview(highlightOverlay_);
}

void TKVx_OBRNetworkImageView::setUp() {
  UIControl::setUp();
  setContentMode(UIViewContentMode::kScaleAspectFit);
  startFetch();
}

void TKVx_OBRNetworkImageView::setNetworkImage(std::shared_ptr<TKVx_OBRNetworkImage> image) {
  if (!updateLayout(networkImage_, image)) return;
  fetchSuccess_.reset();
  fetchFailure_.reset();
  spinner_->stopAnimating();
  startFetch();
}

void TKVx_OBRNetworkImageView::setDefaultImage(const UIImage& image) {
  const UIImage previous = std::exchange(defaultImage_, image);
  if (image == previous || imageView_->image() != previous) return;
  setNeedsLayout();
  showImage(image, options_.animated && options_.animatedWhenCached);
}

void TKVx_OBRNetworkImageView::setShowDefaultImageWhileLoading(bool show) {
  showDefaultImageWhileLoading_ = show;
  if (fetching_) imageView_->setAlpha(show ? 1 : 0);
}

void TKVx_OBRNetworkImageView::setDelegate(std::weak_ptr<OBRNetworkImageViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  delegateTarget_.reset();
  if (delegate_.expired()) return;
  delegateTarget_ = addTarget([this] {
    if (const auto target = delegate_.lock()) target->networkImageViewDidSelect(*this);
  });
}

Observation TKVx_OBRNetworkImageView::addTarget(std::function<void()> action) {
  const auto target = std::make_shared<Observation>(tapped.observe(std::move(action)));
  updateUserInteraction();
  return Observation([target, didRemove = guarded([this] { updateUserInteraction(); })] {
    target->reset();
    didRemove();
  });
}

void TKVx_OBRNetworkImageView::setActivityIndicatorStyle(UIActivityIndicatorViewStyle style) {
  if (!updateLayout(spinnerStyle_, style)) return;
  const auto previous = std::exchange(spinner_, MakeView<UIActivityIndicatorView>(style));
  insertSubviewAbove(spinner_, previous.get());
  if (previous->isAnimating()) spinner_->startAnimating();
  previous->removeFromSuperview();
}

void TKVx_OBRNetworkImageView::setContentMode(UIViewContentMode mode) {
  UIControl::setContentMode(mode);
  imageView_->setContentMode(mode);
}

void TKVx_OBRNetworkImageView::setHighlighted(bool highlighted) {
  UIControl::setHighlighted(highlighted);
  if (options_.showHighlightOverlayDuringUserInteraction)
    highlightOverlay_->setHidden(!highlighted || !isUserInteractionEnabled());
}

void TKVx_OBRNetworkImageView::layoutSubviews() {
  highlightOverlay_->setFrame(bounds());
  imageView_->setFrame(bounds());
  spinner_->setFrame(CGRect::centeredAt(imageView_->center(), spinner_->intrinsicContentSize()).integral());
}

CGSize TKVx_OBRNetworkImageView::sizeThatFits(CGSize size) const {
  if (const CGSize picture = imageView_->sizeThatFits(size); picture != CGSizeZero) return picture;
  const CGSize limit = networkImage_ ? networkImage_->options().maxThumbnailSize : CGSizeZero;
  return limit.isEmpty() ? bounds().size : limit;
}

void TKVx_OBRNetworkImageView::startFetch() {
  const auto image = networkImage_;
  const UIImage thumbnail = image ? image->thumbnail() : UIImage();
  fetching_ = false;
  showImage(thumbnail, options_.animated && options_.animatedWhenCached);
  if (!image || thumbnail || image != networkImage_) return;

  auto& center = foundation::NotificationCenter::defaultCenter();
  fetchSuccess_ = center.observe(TKVx_kOBRNetworkImageThumbnailFetchDidSucceed, image.get(),
                                 guarded([this](const auto&) { finishFetch(networkImage_->thumbnail()); }));
  fetchFailure_ = center.observe(TKVx_kOBRNetworkImageThumbnailFetchDidFail, image.get(),
                                 guarded([this](const auto&) { finishFetch(defaultImage_); }));
  fetching_ = true;
  if (options_.showActivityIndicatorWhileLoading) spinner_->startAnimating();
  if (!showDefaultImageWhileLoading_) imageView_->setAlpha(0);
  image->fetchThumbnail();  // Last, since it may fail on the spot.
}

void TKVx_OBRNetworkImageView::finishFetch(const UIImage& image) {
  fetching_ = false;
  spinner_->stopAnimating();
  showImage(image, options_.animated);
}

void TKVx_OBRNetworkImageView::showImage(UIImage image, bool fadeIn) {
  if (!image) {
    imageView_->setImage(defaultImage_);
    imageView_->setAlpha(defaultImage_ ? 1 : 0);
  } else {
    if (const auto filter = options_.imageFilter.lock()) image = filter->filterImage(image);
    const CGSize previousSize = sizeThatFits(frame().size);
    const auto show = [&] {
      imageView_->setImage(image);
      imageView_->setAlpha(1);
    };
    fadeIn ? imageView_->crossDissolve({.duration = kFadeSeconds}, show) : show();
    if (superview() && sizeThatFits(frame().size) != previousSize) {
      setNeedsLayout();
      superview()->setNeedsLayout();
    }
  }
  updateUserInteraction();
  foundation::Notification::UserInfo info;
  if (imageView_->image()) info.emplace(TKVx_kOBRNetworkImageViewCurrentImageKey, imageView_->image());
  foundation::NotificationCenter::defaultCenter().post(TKVx_kOBRNetworkImageViewImageDidChange, this, std::move(info));
}

void TKVx_OBRNetworkImageView::updateUserInteraction() {
  if (options_.shouldAutoAdjustUserInteraction) setUserInteractionEnabled(tapped.hasObservers() && imageView_->image());
}

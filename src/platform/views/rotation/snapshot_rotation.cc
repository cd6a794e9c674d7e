#include "platform/views/rotation/snapshot_rotation.h"

#include "platform/views/controls/image_view.h"
#include "platform/views/view.h"

UISnapshotRotation::~UISnapshotRotation() { finish(); }

void UISnapshotRotation::willRotateToInterfaceOrientation(UIInterfaceOrientation /*orientation*/, double /*duration*/) {
  finish();
  const std::shared_ptr<UIView> container = delegate_.containerViewForSnapshotRotation(*this);
  const std::shared_ptr<UIView> rotating = delegate_.rotatingViewForSnapshotRotation(*this);
  if (!container || !rotating || rotating->bounds().isEmpty()) return;
  frameBefore_ = rotating->convertRectToView(rotating->bounds(), container.get());
  snapshotView_ = MakeView<UIImageView>(rotating->snapshot());
  snapshotView_->setFrame(frameBefore_);
  snapshotView_->setUserInteractionEnabled(false);
  if (rotating->superview() == container.get()) {
    container->insertSubviewAbove(snapshotView_, rotating.get());
  } else {
    container->addSubview(snapshotView_);
  }
  rotatingView_ = rotating;
}

void UISnapshotRotation::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation /*orientation*/,
                                                                   double /*duration*/) {
  const auto rotating = rotatingView_.lock();
  UIView* container = snapshotView_ ? snapshotView_->superview() : nullptr;
  if (!rotating || !container) return finish();
  frameAfter_ = rotating->convertRectToView(rotating->bounds(), container);
  // The picture is taken in points of the old frame; its fixed bands keep their width as it stretches to the new.
  snapshotView_->setImage(
      snapshotView_->image().resizableImageWithCapInsets(delegate_.fixedInsetsForSnapshotRotation(*this)));
  snapshotView_->setFrame(frameAfter_);
  snapshotView_->setAlpha(0);
}

void UISnapshotRotation::didRotateFromInterfaceOrientation(UIInterfaceOrientation /*fromOrientation*/) { finish(); }

void UISnapshotRotation::finish() {
  if (snapshotView_) snapshotView_->removeFromSuperview();
  snapshotView_.reset();
  rotatingView_.reset();
  frameBefore_ = frameAfter_ = CGRect();
}

#pragma once

#include <memory>
#include <optional>

#include "kits/content/menu/responder_forwarding.h"
#include "platform/views/collections/collection_view.h"

/// A collection view that can be the target of a context menu.
class TKVx_DRUXCollectionView : public UICollectionView, public TKVx_DRUXUIResponderForwarder {
 public:
  using UICollectionView::UICollectionView;

  bool canBecomeFirstResponder() const override {
    return responderDelegate ? responderDelegate->canBecomeFirstResponder()
                             : UICollectionView::canBecomeFirstResponder();
  }
};

/// Hosts a section's header or footer, or marks a place for impression logging.
class TKVx_DRUXCollectionReusableView : public UICollectionReusableView {
 public:
  using UICollectionReusableView::UICollectionReusableView;

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  void setContentView(std::shared_ptr<UIView> view);
  /// A tracking pixel is transparent and takes no touches.
  bool isUsedAsTrackingPixel() const { return trackingPixel_; }
  void setUsedAsTrackingPixel(bool used);

  void layoutSubviews() override;
  void prepareForReuse() override;

 private:
  /// False once another host has taken the content view.
  bool holdsContentView() const { return contentView_ && contentView_->superview() == this; }

  std::shared_ptr<UIView> contentView_;
  bool trackingPixel_ = false;
};

// These two cross into other sections, and give none at the end of the list.
std::optional<NSIndexPath> TKVx_DRUXNextIndexPathInCollectionView(NSIndexPath path, const UICollectionView& view);
std::optional<NSIndexPath> TKVx_DRUXPreviousIndexPathInCollectionView(NSIndexPath path, const UICollectionView& view);
/// The cell in the middle of the view, or else the first in sight.
std::shared_ptr<UICollectionViewCell> TKVx_DRUXCollectionViewVisibleCenterCell(const UICollectionView& view);

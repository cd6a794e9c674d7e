#pragma once

#include <memory>

#include "platform/graphics/geometry.h"
#include "platform/views/screen.h"

class UIImageView;
class UISnapshotRotation;
class UIView;

/// Names the views of a snapshot rotation. Null views leave the rotation to the views themselves.
class UISnapshotRotationDelegate {
 public:
  virtual ~UISnapshotRotationDelegate() = default;
  /// Holds the snapshot while the interface turns.
  virtual std::shared_ptr<UIView> containerViewForSnapshotRotation(UISnapshotRotation& rotation) = 0;
  /// The view whose picture stands in for it during the turn.
  virtual std::shared_ptr<UIView> rotatingViewForSnapshotRotation(UISnapshotRotation& rotation) = 0;
  /// The bands of the picture, measured from its edges, that keep their size while the rest stretches.
  virtual UIEdgeInsets fixedInsetsForSnapshotRotation(UISnapshotRotation& /*rotation*/) { return {}; }
};

/// Hides the relayout of a turning view behind a picture of it taken before the turn. The picture moves and
/// stretches with the view's frame, its fixed bands unstretched, and fades out over the turn's animation to show the
/// view laid out anew. A controller passes its three rotation calls on to it.
class UISnapshotRotation {
 public:
  /// The delegate outlives the rotation; it is normally its owner.
  explicit UISnapshotRotation(UISnapshotRotationDelegate& delegate) : delegate_(delegate) {}
  UISnapshotRotation(const UISnapshotRotation&) = delete;
  UISnapshotRotation& operator=(const UISnapshotRotation&) = delete;
  ~UISnapshotRotation();

  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);
  /// Called inside the turn's animation, once the views have their new layout.
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation);

  /// The rotating view's frame in the container before and after the turn; zero outside one.
  const CGRect& frameBeforeRotation() const { return frameBefore_; }
  const CGRect& frameAfterRotation() const { return frameAfter_; }
  /// The picture shown while the view turns; null outside a turn.
  const std::shared_ptr<UIImageView>& snapshotView() const { return snapshotView_; }

 private:
  void finish();

  UISnapshotRotationDelegate& delegate_;
  CGRect frameBefore_;
  CGRect frameAfter_;
  std::shared_ptr<UIImageView> snapshotView_;
  std::weak_ptr<UIView> rotatingView_;
};

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kits/navcontroller/cards/table_view.h"
#include "platform/views/controls/image_view.h"
#include "platform/views/input/gesture_recognizer.h"

/// Told about a card being swiped out of a table.
class TKVx_XUBTableViewDismissDelegate {
 public:
  virtual ~TKVx_XUBTableViewDismissDelegate() = default;
  virtual bool tableViewCanSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) = 0;
  virtual void tableViewWillBeginSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int /*section*/) {}
  /// The delegate removes the section.
  virtual void tableViewDidEndSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int /*section*/) {}
  virtual void tableViewDidCancelSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int /*section*/) {}
};

/// Lets the user swipe a whole card sideways out of a table: a picture of the section follows the finger, tilts and
/// fades, and either flies out or springs back. Nothing is allowed until a subclass answers for its sections and
/// something enables the recogniser.
class TKVx_XUBTableViewAnimations : public TKVx_XUBTableViewDismissDelegate {
 public:
  static constexpr CGFloat kDeadZone = 50;
  static constexpr CGFloat kPivotDistance = 400;
  static constexpr double kFullTilt = 0.5235987755982988;  // π/6
  static constexpr CGFloat kFollowFactor = 0.5669872981077806;
  static constexpr float kMomentumSeconds = 0.05f;
  static constexpr double kFlightDuration = 0.3;
  static constexpr double kSpringBackDuration = 0.2;

  /// The controller's view carries the recogniser and sets the distance that dismisses.
  TKVx_XUBTableViewAnimations(std::weak_ptr<TKVx_XUBTableViewDismissDelegate> delegate,
                              std::shared_ptr<UIView> controllerView, std::weak_ptr<TKVx_XUBTableView> table);
  ~TKVx_XUBTableViewAnimations() override;

  std::shared_ptr<TKVx_XUBTableViewDismissDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TKVx_XUBTableViewDismissDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TKVx_XUBTableView> tableView() const { return table_.lock(); }
  const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
  const std::shared_ptr<UIImageView>& dismissSnapshotView() const { return snapshot_; }
  const std::vector<NSIndexPath>& dismissIndexPaths() const { return dismissIndexPaths_; }
  int dismissSection() const { return dismissSection_; }

  bool tableViewCanSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int /*section*/) override { return false; }
  void tableViewWillBeginSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) override;
  void tableViewDidEndSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) override;
  void tableViewDidCancelSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) override;

  bool swipeToDismissAllowed();
  /// The row or section header under a point of the table.
  std::optional<NSIndexPath> indexPathForSectionAtPoint(CGPoint point) const;
  /// One step of the swipe; values are in the table's points and points a second.
  void handlePan(UIGestureRecognizerState state, CGPoint translation, CGPoint velocity, CGPoint location);
  UIImage snapshotWithRect(const CGRect& rect) const;
  void animateFinalCardDismissalToTranslationX(CGFloat x);
  void restorePanningCardIfNecessaryWithMomentumX(CGFloat momentum);
  void restorePanningCard();
  CGFloat distanceThresholdForDismissal() const;
  CGFloat dismissalAlphaForTranslationX(CGFloat x) const;
  CGAffineTransform transformForTranslationX(CGFloat tx) const;

 private:
  void handlePan();

  std::weak_ptr<TKVx_XUBTableViewDismissDelegate> delegate_;
  std::shared_ptr<UIView> controllerView_;
  std::weak_ptr<TKVx_XUBTableView> table_;
  std::shared_ptr<UIPanGestureRecognizer> pan_;
  std::shared_ptr<UIImageView> snapshot_;
  std::vector<NSIndexPath> dismissIndexPaths_;
  int dismissSection_ = 0;
  bool callingOffPan_ = false;  ///< While a touch over no card cancels the recogniser, which then reports nothing.
  Observation panObservation_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

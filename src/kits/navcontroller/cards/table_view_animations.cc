#include "kits/navcontroller/cards/table_view_animations.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graphics/context.h"
#include "platform/views/collections/collection_cell.h"
#include "platform/views/screen.h"

TKVx_XUBTableViewAnimations::TKVx_XUBTableViewAnimations(std::weak_ptr<TKVx_XUBTableViewDismissDelegate> delegate,
                                                         std::shared_ptr<UIView> controllerView,
                                                         std::weak_ptr<TKVx_XUBTableView> table)
    : delegate_(std::move(delegate)),
      controllerView_(std::move(controllerView)),
      table_(std::move(table)),
      pan_(std::make_shared<UIPanGestureRecognizer>()) {
  pan_->maximumNumberOfTouches = 1;
  pan_->setEnabled(false);
  panObservation_ = pan_->recognized.observe([this] { handlePan(); });
  if (controllerView_) controllerView_->addGestureRecognizer(pan_);
}

TKVx_XUBTableViewAnimations::~TKVx_XUBTableViewAnimations() {
  if (controllerView_) controllerView_->removeGestureRecognizer(pan_);
}

void TKVx_XUBTableViewAnimations::tableViewWillBeginSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) {
  if (const auto delegate = delegate_.lock()) delegate->tableViewWillBeginSwipeToDismissAtSection(table, section);
}

void TKVx_XUBTableViewAnimations::tableViewDidEndSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) {
  if (const auto delegate = delegate_.lock()) delegate->tableViewDidEndSwipeToDismissAtSection(table, section);
}

void TKVx_XUBTableViewAnimations::tableViewDidCancelSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) {
  if (const auto delegate = delegate_.lock()) delegate->tableViewDidCancelSwipeToDismissAtSection(table, section);
}

bool TKVx_XUBTableViewAnimations::swipeToDismissAllowed() {
  const auto table = tableView();
  return table && tableViewCanSwipeToDismissAtSection(*table, dismissSection_);
}

std::optional<NSIndexPath> TKVx_XUBTableViewAnimations::indexPathForSectionAtPoint(CGPoint point) const {
  const auto table = tableView();
  if (!table) return std::nullopt;
  if (auto row = table->indexPathForItemAtPoint(point)) return row;
  for (const NSIndexPath& path : table->indexPathsForVisibleItems()) {
    if (table->rectForHeaderInSection(path.section).contains(point)) return path;
  }
  return std::nullopt;
}

void TKVx_XUBTableViewAnimations::handlePan() {
  const auto table = tableView();
  if (!table || callingOffPan_) return;
  handlePan(pan_->state(), pan_->translationInView(table.get()), pan_->velocityInView(table.get()),
            pan_->locationInView(table.get()));
}

CGAffineTransform TKVx_XUBTableViewAnimations::transformForTranslationX(CGFloat tx) const {
  if (std::abs(tx) <= kDeadZone) return CGAffineTransform::translation(tx, 0);
  const auto table = tableView();
  const CGFloat width = table ? table->bounds().width() : 0;
  const double ratio = (std::abs(tx) - kDeadZone) / width;
  const double angle = tx > 0 ? ratio * kFullTilt : -ratio * kFullTilt;
  const CGFloat shift = tx > 0 ? std::max(kDeadZone, kFollowFactor * tx) : std::min(-kDeadZone, kFollowFactor * tx);
  // It tilts about a point below its middle as it moves aside.
  return CGAffineTransform::translation(0, -kPivotDistance).rotatedBy(angle).translatedBy(shift, kPivotDistance);
}

void TKVx_XUBTableViewAnimations::handlePan(UIGestureRecognizerState state, CGPoint translation, CGPoint velocity,
                                            CGPoint location) {
  const auto table = tableView();
  if (!table) return;
  switch (state) {
    case UIGestureRecognizerState::kBegan: {
      const auto path = indexPathForSectionAtPoint(location);
      if (!path) {
        const bool wasCallingOff = std::exchange(callingOffPan_, true);
        pan_->setEnabled(false);
        pan_->setEnabled(true);
        callingOffPan_ = wasCallingOff;
        return;
      }
      dismissSection_ = path->section;
      if (!swipeToDismissAllowed()) return;
      tableViewWillBeginSwipeToDismissAtSection(*table, dismissSection_);
      const CGRect rect = table->rectForSection(dismissSection_);
      snapshot_ = MakeView<UIImageView>(snapshotWithRect(rect));
      snapshot_->setFrame(rect);
      table->insertSubview(snapshot_, 0);
      dismissIndexPaths_ = table->indexPathsForRowsInRect(rect);
      for (const NSIndexPath& row : dismissIndexPaths_) {
        if (const auto cell = table->cellForItemAtIndexPath(row)) cell->setAlpha(0);
      }
      if (const auto header = table->xub_headerViewForSection(dismissSection_)) header->setAlpha(0);
      return;
    }
    case UIGestureRecognizerState::kChanged:
      if (!swipeToDismissAllowed() || !snapshot_) return;
      snapshot_->setTransform(transformForTranslationX(translation.x));
      snapshot_->setAlpha(std::abs(translation.x) <= kDeadZone ? 1 : dismissalAlphaForTranslationX(translation.x));
      return;
    case UIGestureRecognizerState::kEnded: {
      if (!swipeToDismissAllowed() || !snapshot_) return;
      const CGFloat momentum = velocity.x * kMomentumSeconds;
      const CGFloat thrown = translation.x + momentum;
      if (std::abs(thrown) > distanceThresholdForDismissal()) {
        const CGFloat away = std::max(controllerView_ ? controllerView_->bounds().width() : 0, std::abs(thrown));
        animateFinalCardDismissalToTranslationX(std::copysign(away, thrown));
      } else {
        restorePanningCardIfNecessaryWithMomentumX(momentum);
      }
      return;
    }
    default:
      restorePanningCardIfNecessaryWithMomentumX(0);
      return;
  }
}

CGFloat TKVx_XUBTableViewAnimations::distanceThresholdForDismissal() const {
  return controllerView_ ? controllerView_->bounds().width() / 2 : 0;
}

CGFloat TKVx_XUBTableViewAnimations::dismissalAlphaForTranslationX(CGFloat x) const {
  const CGFloat room = distanceThresholdForDismissal() - kDeadZone;
  if (room <= 0) return 0.5;  // A view this narrow has no room to fade in: the card is at its faintest at once.
  const CGFloat travelled = std::abs(std::abs(x) - kDeadZone) / room;
  return 0.5 + 0.5 * (1 - std::min<CGFloat>(1, travelled));
}

UIImage TKVx_XUBTableViewAnimations::snapshotWithRect(const CGRect& rect) const {
  const auto table = tableView();
  if (!table) return {};
  CGContext context(rect.size, 0);
  context.setTraits(table->traitCollection());
  context.translateCTM(0, -rect.minY());

  // For the picture the table spans the screen from top to bottom, so that rows below the part that shows are drawn
  // too; it keeps its width, as cards laid out wider would not fit the picture. Its delegate is away meanwhile and
  // hears nothing of it. The indicators would be in the picture.
  const auto delegate = table->tableDelegate();
  table->setTableDelegate({});
  const CGPoint offset = table->contentOffset();
  const CGRect frame = table->frame();
  const CGRect screen = table->convertRectFromView(UIScreen::main().bounds(), nullptr);
  table->setFrame({frame.minX(), screen.minY(), frame.width(), screen.height()});
  const bool showsHorizontal = table->showsHorizontalScrollIndicator();
  const bool showsVertical = table->showsVerticalScrollIndicator();
  table->setShowsHorizontalScrollIndicator(false);
  table->setShowsVerticalScrollIndicator(false);

  table->layoutIfNeeded();
  table->layer().renderInContext(context);
  // From the first swipe on, the table is drawn as one picture at the screen's scale.
  table->layer().setRasterizationScale(UIScreen::main().scale());
  table->layer().setShouldRasterize(true);

  UIImage image = context.makeImage();
  table->setContentOffset(offset);
  table->setFrame(frame);
  table->setShowsHorizontalScrollIndicator(showsHorizontal);
  table->setShowsVerticalScrollIndicator(showsVertical);
  table->setTableDelegate(delegate);
  return image;
}

void TKVx_XUBTableViewAnimations::animateFinalCardDismissalToTranslationX(CGFloat x) {
  const auto table = tableView();
  if (!table || !snapshot_) return;
  const CGAffineTransform final = snapshot_->transform().translatedBy(x, 0);
  tableViewDidEndSwipeToDismissAtSection(*table, dismissSection_);
  const auto snapshot = snapshot_;
  UIView::animate(
      {.duration = kFlightDuration, .curve = CAMediaTimingFunction::easeOut()},
      [&] {
        snapshot->setTransform(final);
        snapshot->setAlpha(0);
      },
      [snapshot](bool) { snapshot->removeFromSuperview(); });
}

void TKVx_XUBTableViewAnimations::restorePanningCardIfNecessaryWithMomentumX(CGFloat momentum) {
  if (!snapshot_ || snapshot_->transform().isIdentity()) return restorePanningCard();
  const CGAffineTransform current = snapshot_->transform();
  // It carries on a little the way it was thrown, then comes home at an even speed.
  const CAAnimation moveBack = {.keyPath = "transform",
                                .values = {current, current.translatedBy(momentum, 0), CGAffineTransform()},
                                .calculationMode = CACalculationMode::kCubicPaced,
                                .duration = kSpringBackDuration};
  const CAAnimation brighten = {
      .keyPath = "opacity", .fromValue = snapshot_->alpha(), .toValue = 1.0, .duration = kSpringBackDuration};
  CAAnimation springBack = {.animations = {moveBack, brighten},
                            .duration = kSpringBackDuration,
                            .fillMode = CAFillMode::kBackwards,
                            .didStop = [this, alive = std::weak_ptr(alive_)](bool) {
                              if (alive.lock()) restorePanningCard();
                            }};
  snapshot_->setTransform({});
  snapshot_->setAlpha(1);
  snapshot_->layer().addAnimation(std::move(springBack));
}

void TKVx_XUBTableViewAnimations::restorePanningCard() {
  if (snapshot_) snapshot_->removeFromSuperview();
  const auto table = tableView();
  if (!table) return;
  for (const NSIndexPath& row : dismissIndexPaths_) {
    if (const auto cell = table->cellForItemAtIndexPath(row)) cell->setAlpha(1);
  }
  if (const auto header = table->xub_headerViewForSection(dismissSection_)) header->setAlpha(1);
  tableViewDidCancelSwipeToDismissAtSection(*table, dismissSection_);
}

#include "kits/content/controller/content_controller.h"

#include "kits/content/controller/card_metrics.h"
#include "kits/content/controller/collection_views.h"
#include "kits/content/controller/delegate_dispatcher.h"
#include "kits/content/controller/expanding_flow_layout.h"
#include "kits/content/controller/flow_layout_controller.h"

using Controller = TKVx_DRUXCollectionContentController;
using Listener = TKVx_DRUXCollectionViewListener;

namespace {

constexpr char kSupplementaryViewIdentifier[] = "DRUXCollectionReusableView";

bool IsTrackingPixelKind(const std::string& kind) {
  return kind == DRUXCollectionElementKindTrackingPixelBeforeItem ||
         kind == DRUXCollectionElementKindTrackingPixelEndOfSection ||
         kind == DRUXCollectionElementKindTrackingPixelRepressedSection;
}

CGSize FullWidthSize(const UICollectionView& view, CGFloat height) {
  return height == 0 ? CGSizeZero : CGSize{view.frame().width(), height};
}

}  // namespace

Controller::~TKVx_DRUXCollectionContentController() {
  if (!collectionView_) return;
  collectionView_->setDelegate({});
  collectionView_->setDataSource({});
}

const std::shared_ptr<UICollectionView>& Controller::collectionView() {
  if (collectionView_) return collectionView_;
  loadCollectionView();
  collectionViewDidLoad();
  inkTouchController_ = std::make_unique<TKVx_FLXInkTouchController>(collectionView_);
  inkTouchController_->setInkViewProvider([this](CGPoint location) { return inkViewAtTouchLocation(location); });
  inkTouchController_->addInkView();
  inkTouchController_->setDelaysInkSpread(true);
  return collectionView_;
}

void Controller::loadCollectionView() {
  auto view = MakeView<TKVx_DRUXCollectionView>(CGRectZero, layout());
  view->setAutoresizingMask(UIViewAutoresizingFlexibleSize);
  view->setDelegate(shared_from_this());
  view->setDataSource(model_);
  view->setBackgroundColor(UIColor::whiteColor());
  view->alwaysBounceVertical = true;
  setCollectionView(std::move(view));
}

void Controller::collectionViewDidLoad() {
  if (collectionViewDelegate() && collectionView_->delegate().get() == this) installDispatcher();
}

void Controller::setCollectionView(std::shared_ptr<UICollectionView> view) {
  collectionView_ = std::move(view);
  scrollObservations_.clear();
  if (collectionView_) observeScrolling(*collectionView_);
}

void Controller::observeScrolling(UIScrollView& view) {
  const auto forward = [&](const auto& signal, auto news) {
    scrollObservations_.push_back(
        signal.observe([this, &view, news](auto&&... arguments) { listeners_.notify(news, view, arguments...); }));
  };
  forward(view.didScroll, &Listener::scrollViewDidScroll);
  forward(view.willBeginDragging, &Listener::scrollViewWillBeginDragging);
  forward(view.willEndDragging, &Listener::scrollViewWillEndDragging);
  forward(view.didEndDragging, &Listener::scrollViewDidEndDragging);
  forward(view.willBeginDecelerating, &Listener::scrollViewWillBeginDecelerating);
  forward(view.didEndDecelerating, &Listener::scrollViewDidEndDecelerating);
  forward(view.didEndScrollingAnimation, &Listener::scrollViewDidEndScrollingAnimation);
  scrollObservations_.push_back(view.didScroll.observe([this] {
    if (inkTouchController_) inkTouchController_->cancelInkTouchProcessing();
  }));
}

const std::shared_ptr<UICollectionViewLayout>& Controller::layout() {
  if (!layout_) loadCollectionViewLayout();
  return layout_;
}

void Controller::loadCollectionViewLayout() { setLayout(std::make_shared<TKVx_DRUXCollectionViewFlowLayout>()); }

void Controller::setLayout(std::shared_ptr<UICollectionViewLayout> layout) {
  layout_ = std::move(layout);
  if (!std::dynamic_pointer_cast<UICollectionViewFlowLayout>(layout_)) {
    flowLayoutDelegate_ = nullptr;
  } else if (!flowLayoutDelegate_) {
    setFlowLayoutDelegate(std::make_shared<TKVx_DRUXCollectionViewFlowLayoutController>());
  }
  if (collectionView_) collectionView_->setCollectionViewLayout(layout_);
}

void Controller::setFlowLayoutDelegate(std::shared_ptr<UICollectionViewDelegate> delegate) {
  if (delegate == flowLayoutDelegate_) return;
  flowLayoutDelegate_ = std::move(delegate);
  if (auto* ours = dynamic_cast<TKVx_DRUXCollectionViewFlowLayoutController*>(flowLayoutDelegate_.get()))
    ours->styleController = styleController();
}

const std::shared_ptr<TKVx_HWQCollectionViewStyleController>& Controller::styleController() {
  if (!styleController_) {
    styleController_ = TKVx_DRUXDefaultCollectionViewStyleController();
    styleController_->delegate = shared_from_this();
  }
  return styleController_;
}

CollectionActions& Controller::actions() {
  if (!actions_) actions_ = std::make_shared<CollectionActions>(shared_from_this());
  return *actions_;
}

void Controller::setModel(std::shared_ptr<TKVx_DRUXCollectionViewModel> model) {
  model_ = std::move(model);
  if (collectionView_) collectionView_->setDataSource(model_);
}

void Controller::setCollectionViewDelegate(std::weak_ptr<UICollectionViewDelegate> delegate) {
  collectionViewDelegate_ = std::move(delegate);
  if (!collectionView_) return;
  if (collectionViewDelegate()) {
    if (!dispatcher_) installDispatcher();
  } else if (std::exchange(dispatcher_, nullptr)) {
    collectionView_->setDelegate(shared_from_this());
  }
}

void Controller::installDispatcher() {
  dispatcher_ = std::make_shared<TKVx_DRUXCollectionViewDelegateDispatcher>(shared_from_this());
  collectionView_->setDelegate(dispatcher_);
}

std::shared_ptr<TKVx_DRUXCollectionViewHeaderViewSource> Controller::headerViewSource() {
  return headerViewSource_.expired() ? shared_from_this() : headerViewSource_.lock();
}

std::shared_ptr<TKVx_DRUXCollectionViewFooterViewSource> Controller::footerViewSource() {
  return footerViewSource_.expired() ? shared_from_this() : footerViewSource_.lock();
}

CollectionObjectPtr Controller::objectShownAt(NSIndexPath path) const {
  return model_ ? model_->objectAtIndexPath(modelIndexPathForPresentationIndexPath(path)) : nullptr;
}

bool Controller::isObjectActionable(const CollectionObjectPtr& object) {
  const auto* found = actions().actionForObjectOrClassOfObject(object);
  return found && (found->tapAction || found->detailAction || found->navigateAction);
}

std::shared_ptr<UICollectionViewCell> Controller::cellForObject(UICollectionView& view, NSIndexPath path,
                                                                const CollectionObjectPtr& object) {
  auto cell = DequeueCellForObject(view, object);
  if (auto* ours = dynamic_cast<TKVx_DRUXCollectionViewCell*>(cell.get())) configureCellForDisplay(*ours, path, object);
  return cell;
}

void Controller::configureCellForDisplay(TKVx_DRUXCollectionViewCell& cell, NSIndexPath /*path*/,
                                         const CollectionObjectPtr& object) {
  if (isObjectActionable(object)) cell.additionalAccessibilityTraits |= UIAccessibilityTraitButton;
}

std::shared_ptr<UICollectionReusableView> Controller::viewForSupplementaryElementOfKind(UICollectionView& view,
                                                                                        const std::string& kind,
                                                                                        NSIndexPath path) {
  std::shared_ptr<UIView> content;
  if (kind == UICollectionElementKindSectionHeader)
    content = headerViewSource()->viewForHeaderInSection(view, path.section);
  if (kind == UICollectionElementKindSectionFooter)
    content = footerViewSource()->viewForFooterInSection(view, path.section);
  auto host = view.dequeueReusableView<TKVx_DRUXCollectionReusableView>(kSupplementaryViewIdentifier);
  host->setUsedAsTrackingPixel(IsTrackingPixelKind(kind));
  host->setContentView(std::move(content));
  return host;
}

HWQOrdinalPosition Controller::ordinalPositionForItemAtIndexPath(const UICollectionView& view, NSIndexPath path) const {
  const int count = view.numberOfItemsInSection(path.section);
  if (count == 1) return HWQOrdinalPosition::kOnly;
  if (path.item == 0) return HWQOrdinalPosition::kFirst;
  return path.item == count - 1 ? HWQOrdinalPosition::kLast : HWQOrdinalPosition::kMiddle;
}

void Controller::willDisplayCell(UICollectionView& view, UICollectionViewCell& cell, NSIndexPath path) {
  auto* ours = dynamic_cast<TKVx_DRUXCollectionViewCell*>(&cell);
  if (!ours) return;
  listeners_.notify(&Listener::willDisplayCell, view, cell, path);
  ours->sectionOrdinalPosition = ordinalPositionForItemAtIndexPath(view, path);
  ours->updateCellWithStyleController(*styleController(), path);
}

void Controller::didEndDisplayingCell(UICollectionView& view, UICollectionViewCell& cell, NSIndexPath path) {
  listeners_.notify(&Listener::didEndDisplayingCell, view, cell, path);
}

void Controller::willCalculateMetricsForItemAtIndexPath(NSIndexPath path) {
  const auto row = std::dynamic_pointer_cast<TKVx_DRUXBaseContentViewObject>(objectShownAt(path));
  if (!row || row->cellDividerPolicy != DRUXCellDividerPolicy::kAutomatic) return;
  const auto [section, item] = modelIndexPathForPresentationIndexPath(path);
  if (item < model_->numberOfItemsInSection(section) - 1) {
    row->cellDividerType = defaultIntrasectionCellDividerType;
  } else {
    row->cellDividerType =
        section < model_->numberOfSections() - 1 ? DRUXCellDividerType::kFullWidth : DRUXCellDividerType::kNone;
  }
}

std::optional<CGSize> Controller::sizeForItemAtIndexPath(UICollectionView& view, NSIndexPath path) {
  willCalculateMetricsForItemAtIndexPath(path);
  const auto size = flowLayoutDelegate_ ? flowLayoutDelegate_->sizeForItemAtIndexPath(view, path) : std::nullopt;
  return size && size->width >= 0 && size->height >= 0 ? *size : CGSizeZero;
}

std::optional<CGSize> Controller::referenceSizeForHeaderInSection(UICollectionView& view, int section) {
  return FullWidthSize(view, headerViewSource()->heightForHeaderInSection(view, section));
}

std::optional<CGSize> Controller::referenceSizeForFooterInSection(UICollectionView& view, int section) {
  return FullWidthSize(view, footerViewSource()->heightForFooterInSection(view, section));
}

std::shared_ptr<TKVx_FLXInkView> Controller::inkViewAtTouchLocation(CGPoint location) {
  const auto path = collectionView_ ? collectionView_->indexPathForItemAtPoint(location) : std::nullopt;
  if (!path || !isSelectableAtIndexPath(*path)) return nullptr;
  const auto cell =
      std::dynamic_pointer_cast<TKVx_DRUXCollectionViewCell>(collectionView_->cellForItemAtIndexPath(*path));
  if (!cell) return nullptr;
  const CGPoint point = collectionView_->convertPointToView(location, cell.get());
  if (shouldShowInkOnItem && !shouldShowInkOnItem(*path, point)) return nullptr;
  auto ink = cell->inkViewForTapAtPoint(point);
  if (ink && ink->superview()) ink->superview()->bringSubviewToFront(ink);
  return ink;
}

void Controller::redrawVisibleCells() {
  if (!collectionView_) return;
  for (const NSIndexPath path : collectionView_->indexPathsForVisibleItems()) {
    const auto cell =
        std::dynamic_pointer_cast<TKVx_DRUXCollectionViewCell>(collectionView_->cellForItemAtIndexPath(path));
    if (cell) cell->updateCellWithStyleController(*styleController(), path);
  }
}

void Controller::viewWillAppear(bool /*animated*/) {
  if (layout_) layout_->invalidateLayout();
}

void Controller::viewWillTransitionToSize(CGSize /*size*/, UIViewControllerTransitionCoordinator& coordinator) {
  if (layout_) layout_->invalidateLayout();
  coordinator.animateAlongsideTransition({}, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->redrawVisibleCells();
  });
}

void Controller::traitCollectionDidChange(const UITraitCollection& previous) {
  if (traitCollectionProvider && traitCollectionProvider().hasDifferentColorAppearance(previous)) redrawVisibleCells();
}

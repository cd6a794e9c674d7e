#include "kits/content/menu/context_menu_controller.h"

#include "map_framework/components/support/view_helpers.h"
#include "platform/views/input/edit_menu.h"

using Controller = TKVx_DRUXContextMenuController;

namespace {

constexpr char kCopyTitle[] = "Copy";

void RemoveFromView(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  if (UIView* view = recognizer->view()) view->removeGestureRecognizer(recognizer);
}

}  // namespace

TKVx_DRUXAnyInteractionGestureRecognizer::TKVx_DRUXAnyInteractionGestureRecognizer() {
  shouldRecognizeSimultaneously = [](UIGestureRecognizer&) { return true; };
  cancelsTouchesInView = false;
}

void TKVx_DRUXAnyInteractionGestureRecognizer::handleTouch(const UITouch& touch) {
  if (touch.phase == UITouchPhase::kBegan) setState(UIGestureRecognizerState::kBegan);
  if (touch.phase == UITouchPhase::kEnded) setState(UIGestureRecognizerState::kEnded);
}

class Controller::LongPress {
 public:
  LongPress(UIView& view, Controller& controller)
      : observation_(
            recognizer_->recognized.observe([this, &controller] { controller.recognizedLongPress(*recognizer_); })) {
    view.addGestureRecognizer(recognizer_);
  }
  ~LongPress() { RemoveFromView(recognizer_); }

  const UIView* view() const { return recognizer_->view(); }

 private:
  std::shared_ptr<UIGestureRecognizer> recognizer_ = std::make_shared<UILongPressGestureRecognizer>();
  Observation observation_;
};

Controller::TKVx_DRUXContextMenuController()
    : touchObservation_(anyInteraction_->recognized.observe([this] { hideMenu(/*animated=*/true); })) {
  anyInteraction_->setEnabled(false);
}

Controller::~TKVx_DRUXContextMenuController() {
  hideMenu(/*animated=*/true);
  setTargetView(nullptr);
}

TKVx_DRUXUIResponderForwarder* Controller::forwarder() const {
  return dynamic_cast<TKVx_DRUXUIResponderForwarder*>(targetView().get());
}

void Controller::setTargetView(const std::shared_ptr<UIView>& view) {
  if (view && view == targetView()) return;
  RemoveFromView(anyInteraction_);
  longPresses_.clear();
  if (auto* old = forwarder(); old && old->responderDelegate == this) old->responderDelegate = nullptr;
  targetView_ = view;
  if (auto* target = forwarder()) target->responderDelegate = this;
  if (view) view->addGestureRecognizer(anyInteraction_);
}

void Controller::updateLongPressGestureRecognizerForView(const UIView& view) {
  if (!delegate.shouldShowMenuOverView) return;
  for (const auto& candidate : TKVx_drux_nestedSubviews(view)) {
    std::erase_if(longPresses_, [&](const auto& press) { return !press->view() || press->view() == candidate.get(); });
    if (delegate.shouldShowMenuOverView(*candidate))
      longPresses_.push_back(std::make_unique<LongPress>(*candidate, *this));
  }
}

void Controller::recognizedLongPress(const UIGestureRecognizer& recognizer) {
  const auto target = targetView();
  if (!target || recognizer.state() != UIGestureRecognizerState::kBegan) return;
  const CGPoint point = recognizer.locationInView(target.get());
  const auto& choose = delegate.presentationViewForLongPressAtPoint;
  showMenuOverView(choose ? choose(point, *target) : UIView::shared(target->hitTest(point)), /*animated=*/true);
}

void Controller::showMenuOverView(const std::shared_ptr<UIView>& view, bool animated) {
  const auto target = targetView();
  if (!view || !target || !view->isDescendantOfView(target.get()) || view == menuPresentationView()) return;
  hideMenu(animated);
  if (!target->becomeFirstResponder() || !delegate.shouldShowMenuOverView || !delegate.shouldShowMenuOverView(*view))
    return;

  UIMenuController::shared().hideMenu(animated);  // It may be another controller's.
  presentationView_ = view;
  hideObservation_ = UIMenuController::shared().didHideMenu.observe([this, animated] { hideMenu(animated); });
  anyInteraction_->setEnabled(true);
  offerItems(*view, animated);
  if (delegate.didShowMenuOverView) delegate.didShowMenuOverView(*view);
}

/// The items may capture `this`, because the menu is hidden before the controller goes.
void Controller::offerItems(UIView& view, bool animated) {
  std::vector<UIMenuItem> items;
  if (canPerformCopy()) items.push_back({kCopyTitle, [this] { copy(); }});
  if (delegate.customActionsForView) {
    for (const DRUXContextMenuItem& item : delegate.customActionsForView(view)) {
      if (!item.action) continue;
      items.push_back({item.title, [weak = presentationView_, action = item.action] {
                         if (const auto shown = weak.lock()) action(*shown);
                       }});
    }
  }
  UIMenuController::shared().showMenu(std::move(items), view.convertRectToView(view.bounds(), nullptr), animated);
}

void Controller::hideMenu(bool animated) {
  if (!hideObservation_) return;
  hideObservation_.reset();
  const auto view = std::exchange(presentationView_, {}).lock();
  anyInteraction_->setEnabled(false);
  UIMenuController::shared().hideMenu(animated);
  if (view && delegate.didHideMenuForView) delegate.didHideMenuForView(*view);
}

bool Controller::canPerformCopy() const {
  const auto view = menuPresentationView();
  return view && delegate.canPerformCopyForView && delegate.canPerformCopyForView(*view);
}

void Controller::copy() {
  const auto view = menuPresentationView();
  if (view && delegate.performCopyForView) delegate.performCopyForView(*view);
}

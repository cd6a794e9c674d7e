#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/content/menu/responder_forwarding.h"
#include "platform/views/input/gesture_recognizer.h"
#include "platform/views/view.h"

/// Recognises every touch, and takes none from views or other recognisers.
class TKVx_DRUXAnyInteractionGestureRecognizer : public UIGestureRecognizer {
 public:
  TKVx_DRUXAnyInteractionGestureRecognizer();

 protected:
  void handleTouch(const UITouch& touch) override;
};

/// A custom item of a context menu. One without an action is not offered.
struct DRUXContextMenuItem {
  std::string title;
  std::function<void(UIView& presentationView)> action;
};

/// What a context menu asks of its owner. Each may be left unset.
struct DRUXContextMenuControllerDelegate {
  /// While it is unset there is never a menu.
  std::function<bool(UIView&)> shouldShowMenuOverView;
  std::function<std::vector<DRUXContextMenuItem>(UIView&)> customActionsForView;
  /// By default, the view under the finger.
  std::function<std::shared_ptr<UIView>(CGPoint, UIView& targetView)> presentationViewForLongPressAtPoint;
  std::function<void(UIView&)> didShowMenuOverView;
  std::function<void(UIView&)> didHideMenuForView;
  std::function<bool(UIView&)> canPerformCopyForView;
  std::function<void(UIView&)> performCopyForView;
};

/// Shows the edit menu over the parts of a target view that are pressed for long, until the next touch.
class TKVx_DRUXContextMenuController final : public TKVx_DRUXUIResponderDelegate {
 public:
  TKVx_DRUXContextMenuController();
  ~TKVx_DRUXContextMenuController();
  TKVx_DRUXContextMenuController(const TKVx_DRUXContextMenuController&) = delete;
  TKVx_DRUXContextMenuController& operator=(const TKVx_DRUXContextMenuController&) = delete;

  DRUXContextMenuControllerDelegate delegate;

  std::shared_ptr<UIView> targetView() const { return targetView_.lock(); }
  /// The view has to be a `TKVx_DRUXUIResponderForwarder`. The old one loses the controller's recognisers.
  void setTargetView(const std::shared_ptr<UIView>& view);
  /// Asks the delegate which of the views inside `view` are to react to a long press.
  void updateLongPressGestureRecognizerForView(const UIView& view);

  /// Null while no menu is shown.
  std::shared_ptr<UIView> menuPresentationView() const { return presentationView_.lock(); }
  bool showingMenu() const { return menuPresentationView() != nullptr; }
  /// The view has to be inside the target view.
  void showMenuOverView(const std::shared_ptr<UIView>& view, bool animated);
  void hideMenu(bool animated);

  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformCopy() const override;
  void copy() override;

 private:
  /// A recogniser that stays on its view for as long as this lives.
  class LongPress;

  TKVx_DRUXUIResponderForwarder* forwarder() const;
  void recognizedLongPress(const UIGestureRecognizer& recognizer);
  void offerItems(UIView& view, bool animated);

  std::weak_ptr<UIView> targetView_;
  std::weak_ptr<UIView> presentationView_;
  std::shared_ptr<UIGestureRecognizer> anyInteraction_ = std::make_shared<TKVx_DRUXAnyInteractionGestureRecognizer>();
  std::vector<std::unique_ptr<LongPress>> longPresses_;
  Observation touchObservation_;
  Observation hideObservation_;
};

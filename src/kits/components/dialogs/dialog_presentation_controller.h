#pragma once

#include <functional>
#include <optional>

#include "map_framework/components/shadows/shadow_layer.h"
#include "platform/views/controllers/presentation_controller.h"
#include "platform/views/input/gesture_recognizer.h"

/// The least distance of a dialog from the edges of the screen, unless it is given another.
inline constexpr UIEdgeInsets FLXDialogEdgeInsets = {24, 20, 24, 20};
inline constexpr CGFloat kFLXDialogMinimumWidth = 280;

class TKVx_FLXDialogPresentationController;

/// Hears of the dismissals that a tap on the scrim or a screen reader's escape gesture asks for.
class FLXDialogPresentationControllerDelegate {
 public:
  virtual ~FLXDialogPresentationControllerDelegate() = default;
  virtual bool dialogPresentationControllerShouldDismiss(TKVx_FLXDialogPresentationController&) { return true; }
  virtual void dialogPresentationControllerWillDismiss(TKVx_FLXDialogPresentationController&) {}
  virtual void dialogPresentationControllerDidDismiss(TKVx_FLXDialogPresentationController&) {}
};

/// Lies under a dialog, which clips its own content, and casts its shadow.
class TKVx_FLXDialogShadowedView : public UIView {
 public:
  TKVx_FLXDialogShadowedView() : UIView({}, std::make_shared<TKVx_FLXShadowLayer>()) { shadowLayer().setElevation(24); }

  TKVx_FLXShadowLayer& shadowLayer() const { return static_cast<TKVx_FLXShadowLayer&>(layer()); }
  CGFloat elevation() const { return shadowLayer().elevation(); }
  void setElevation(CGFloat elevation) { shadowLayer().setElevation(elevation); }
  /// Black at first.
  const UIColor& shadowColor() const { return layer().shadowColor(); }
  void setShadowColor(const UIColor& color) { layer().setShadowColor(color); }
};

/// Shows a dialog at its preferred size in the middle of a scrim, clear of the safe area and the keyboard.
class TKVx_FLXDialogPresentationController : public UIPresentationController {
 public:
  explicit TKVx_FLXDialogPresentationController(UIViewController& presented);

  /// On at first.
  bool dismissOnBackgroundTap() const { return scrimTap_->isEnabled(); }
  void setDismissOnBackgroundTap(bool dismisses) { scrimTap_->setEnabled(dismisses); }
  UIColor scrimColor() const { return scrim_->backgroundColor(); }
  void setScrimColor(const UIColor& color) { scrim_->setBackgroundColor(color); }
  /// Once set, it replaces the dialog's own for as long as that is shown.
  CGFloat dialogCornerRadius() const { return shadow_->layer().cornerRadius(); }
  void setDialogCornerRadius(CGFloat radius);
  CGFloat dialogElevation() const { return shadow_->elevation(); }
  void setDialogElevation(CGFloat elevation) { shadow_->setElevation(elevation); }
  UIColor dialogShadowColor() const { return shadow_->shadowColor(); }
  void setDialogShadowColor(const UIColor& color) { shadow_->setShadowColor(color); }
  /// Moves only the shadow.
  CGAffineTransform dialogTransform() const { return shadow_->transform(); }
  void setDialogTransform(const CGAffineTransform& transform) { shadow_->setTransform(transform); }
  const UIEdgeInsets& dialogEdgeInsets() const { return dialogEdgeInsets_; }
  void setDialogEdgeInsets(const UIEdgeInsets& insets);

  std::weak_ptr<FLXDialogPresentationControllerDelegate> dialogPresentationControllerDelegate;
  std::function<void(TKVx_FLXDialogPresentationController&, const UITraitCollection& previous)>
      traitCollectionDidChangeBlock;

  /// Dismisses as a tap on the scrim does, if that is allowed. Returns whether it did.
  bool dismissAtUserRequest();
  static CGSize sizeForChildContentContainer(const UIViewController& child, CGSize parentSize);

  CGRect frameOfPresentedViewInContainerView() override;
  void presentationTransitionWillBegin() override;
  void presentationTransitionDidEnd(bool completed) override;
  void dismissalTransitionWillBegin() override { fadeSurroundingsTo(0); }
  void dismissalTransitionDidEnd(bool completed) override;
  void containerViewWillLayoutSubviews() override { updateFrames(); }
  void preferredContentSizeDidChangeForChildContentContainer(UIViewController&) override { updateFrames(); }
  void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator& coordinator) override;
  void traitCollectionDidChange(const UITraitCollection& previous) override;

 private:
  void updateFrames();
  void fadeSurroundingsTo(CGFloat alpha);
  void removeSurroundings();
  void hidePresenterFromScreenReader(bool hidden) const;

  std::shared_ptr<UIView> scrim_ = MakeView();
  std::shared_ptr<TKVx_FLXDialogShadowedView> shadow_ = MakeView<TKVx_FLXDialogShadowedView>();
  std::shared_ptr<UITapGestureRecognizer> scrimTap_ = std::make_shared<UITapGestureRecognizer>();
  UIEdgeInsets dialogEdgeInsets_ = FLXDialogEdgeInsets;
  bool imposesCornerRadius_ = false;
  std::optional<CGFloat> dialogsOwnCornerRadius_;
  bool dismissalRequested_ = false;
  Observation keyboard_;
};

/// Null for a controller that is presented some other way. What is set on it holds for the coming presentation.
std::shared_ptr<TKVx_FLXDialogPresentationController> TKVx_flx_dialogPresentationController(
    UIViewController& controller);

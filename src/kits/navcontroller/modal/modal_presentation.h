#pragma once

#include <memory>
#include <optional>

#include "platform/views/screen.h"
#include "platform/views/view.h"

/// A view that the modal window stack shows: it covers the modal window and holds a dialog.
class TKVx_XUBModalPresentation : public UIView {
 public:
  using UIView::UIView;

  virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) = 0;
  virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) = 0;
  virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) = 0;
  virtual void show() = 0;
  virtual void dismiss() = 0;
  virtual void dismissWithCancelAction(bool cancel) = 0;
  /// Places the dialog for the present bounds.
  virtual void reposition() = 0;
  /// Another modal view goes on top of this one.
  virtual void dismissDialog(bool animated) = 0;
  /// This modal view is on top again.
  virtual void revealDialog() = 0;
  virtual bool shouldDimBackground() const = 0;
  /// Seconds.
  virtual double showAnimationDuration() const = 0;
  virtual double hideAnimationDuration() const = 0;
  /// After the stack has given the view its frame.
  virtual void sizeToFitContents() { sizeToFit(); }

  /// Where a screen reader goes once the modal view has left; none for where it likes.
  virtual std::shared_ptr<UIView> viewToReceiveVoiceOverFocusAfterDismissal() const { return nullptr; }
  /// Whether a screen reader is told that the screen changed on dismissal; none for yes.
  virtual std::optional<bool> shouldPostScreenChangeNotificationOnDismiss() const { return std::nullopt; }
  /// None for half dark.
  virtual std::optional<double> backgroundDimAlpha() const { return std::nullopt; }
};

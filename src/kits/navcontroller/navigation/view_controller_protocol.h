#pragma once

#include <memory>
#include <optional>

#include "platform/views/controllers/view_controller.h"

/// How a view, header or footer changes between two screens of the navigation controller.
enum class XUBUIViewControllerTransition {
  /// The new content fades in over the old.
  kCrossFade = 0,
  /// The new screen rises from below the container; the old content shrinks behind it.
  kSlide = 1,
  /// A floating header; it moves like a slide.
  kHorizontalMargins = 2,
  /// The old content leaves to the left and the new comes in from the right, mirrored on a pop.
  kPush = 3,
  /// The header views animate the change themselves.
  kCustom = 4,
};
inline constexpr XUBUIViewControllerTransition TKVx_XUBUIViewControllerTransitionDefaultForView =
    XUBUIViewControllerTransition::kPush;
inline constexpr XUBUIViewControllerTransition TKVx_XUBUIViewControllerTransitionDefaultForHeader =
    XUBUIViewControllerTransition::kCrossFade;
inline constexpr XUBUIViewControllerTransition TKVx_XUBUIViewControllerTransitionDefaultForFooter =
    XUBUIViewControllerTransition::kSlide;

/// The header that a pushed controller wants.
enum class XUBUIHeaderViewType { kDefault = 0, kCustom = 1, kNone = 2 };

/// What a controller pushed on the kit's navigation controller may say about itself. A question it leaves unanswered
/// (no value) keeps the navigation controller's default; overriding the notifications is optional.
class TKVx_XUBUIViewController {
 public:
  virtual std::optional<bool> hasView() const { return std::nullopt; }
  virtual std::optional<bool> hidesHeaderView() const { return std::nullopt; }
  virtual std::optional<UIEdgeInsets> headerViewInsets() const { return std::nullopt; }
  virtual std::optional<XUBUIHeaderViewType> headerViewType() const { return std::nullopt; }
  virtual std::optional<bool> shouldCrossFadeHeaderDuringOrientationChange() const { return std::nullopt; }
  virtual std::optional<bool> shouldCrossFadeFooterDuringOrientationChange() const { return std::nullopt; }
  virtual std::optional<bool> isTransientController() const { return std::nullopt; }
  virtual std::optional<UIStatusBarStyle> statusBarStyle() const { return std::nullopt; }
  virtual std::optional<bool> headerViewShowsHorizontalMargins() const { return std::nullopt; }
  virtual std::optional<XUBUIViewControllerTransition> transitionTypeForView() const { return std::nullopt; }
  virtual std::optional<XUBUIViewControllerTransition> transitionTypeForHeader() const { return std::nullopt; }
  virtual std::optional<XUBUIViewControllerTransition> transitionTypeFromHeader(UIView* /*from*/,
                                                                                UIView* /*to*/) const {
    return std::nullopt;
  }
  virtual std::optional<XUBUIViewControllerTransition> transitionTypeForFooter() const { return std::nullopt; }
  /// Seconds.
  virtual std::optional<double> transitionDuration() const { return std::nullopt; }
  virtual std::optional<double> headerAnimationDuration() const { return std::nullopt; }
  virtual std::optional<bool> shouldAutomaticallyUpdateHeaderView() const { return std::nullopt; }
  virtual std::optional<bool> extendsToTopEdge() const { return std::nullopt; }

  /// A controller that builds its own header answers a value here (null until it has loaded one) and makes it in
  /// `loadHeaderViewWithBounds`; the same holds for the footer.
  virtual std::optional<std::shared_ptr<UIView>> headerView() const { return std::nullopt; }
  virtual void loadHeaderViewWithBounds(const CGRect& /*bounds*/) {}
  virtual void setHeaderView(std::shared_ptr<UIView> /*view*/) {}
  virtual std::optional<std::shared_ptr<UIView>> footerView() const { return std::nullopt; }
  virtual void loadFooterViewWithBounds(const CGRect& /*bounds*/) {}

  virtual void viewportWillChange(bool /*animated*/, const CGRect& /*from*/, const CGRect& /*to*/) {}
  virtual void animateViewport(const CGRect& /*from*/, const CGRect& /*to*/) {}
  virtual void viewportDidChange(bool /*animated*/, const CGRect& /*from*/, const CGRect& /*to*/) {}
  virtual void controllerWillPush(bool /*animated*/) {}
  virtual void controllerDidPush(bool /*animated*/) {}
  virtual void controllerWillPop(bool /*animated*/) {}
  virtual void controllerDidPop(bool /*animated*/) {}
  virtual void headerViewWillAppear(bool /*animated*/) {}
  virtual void headerViewDidAppear(bool /*animated*/) {}
  virtual void headerViewWillDisappear(bool /*animated*/) {}
  virtual void headerViewDidDisappear(bool /*animated*/) {}
  virtual void footerViewWillAppear(bool /*animated*/) {}
  virtual void footerViewDidAppear(bool /*animated*/) {}
  virtual void footerViewWillDisappear(bool /*animated*/) {}
  virtual void footerViewDidDisappear(bool /*animated*/) {}

 protected:
  ~TKVx_XUBUIViewController() = default;
};

/// The controller's own answer when it adopts the protocol, else its top edge of the extended layout.
bool TKVx_xub_extendsToTopEdge(const UIViewController& controller);

#pragma once

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "kits/navcontroller/header/navigation_header_view.h"
#include "kits/navcontroller/navigation/navigation_controller.h"
#include "support/views/test_window.h"

/// Writes down what the navigation controller tells its delegate, as "will-push B" and the like.
struct NavigationRecorder : XUBUINavigationControllerDelegate {
  void navigationControllerWillPushViewController(TKVx_XUBUINavigationController&, UIViewController& c,
                                                  bool animated) override {
    add("will-push", c, animated);
  }
  void navigationControllerWillPopViewController(TKVx_XUBUINavigationController&, UIViewController& c,
                                                 bool animated) override {
    add("will-pop", c, animated);
  }
  void navigationControllerDidPopViewController(TKVx_XUBUINavigationController&, UIViewController& c,
                                                bool animated) override {
    add("did-pop", c, animated);
  }
  void navigationControllerWillShowViewController(TKVx_XUBUINavigationController&, UIViewController& c,
                                                  bool animated) override {
    add("will-show", c, animated);
  }
  void navigationControllerDidPushViewController(TKVx_XUBUINavigationController&, UIViewController& c,
                                                 bool animated) override {
    add("did-push", c, animated);
  }
  void navigationControllerDidShowViewController(TKVx_XUBUINavigationController&, UIViewController& c,
                                                 bool animated) override {
    add("did-show", c, animated);
  }
  void add(const std::string& event, UIViewController& controller, bool animated) {
    log.push_back(event + " " + controller.title() + (animated ? " animated" : ""));
  }

  std::vector<std::string> log;
};

/// A pushed controller that answers the kit's questions as a test sets them and writes down its viewport calls.
class Screen : public UIViewController, public TKVx_XUBUIViewController {
 public:
  explicit Screen(std::string name) { setTitle(name); }

  std::optional<XUBUIViewControllerTransition> transitionTypeForView() const override { return viewTransition; }
  std::optional<bool> extendsToTopEdge() const override { return extends; }
  std::optional<bool> headerViewShowsHorizontalMargins() const override { return floating; }
  std::optional<UIStatusBarStyle> statusBarStyle() const override { return style; }
  void viewportWillChange(bool, const CGRect& from, const CGRect& to) override {
    calls.push_back(absl::StrCat("will ", from.size.height, " to ", to.size.height));
  }
  void animateViewport(const CGRect& from, const CGRect& to) override {
    calls.push_back(absl::StrCat("animate ", from.size.height, " to ", to.size.height));
  }
  void viewportDidChange(bool, const CGRect& from, const CGRect& to) override {
    calls.push_back(absl::StrCat("did ", from.size.height, " to ", to.size.height));
  }

  std::optional<XUBUIViewControllerTransition> viewTransition;
  std::optional<bool> extends = false;
  std::optional<bool> floating;
  std::optional<UIStatusBarStyle> style;
  std::vector<std::string> calls;
};

class NavigationTest : public ViewTest {
 protected:
  std::shared_ptr<Screen> screenNamed(const std::string& name) { return MakeController<Screen>(name); }
  /// Makes the controller the window's root, which loads its view.
  void install(const std::shared_ptr<TKVx_XUBUINavigationController>& controller) {
    controller->delegate = recorder;
    screen.window().setRootViewController(controller);
    screen.window().layoutIfNeeded();
  }
  static TKVx_XUBUINavigationHeaderView& headerOf(TKVx_XUBUINavigationController& controller) {
    return dynamic_cast<TKVx_XUBUINavigationHeaderView&>(*controller.headerView());
  }

  std::shared_ptr<NavigationRecorder> recorder = std::make_shared<NavigationRecorder>();
};

#include "navigation_test.h"
#include "platform/views/status_bar/status_bar.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;
using testing::IsEmpty;
using Nav = TKVx_XUBUINavigationController;

TEST_F(NavigationTest, PushesBeforeTheViewLoadsShowOnlyTheTopOnceWithoutAnimation) {
  const auto nav = MakeController<Nav>(screenNamed("A"));
  nav->delegate = recorder;
  const auto b = screenNamed("B");
  const auto c = screenNamed("C");
  nav->pushViewController(b, true);
  nav->pushViewController(c, true);
  EXPECT_THAT(recorder->log, ElementsAre("will-push B animated", "will-push C animated"));
  EXPECT_THAT(nav->stateStack(), IsEmpty());

  recorder->log.clear();
  install(nav);
  EXPECT_EQ(nav->stateStack().size(), 3u);
  EXPECT_EQ(nav->activeTransition(), nullptr);  // Ran at once.
  EXPECT_THAT(recorder->log, ElementsAre("will-show C", "did-push A", "did-push B", "did-show C", "did-push C"));
  EXPECT_EQ(c->view()->superview(), nav->view().get());
  EXPECT_EQ(b->viewIfLoaded(), nullptr);
  EXPECT_EQ(c->parentViewController(), nav.get());
}

TEST_F(NavigationTest, AnAnimatedPushSlidesTheOldScreenOneWidthLeftInFourTenthsOfASecond) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  recorder->log.clear();
  const auto b = screenNamed("B");
  nav->pushViewController(b, true);
  EXPECT_THAT(recorder->log, ElementsAre("will-push B animated", "will-show B animated"));

  RunFor(0.2);
  const double oldX = a->view()->layer().presentation().frame().origin.x;
  const double newX = b->view()->layer().presentation().frame().origin.x;
  EXPECT_LT(oldX, -50);
  EXPECT_GT(oldX, -340);
  EXPECT_NEAR(newX - oldX, 390, 0.5);
  EXPECT_FALSE(nav->view()->isUserInteractionEnabled());
  EXPECT_NE(nav->activeTransition(), nullptr);

  RunFor(0.21);
  EXPECT_EQ(nav->activeTransition(), nullptr);
  EXPECT_TRUE(nav->view()->isUserInteractionEnabled());
  EXPECT_EQ(a->view()->frame().origin.x, -390);
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_EQ(b->view()->frame(), nav->view()->bounds().inset({headerOf(*nav).frame().size.height, 0, 0, 0}));
  EXPECT_THAT(recorder->log, ElementsAre("will-push B animated", "will-show B animated", "did-show B animated",
                                         "did-push B animated"));
}

TEST_F(NavigationTest, TheHeaderHasABackItemThatPopsAndFollowsTheOrientation) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  EXPECT_THAT(headerOf(*nav).leftBarButtons(), IsEmpty());  // The root has no back item.

  nav->pushViewController(screenNamed("B"), true);
  RunFor(0.5);
  TKVx_XUBUINavigationHeaderView& header = headerOf(*nav);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(header.statusBarOffset(), 20);
  EXPECT_EQ(header.frame(), CGRect(0, 0, 390, 80));
  EXPECT_EQ(header.containerView()->frame(), CGRect(0, 20, 390, 60));
  EXPECT_EQ(header.titleLabel()->text(), "B");
  ASSERT_EQ(header.leftBarButtons().size(), 1u);
  UIView& back = *header.leftBarButtons()[0];
  EXPECT_EQ(back.tag(), 1000);
  EXPECT_EQ(back.accessibilityIdentifier(), "XUBUINavigationBackButtonAutomationIdentifier");
  EXPECT_EQ(back.accessibilityLabel(), "Back");
  EXPECT_EQ(back.frame().size.height, 60);
  EXPECT_GE(back.frame().size.width, 48);

  UIScreen::main().setGeometry({.size = {844, 390}});
  RunFor(0.5);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(header.interfaceOrientation(), UIInterfaceOrientation::kLandscapeLeft);
  EXPECT_EQ(header.containerView()->frame().size.height, 38);
  EXPECT_EQ(header.titleLabel()->font().pointSize(), 17);

  screen.tap(back);
  RunFor(0.5);
  EXPECT_EQ(nav->topController(), a);
  EXPECT_EQ(headerOf(*nav).titleLabel()->text(), "A");
}

TEST_F(NavigationTest, PushesAndPopsAskedForDuringAnAnimationRunInOrder) {
  const auto nav = MakeController<Nav>(screenNamed("A"));
  install(nav);
  recorder->log.clear();
  const auto b = screenNamed("B");
  const auto c = screenNamed("C");
  nav->pushViewController(b, true);
  RunFor(0.1);
  nav->pushViewController(c, true);
  nav->popViewControllerAnimated(true);
  nav->pushViewController(screenNamed("D"), true);
  EXPECT_EQ(nav->stateStack().size(), 3u);  // States change at once.

  RunFor(0.35);
  EXPECT_EQ(c->viewIfLoaded() && c->view()->superview(), true);  // B's push is done; C's is running.
  RunFor(2);
  EXPECT_EQ(nav->activeTransition(), nullptr);
  EXPECT_EQ(nav->topController()->title(), "D");
  EXPECT_THAT(nav->view()->subviews(), testing::Contains(nav->topController()->view()));
  EXPECT_EQ(b->view()->superview(), nullptr);
  EXPECT_EQ(c->view()->superview(), nullptr);
  EXPECT_EQ(c->parentViewController(), nullptr);
  std::vector<std::string> finished;
  std::ranges::copy_if(recorder->log, std::back_inserter(finished),
                       [](const std::string& line) { return line.starts_with("did-"); });
  EXPECT_THAT(finished,
              ElementsAre("did-show B animated", "did-push B animated", "did-show C animated", "did-push C animated",
                          "did-show B animated", "did-pop C animated", "did-show D animated", "did-push D animated"));
}

TEST_F(NavigationTest, ACompositeOfPopsIsOneChangeAndLeavesTheTargetOnTop) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  for (const char* name : {"B", "C", "D"}) nav->pushViewController(screenNamed(name), false);
  recorder->log.clear();

  const auto popped = nav->popToRootViewControllerAnimated(true);
  ASSERT_TRUE(popped);
  EXPECT_EQ(popped->size(), 3u);
  EXPECT_EQ(popped->front()->title(), "D");
  EXPECT_THAT(recorder->log, ElementsAre("will-pop D animated", "will-pop C animated", "will-pop B animated",
                                         "will-show A animated", "did-pop D", "did-pop C"));
  RunFor(0.5);
  EXPECT_EQ(nav->viewControllers(), Nav::Controllers{a});
  EXPECT_EQ(recorder->log.back(), "did-pop B animated");
  for (const auto& controller : *popped) EXPECT_EQ(controller->parentViewController(), nullptr);

  EXPECT_EQ(nav->popToRootViewControllerAnimated(true), std::nullopt);
  EXPECT_EQ(nav->popToViewController(*screenNamed("X"), true), std::nullopt);
}

TEST_F(NavigationTest, PopsThatFindNothingToPopChangeNothingAndSayNothing) {
  const auto nav = MakeController<Nav>(screenNamed("A"));
  install(nav);
  nav->pushViewController(screenNamed("B"), false);
  nav->pushViewController(screenNamed("C"), false);
  recorder->log.clear();
  const auto top = nav->topState();

  // Nothing lies above the index: an empty answer, no change and no show.
  const auto popped = nav->popViewControllersToIndex(5, true);
  ASSERT_TRUE(popped);
  EXPECT_THAT(*popped, IsEmpty());
  EXPECT_EQ(nav->popViewControllersToIndex(2, true), std::optional(Nav::Controllers{}));
  EXPECT_EQ(nav->popViewControllersWithBlock({}, true), std::nullopt);
  EXPECT_THAT(recorder->log, IsEmpty());
  EXPECT_EQ(nav->topState(), top);
  EXPECT_EQ(nav->activeTransition(), nullptr);
  EXPECT_EQ(nav->viewControllers().size(), 3u);

  // A block that would pop everything leaves the root.
  EXPECT_EQ(nav->popViewControllersWithBlock([](UIViewController&) { return true; }, false)->size(), 2u);
  EXPECT_EQ(nav->topController()->title(), "A");
  EXPECT_EQ(nav->popViewControllersToIndex(0, false), std::nullopt);  // One controller alone.

  // The root itself may go; then an empty stack pops nothing.
  recorder->log.clear();
  EXPECT_EQ(nav->popViewControllerAnimated(false)->title(), "A");
  EXPECT_EQ(nav->topState(), nullptr);
  recorder->log.clear();
  EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
  EXPECT_THAT(recorder->log, IsEmpty());
  EXPECT_EQ(nav->viewport(), CGRect());
  EXPECT_FALSE(nav->headerViewHidden());
}

TEST_F(NavigationTest, APopBlockRunsAsItsControllerLeavesEvenBeforeTheViewLoads) {
  const auto nav = MakeController<Nav>(screenNamed("A"));
  nav->delegate = recorder;
  std::vector<std::string> heard;
  const auto b = screenNamed("B");
  nav->pushViewController(b, true, [&](UIViewController& popped) { heard.push_back(popped.title()); });
  recorder->log.clear();

  EXPECT_EQ(nav->popViewControllerAnimated(true), b);
  EXPECT_THAT(heard, ElementsAre("B"));
  // No screen to leave: the pop is over at once, and not animated.
  EXPECT_THAT(recorder->log, ElementsAre("will-pop B animated", "did-pop B"));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(nav->popViewControllerAnimated(true)->title(), "A");
  EXPECT_THAT(heard, ElementsAre("B"));  // Only the popped one's block runs.
}

TEST_F(NavigationTest, InsideACompositeOnlyWillPushAndWillPopAreHeardUntilItEnds) {
  const auto nav = MakeController<Nav>(screenNamed("A"));
  install(nav);
  recorder->log.clear();
  nav->transitionWithBlock([&] {
    nav->beginCompositeTransition();  // Nested: only the outermost ends it.
    nav->pushViewController(screenNamed("B"), true);
    nav->pushViewController(screenNamed("C"), false);
    nav->commitCompositeTransition(XUBUINavigationDirection::kFirst);
    nav->popViewControllerAnimated(false);
    EXPECT_THAT(recorder->log, ElementsAre("will-push B animated", "will-push C", "will-pop C"));
    EXPECT_EQ(nav->stateStack().size(), 2u);
    EXPECT_EQ(nav->activeTransition(), nullptr);
  });
  // One show for the whole, animated as any of its parts was; all but the last part are over at once.
  EXPECT_THAT(recorder->log, ElementsAre("will-push B animated", "will-push C", "will-pop C", "will-show B animated",
                                         "did-push B", "did-push C"));
  ASSERT_NE(nav->activeTransition(), nullptr);
  RunFor(0.5);
  EXPECT_EQ(nav->activeTransition(), nullptr);
  EXPECT_EQ(nav->topController()->title(), "B");
  EXPECT_EQ(nav->topController()->view()->superview(), nav->view().get());
}

TEST_F(NavigationTest, AChangedTitleAndItemsReachTheHeader) {
  const auto a = screenNamed("A");
  install(MakeController<Nav>(a));
  auto& nav = static_cast<Nav&>(*screen.window().rootViewController());
  TKVx_XUBUINavigationHeaderView& header = headerOf(nav);

  a->setTitle("Route options");
  EXPECT_EQ(header.titleLabel()->text(), "Route options");
  const auto done = std::make_shared<UIBarButtonItem>();
  done->setTitle("Done");
  a->navigationItem().setRightBarButtonItems({done});
  ASSERT_EQ(header.rightBarButtons().size(), 1u);
  auto& button = dynamic_cast<TKVx_XUBUINavigationHeaderButton&>(*header.rightBarButtons()[0]);
  EXPECT_EQ(button.currentTitle(), "Done");
  done->setEnabled(false);
  EXPECT_FALSE(button.isEnabled());
  done->setTitle("Close");
  EXPECT_EQ(button.currentTitle(), "Close");

  int taps = 0;
  const Observation tapped = done->tapped.observe([&] { ++taps; });
  done->setEnabled(true);
  screen.window().layoutIfNeeded();
  screen.tap(button);
  EXPECT_EQ(taps, 1);
}

TEST_F(NavigationTest, ASlidePushShrinksTheCoveredScreenAndRisesWithABorder) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const auto b = screenNamed("B");
  b->viewTransition = XUBUIViewControllerTransition::kSlide;
  nav->pushViewController(b, true);
  const auto borders = [&] {
    return std::ranges::count_if(b->view()->subviews(), [](const auto& view) { return view->frame().origin.y == -1; });
  };
  EXPECT_EQ(borders(), 1);
  RunFor(0.2);
  EXPECT_GT(b->view()->layer().presentation().frame().origin.y, 100);
  const double scale = a->view()->layer().presentation().transform.a;
  EXPECT_LT(scale, 0.99);
  EXPECT_GT(scale, 0.81);
  RunFor(0.3);
  EXPECT_FLOAT_EQ(a->view()->transform().a, 0.8f);
  EXPECT_EQ(b->view()->frame().origin.y, 80);
  EXPECT_EQ(borders(), 0);

  // A screen that reaches under the header is not shrunk.
  const auto c = screenNamed("C");
  c->viewTransition = XUBUIViewControllerTransition::kSlide;
  b->extends = true;
  nav->pushViewController(c, true);
  RunFor(0.5);
  EXPECT_EQ(b->view()->transform(), CGAffineTransform());
}

TEST_F(NavigationTest, HidingTheHeaderGrowsTheContentAndTellsItsViewport) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const auto header = nav->headerView();
  EXPECT_EQ(a->view()->frame(), CGRect(0, 80, 390, 764));

  bool finished = false;
  nav->setHeaderViewHidden(true, true, [&](bool) { finished = true; });
  nav->setHeaderViewHidden(true, true, [&](bool) { ADD_FAILURE() << "Already hidden"; });
  EXPECT_EQ(a->view()->frame(), CGRect(0, 0, 390, 844));
  EXPECT_THAT(a->calls, ElementsAre("will 764 to 844", "animate 764 to 844"));
  RunFor(0.2);
  EXPECT_GT(a->view()->layer().presentation().frame().origin.y, 1);
  RunFor(0.3);
  EXPECT_TRUE(finished);
  EXPECT_EQ(header->superview(), nullptr);
  EXPECT_EQ(header->frame().maxY(), 0);
  EXPECT_THAT(a->calls, ElementsAre("will 764 to 844", "animate 764 to 844", "did 764 to 844"));

  nav->setHeaderViewHidden(false, false);
  EXPECT_EQ(header->superview(), nav->view().get());
  EXPECT_EQ(a->view()->frame().origin.y, 80);
}

TEST_F(NavigationTest, AHeaderShownAgainBeforeItsHideEndsStaysAndBothChangesAreReported) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const auto header = nav->headerView();
  std::vector<std::string> ended;
  nav->setHeaderViewHidden(true, true, [&](bool) { ended.push_back("hide"); });
  RunFor(0.2);
  nav->setHeaderViewHidden(false, true, [&](bool) { ended.push_back("show"); });
  RunFor(0.5);
  EXPECT_THAT(ended, ElementsAre("hide", "show"));
  EXPECT_EQ(header->superview(), nav->view().get());
  EXPECT_FALSE(nav->headerViewHidden());
  EXPECT_EQ(header->frame(), CGRect(0, 0, 390, 80));
  EXPECT_EQ(a->view()->frame(), CGRect(0, 80, 390, 764));
  EXPECT_THAT(a->calls, ElementsAre("will 764 to 844", "animate 764 to 844", "will 844 to 764", "animate 844 to 764",
                                    "did 764 to 844", "did 844 to 764"));
}

TEST_F(NavigationTest, AScreenUnderTheHeaderKeepsItsFrameAndGrowsItsViewport) {
  const auto a = screenNamed("A");
  a->extends = true;
  const auto nav = MakeController<Nav>(a);
  install(nav);
  EXPECT_EQ(a->view()->frame(), nav->view()->bounds());
  EXPECT_EQ(nav->viewport(), CGRect(0, 80, 390, 764));
  nav->setHeaderViewHidden(true, false);
  EXPECT_EQ(a->view()->frame(), nav->view()->bounds());
  EXPECT_EQ(nav->viewport(), CGRect(0, 0, 390, 844));
  EXPECT_THAT(a->calls, ElementsAre("will 764 to 844", "animate 764 to 844", "did 764 to 844"));
}

TEST_F(NavigationTest, HidingTheHeaderBeforeTheViewLoadsHidesItOnLoad) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  nav->setHeaderViewHidden(false, false);
  nav->setHeaderViewHidden(true, false);
  install(nav);
  EXPECT_TRUE(nav->headerViewHidden());
  EXPECT_EQ(a->view()->frame(), nav->view()->bounds());
}

// An overlay that stays only from one screen to the next one named.
struct Badge : UIView, TKVx_XUBUINavigationOverlayView {
  bool shouldBePreservedBetweenViewController(const UIViewController* from, const UIViewController* to) const override {
    return from && to && from->title() == "A" && to->title() == "B";
  }
};

TEST_F(NavigationTest, AnOverlayThatAgreesToStayIsKeptWhole) {
  const auto nav = MakeController<Nav>(screenNamed("A"));
  install(nav);
  const auto badge = MakeView<Badge>();
  const auto plain = MakeView();
  const auto place = [](const CGRect&, const CGRect& view) { return CGRect(view.origin, {40, 40}); };
  nav->addOverlayView(badge, place);
  nav->addOverlayView(plain, place);
  EXPECT_EQ(badge->frame(), CGRect(0, 80, 40, 40));

  nav->pushViewController(screenNamed("B"), true);
  RunFor(0.2);
  EXPECT_EQ(badge->layer().presentation().opacity, 1);
  EXPECT_LT(plain->layer().presentation().opacity, 0.9);
  RunFor(0.3);
  EXPECT_EQ(badge->superview(), nav->view().get());
  EXPECT_EQ(badge->alpha(), 1);
  EXPECT_EQ(plain->superview(), nullptr);
  EXPECT_THAT(nav->topState()->overlayViews(), ElementsAre(badge));
}

TEST_F(NavigationTest, AControllerDroppedDuringAChangeTakesItsScreensWithIt) {
  auto nav = MakeController<Nav>(screenNamed("A"));
  install(nav);
  const auto b = screenNamed("B");
  nav->pushViewController(b, true);
  RunFor(0.1);
  const std::weak_ptr<Nav> gone = nav;
  screen.window().setRootViewController(MakeController());
  nav = nullptr;
  RunFor(1);
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_THAT(recorder->log, testing::Not(testing::Contains("did-push B animated")));
}

// A footer that lays itself out for the orientation it is given.
class OrientedFooter : public UIView, public TKVx_XUBUIView {
 public:
  using UIView::UIView;
  UIInterfaceOrientation interfaceOrientation() const override { return orientation; }
  void setInterfaceOrientation(UIInterfaceOrientation given) override { orientation = given; }
  UIInterfaceOrientation orientation = UIInterfaceOrientation::kUnknown;
};

class ScreenWithFooter : public Screen {
 public:
  using Screen::Screen;
  std::optional<std::shared_ptr<UIView>> footerView() const override { return footer; }
  void loadFooterViewWithBounds(const CGRect& bounds) override {
    footer = MakeView<OrientedFooter>(CGRect(0, 0, bounds.size.width, 50));
  }
  std::shared_ptr<OrientedFooter> footer;
};

TEST_F(NavigationTest, TheFooterSitsAtTheBottomAndFollowsTheOrientation) {
  const auto a = MakeController<ScreenWithFooter>("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  ASSERT_NE(a->footer, nullptr);
  EXPECT_EQ(a->footer->frame(), CGRect(0, 794, 390, 50));
  EXPECT_EQ(a->view()->frame().maxY(), 794);
  UIScreen::main().setGeometry({.size = {844, 390}});
  RunFor(0.5);
  EXPECT_EQ(a->footer->orientation, UIInterfaceOrientation::kLandscapeLeft);
}

TEST_F(NavigationTest, AFooterHidesBelowTheScreenAndLeavesOnlyWhileItStaysHidden) {
  const auto a = MakeController<ScreenWithFooter>("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  bool hidden = false;
  nav->setFooterViewHidden(true, true, [&](bool) { hidden = true; });
  EXPECT_TRUE(nav->footerViewHidden());
  EXPECT_EQ(a->footer->frame(), CGRect(0, 844, 390, 50));
  EXPECT_EQ(a->view()->frame().maxY(), 844);
  RunFor(0.3);
  EXPECT_FALSE(hidden);  // Four tenths of a second.
  EXPECT_EQ(a->footer->superview(), nav->view().get());
  RunFor(0.2);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(a->footer->superview(), nullptr);

  nav->setFooterViewHidden(false, true);
  EXPECT_EQ(a->footer->superview(), nav->view().get());
  nav->setFooterViewHidden(true, false);
  nav->setFooterViewHidden(false, false);  // Shown again before the earlier show has ended: it stays.
  RunFor(0.5);
  EXPECT_EQ(a->footer->superview(), nav->view().get());
  EXPECT_EQ(a->footer->frame(), CGRect(0, 794, 390, 50));
  EXPECT_EQ(a->view()->frame().maxY(), 794);
}

TEST_F(NavigationTest, TheStatusBarTakesTheTopScreensStyle) {
  const auto nav = MakeController<Nav>(screenNamed("A"));
  install(nav);
  const auto b = screenNamed("B");
  b->style = UIStatusBarStyle::kLightContent;
  nav->pushViewController(b, false);
  EXPECT_EQ(nav->preferredStatusBarStyle(), UIStatusBarStyle::kLightContent);
  EXPECT_EQ(UIStatusBar::shared().style(), UIStatusBarStyle::kLightContent);

  // A controller that changes its style says so through its screen, and the bar follows.
  std::vector<bool> fades;
  const auto heard =
      UIStatusBar::shared().styleDidChange.observe([&](UIStatusBarStyle, bool animated) { fades.push_back(animated); });
  b->style = UIStatusBarStyle::kDefault;
  nav->topState()->statusBarStyleDidChange();
  EXPECT_EQ(UIStatusBar::shared().style(), UIStatusBarStyle::kDefault);
  EXPECT_THAT(fades, ElementsAre(true));
  b->style = std::nullopt;  // No style of its own: the default one.
  nav->topState()->statusBarStyleDidChange();
  EXPECT_EQ(UIStatusBar::shared().style(), UIStatusBarStyle::kDefault);

  b->style = UIStatusBarStyle::kLightContent;
  nav->popViewControllerAnimated(false);
  EXPECT_EQ(nav->preferredStatusBarStyle(), UIStatusBarStyle::kDefault);
}

TEST_F(NavigationTest, TheViewControllersCanBeReplacedInEitherDirection) {
  const auto a = screenNamed("A");
  const auto b = screenNamed("B");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  nav->pushViewController(b, false);
  nav->pushViewController(screenNamed("C"), false);
  recorder->log.clear();

  nav->setViewControllers({a, b}, true);
  RunFor(0.2);
  EXPECT_LT(b->view()->layer().presentation().frame().origin.x, -50);  // B sat in the middle: the change is a pop.
  RunFor(0.3);
  EXPECT_EQ(recorder->log.back(), "did-push B animated");
  EXPECT_EQ(nav->viewControllers(), (Nav::Controllers{a, b}));
  EXPECT_EQ(b->view()->superview(), nav->view().get());
  EXPECT_EQ(b->parentViewController(), nav.get());

  recorder->log.clear();
  nav->setViewControllers({}, false);
  EXPECT_THAT(nav->viewControllers(), IsEmpty());
  EXPECT_EQ(nav->topState(), nullptr);
  EXPECT_EQ(b->view()->superview(), nullptr);
}

TEST_F(NavigationTest, AFloatingHeaderTakesNoPartOfThePreferredSize) {
  const auto a = screenNamed("A");
  a->floating = true;
  a->setPreferredContentSize({300, 200});
  const auto nav = MakeController<Nav>(a);
  install(nav);
  EXPECT_TRUE(headerOf(*nav).showsHorizontalMargins());
  EXPECT_EQ(headerOf(*nav).frame().size.height, 70);  // 40, the status bar and 10 below.
  nav->pushViewController(screenNamed("B"), false);
  EXPECT_EQ(nav->preferredContentSize(), CGSize(0, 80));
  nav->popViewControllerAnimated(false);
  EXPECT_EQ(nav->preferredContentSize(), CGSize(300, 200));
  nav->popViewControllerAnimated(false);  // The root too: nothing is left to make room for.
  EXPECT_EQ(nav->preferredContentSize(), CGSize());
}

TEST_F(NavigationTest, AResizeThatKeepsTheViewportReframesNothingUnlessAFullLayoutIsAsked) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const CGRect placed = a->view()->frame();
  const auto resize = [&] {
    a->view()->setFrame({0, 0, 10, 10});
    a->calls.clear();
    UIViewControllerTransitionCoordinator coordinator(0.3);
    nav->viewWillTransitionToSize(nav->view()->bounds().size, coordinator);
    coordinator.runAnimations();
    coordinator.runCompletions();
  };
  resize();
  EXPECT_EQ(a->view()->frame(), CGRect(0, 0, 10, 10));
  EXPECT_THAT(a->calls, IsEmpty());

  nav->alwaysPerformFullLayoutOnResize = true;
  resize();
  EXPECT_EQ(a->view()->frame(), placed);
  EXPECT_THAT(a->calls, ElementsAre(absl::StrCat("animate ", placed.size.height, " to ", placed.size.height)));
}

// A screen that turns only as far as a test lets it.
class Fixed : public Screen {
 public:
  using Screen::Screen;
  bool shouldAutorotate() const override { return turns; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override { return mask; }

  bool turns = true;
  UIInterfaceOrientationMask mask = UIInterfaceOrientationMaskAll;
};

TEST_F(NavigationTest, TheStackTurnsOnlyAsFarAsEveryScreenOnItAllows) {
  const auto a = MakeController<Fixed>("A");
  const auto nav = MakeController<Nav>(a);
  EXPECT_EQ(nav->supportedInterfaceOrientations(), UIInterfaceOrientationMaskAll);
  a->mask = UIInterfaceOrientationMaskAllButUpsideDown;
  a->turns = false;
  const auto b = MakeController<Fixed>("B");
  b->mask = UIInterfaceOrientationMaskAll & ~UIInterfaceOrientationMaskLandscape;  // Either way up.
  nav->pushViewController(b, false);
  EXPECT_EQ(nav->supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);  // What both allow.
  EXPECT_FALSE(nav->shouldAutorotate());                                                 // The screen below holds it.
  nav->popViewControllerAnimated(false);
  EXPECT_EQ(nav->supportedInterfaceOrientations(), UIInterfaceOrientationMaskAllButUpsideDown);
  a->turns = true;
  EXPECT_TRUE(nav->shouldAutorotate());
}

TEST_F(NavigationTest, AFormSheetOnAPadKeepsClearOfEveryEdge) {
  for (const bool pad : {false, true}) {
    UIScreen::main().setTraits({.userInterfaceIdiom = pad ? UIUserInterfaceIdiom::kPad : UIUserInterfaceIdiom::kPhone});
    const auto nav = MakeController<Nav>(screenNamed("A"));
    EXPECT_TRUE(nav->wantsFullScreenLayout());
    nav->setModalPresentationStyle(UIModalPresentationStyle::kFormSheet);
    EXPECT_EQ(nav->edgesForExtendedLayout(), pad ? 0u : 15u) << pad;
    EXPECT_EQ(nav->wantsFullScreenLayout(), !pad) << pad;
  }
}

TEST_F(NavigationTest, TheHeaderIsDrawnAboveTheScreen) {
  const auto a = screenNamed("Route options");
  const auto done = std::make_shared<UIBarButtonItem>();
  done->setTitle("Done");
  a->navigationItem().setRightBarButtonItems({done});
  const auto nav = MakeController<Nav>(screenNamed("Home"));
  install(nav);
  nav->pushViewController(a, false);
  screen.window().layoutIfNeeded();
  if (const char* folder = std::getenv("VORBEL_PICTURES")) screen.savePNG(std::string(folder) + "/navigation.png");
  EXPECT_EQ(screen.pixel({200, 400}), 0xFFFFFFFF);  // The content.
  EXPECT_GE(screen.pixel({200, 10}) & 0xFF, 0xF0);  // The bar.
  const uint32_t back = screen.pixel(screen.centerOf(*headerOf(*nav).leftBarButtons()[0]));
  EXPECT_LT(back & 0xFF, 0xC0);  // The arrow.
}

}  // namespace

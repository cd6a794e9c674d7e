#include "../navigation/navigation_test.h"
#include "platform/location/device.h"
#include "platform/views/status_bar/status_bar.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;
using testing::IsEmpty;
using Nav = TKVx_XUBUINavigationController;
using Kind = XUBUIViewControllerTransition;

/// Writes down its appearance calls, as "B will appear animated", in a log that several screens share.
class Appearing : public Screen {
 public:
  Appearing(std::string name, std::vector<std::string>& log) : Screen(std::move(name)), log_(log) {}

  void viewWillAppear(bool animated) override { note("will appear", animated); }
  void viewDidAppear(bool animated) override { note("did appear", animated); }
  void viewWillDisappear(bool animated) override { note("will disappear", animated); }
  void viewDidDisappear(bool animated) override { note("did disappear", animated); }

 private:
  void note(const std::string& event, bool animated) {
    log_.push_back(title() + " " + event + (animated ? " animated" : ""));
  }

  std::vector<std::string>& log_;
};

/// A header of the host's own, which knows nothing of transitions.
class Banner : public UIView {
 public:
  using UIView::UIView;
};

/// One that moves the screens at an even pace while it changes, and notes where the next header goes.
class EvenBanner : public Banner, public TKVx_XUBUINavigationHeaderViewTransition {
 public:
  using Banner::Banner;
  std::shared_ptr<UIView> containerViewForTransitionToHeaderView(UIView& next) override {
    nextFrame = next.frame();
    return nullptr;
  }
  std::optional<UIViewAnimation> animationOptionsForTransitionToHeaderView(UIView&, bool) override {
    return UIViewAnimation{.duration = 5, .curve = CAMediaTimingFunction::linear()};
  }

  std::optional<CGRect> nextFrame;
};

/// A screen with a header of its own and a say in how headers change.
template <typename Header>
class Bannered : public Screen {
 public:
  using Screen::Screen;
  std::optional<std::shared_ptr<UIView>> headerView() const override { return header; }
  void loadHeaderViewWithBounds(const CGRect& bounds) override {
    header = MakeView<Header>(CGRect(0, 0, bounds.size.width, 60));
    header->setBackgroundColor(UIColor(0.2, 0.4, 0.8, 1));
  }
  std::optional<Kind> transitionTypeForHeader() const override { return headerTransition; }

  std::shared_ptr<Header> header;
  std::optional<Kind> headerTransition;
};

/// Borrows the header of the screen below.
class Passing : public Screen {
 public:
  using Screen::Screen;
  std::optional<bool> isTransientController() const override { return true; }
};

class TransitionTest : public NavigationTest {
 protected:
  std::vector<std::string> appearance;
  std::vector<std::string> took() { return std::exchange(appearance, {}); }
};

TEST_F(TransitionTest, ScreensHearTheyAppearAndDisappearAsTheAnimationStartsAndEnds) {
  const auto a = MakeController<Appearing>("A", appearance);
  const auto nav = MakeController<Nav>(a);
  install(nav);
  EXPECT_THAT(took(), ElementsAre("A will appear", "A did appear"));

  const auto b = MakeController<Appearing>("B", appearance);
  nav->pushViewController(b, true);
  EXPECT_THAT(took(), ElementsAre("A will disappear animated", "B will appear animated"));
  RunFor(0.2);
  EXPECT_THAT(appearance, IsEmpty());
  EXPECT_EQ(a->view()->superview(), nav->view().get());
  recorder->log.clear();
  RunFor(0.25);
  EXPECT_THAT(took(), ElementsAre("A did disappear animated", "B did appear animated"));
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_THAT(recorder->log, ElementsAre("did-show B animated", "did-push B animated"));

  nav->popViewControllerAnimated(true);
  EXPECT_THAT(took(), ElementsAre("B will disappear animated", "A will appear animated"));
  RunFor(0.2);
  EXPECT_LT(b->view()->layer().presentation().frame().origin.x, 380);  // B is on its way out, over A.
  EXPECT_GT(b->view()->layer().presentation().frame().origin.x, 10);
  const auto& views = nav->view()->subviews();
  EXPECT_GT(std::ranges::find(views, b->view()) - views.begin(), std::ranges::find(views, a->view()) - views.begin());
  RunFor(0.25);
  EXPECT_THAT(took(), ElementsAre("B did disappear animated", "A did appear animated"));
  EXPECT_EQ(b->view()->superview(), nullptr);
  EXPECT_EQ(b->parentViewController(), nullptr);

  nav->pushViewController(b, false);
  EXPECT_THAT(took(), ElementsAre("B will appear", "B did appear", "A will disappear", "A did disappear"));
}

TEST_F(TransitionTest, AScreenThatComesOrGoesAloneHearsOfItAsTheAnimationStartsAndEnds) {
  const auto nav = MakeController<Nav>();
  install(nav);
  const auto a = MakeController<Appearing>("A", appearance);
  nav->pushViewController(a, true);  // Onto the empty stack.
  EXPECT_THAT(took(), ElementsAre("A will appear animated"));
  RunFor(0.2);
  EXPECT_THAT(appearance, IsEmpty());
  recorder->log.clear();
  RunFor(0.25);
  EXPECT_THAT(took(), ElementsAre("A did appear animated"));
  EXPECT_THAT(recorder->log, ElementsAre("did-show A animated", "did-push A animated"));

  nav->popViewControllerAnimated(true);  // The last one.
  EXPECT_THAT(took(), ElementsAre("A will disappear animated"));
  RunFor(0.2);
  EXPECT_THAT(appearance, IsEmpty());
  EXPECT_EQ(a->view()->superview(), nav->view().get());
  RunFor(0.25);
  EXPECT_THAT(took(), ElementsAre("A did disappear animated"));
  EXPECT_EQ(a->view()->superview(), nullptr);

  // Out of a window nothing appears, until the window shows the controller.
  const auto away = MakeController<Nav>();
  away->view();
  away->pushViewController(a, true);
  RunFor(0.5);
  EXPECT_THAT(took(), IsEmpty());
  screen.window().setRootViewController(away);
  EXPECT_THAT(took(), ElementsAre("A will appear", "A did appear"));
}

TEST_F(TransitionTest, SeveralChangesAtOnceHandOverFromTheScreenShownToTheOneLeftOnTop) {
  const auto a = MakeController<Appearing>("A", appearance);
  const auto nav = MakeController<Nav>(a);
  install(nav);
  nav->pushViewController(MakeController<Appearing>("B", appearance), false);
  nav->pushViewController(MakeController<Appearing>("C", appearance), false);
  took();

  nav->popToRootViewControllerAnimated(true);  // B, never shown again, hears nothing.
  EXPECT_THAT(took(), ElementsAre("C will disappear animated", "A will appear animated"));
  RunFor(0.5);
  EXPECT_THAT(took(), ElementsAre("C did disappear animated", "A did appear animated"));

  nav->setViewControllers({MakeController<Appearing>("D", appearance)}, true);
  EXPECT_THAT(took(), ElementsAre("A will disappear animated", "D will appear animated"));
  RunFor(0.5);
  EXPECT_THAT(took(), ElementsAre("A did disappear animated", "D did appear animated"));
  EXPECT_EQ(a->view()->superview(), nullptr);
}

TEST_F(TransitionTest, TheStatusBarTakesTheStyleOfTheNextScreenBeforeTheAnimation) {
  UIStatusBar& bar = UIStatusBar::shared();
  bar.setStyle(UIStatusBarStyle::kDefault, false);
  std::vector<std::string> styles;
  const auto observation = bar.styleDidChange.observe([&](UIStatusBarStyle style, bool animated) {
    styles.push_back(absl::StrCat(static_cast<int>(style), animated ? " animated" : ""));
  });
  const auto nav = MakeController<Nav>();
  install(nav);
  const auto a = screenNamed("A");
  a->style = UIStatusBarStyle::kLightContent;
  nav->pushViewController(a, true);  // From no screen, which leaves the bar as it is by default.
  EXPECT_THAT(styles, ElementsAre("1 animated"));
  RunFor(0.5);
  nav->pushViewController(screenNamed("B"), false);
  const auto c = screenNamed("C");
  c->style = UIStatusBarStyle::kDarkContent;
  nav->pushViewController(c, true);
  nav->popViewControllerAnimated(true);  // Waits for the push, then changes as it starts.
  EXPECT_THAT(styles, ElementsAre("1 animated", "0", "3 animated"));
  RunFor(0.45);
  EXPECT_THAT(styles, ElementsAre("1 animated", "0", "3 animated", "0 animated"));
  RunFor(0.5);
  nav->popViewControllerAnimated(false);
  nav->popViewControllerAnimated(false);
  EXPECT_THAT(styles, ElementsAre("1 animated", "0", "3 animated", "0 animated", "1", "0"));
  EXPECT_EQ(bar.style(), UIStatusBarStyle::kDefault);
}

TEST_F(TransitionTest, HeadersOfOneClassSwitchWithoutAFadeWhetherOrNotTheyAnimateThemselves) {
  const auto a = MakeController<Bannered<Banner>>("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const auto b = MakeController<Bannered<Banner>>("B");
  nav->pushViewController(b, true);
  RunFor(0.2);
  EXPECT_EQ(b->header->layer().presentation().opacity, 1);
  EXPECT_EQ(a->header->layer().presentation().opacity, 1);
  RunFor(0.25);
  EXPECT_EQ(a->header->superview(), nullptr);
  EXPECT_EQ(b->header->superview(), nav->view().get());
  if (const char* folder = std::getenv("VORBEL_PICTURES")) screen.savePNG(std::string(folder) + "/banner_header.png");
  EXPECT_EQ(screen.pixel({200, 30}), 0xFF3366CC);

  // A header that animates the change sets the pace of the screens too.
  const auto c = MakeController<Bannered<EvenBanner>>("C");
  const auto d = MakeController<Bannered<EvenBanner>>("D");
  nav->pushViewController(c, false);
  nav->pushViewController(d, true);
  RunFor(0.1);
  EXPECT_NEAR(c->view()->layer().presentation().frame().origin.x, -390 * 0.25, 1);
  RunFor(0.35);
  EXPECT_EQ(d->header->superview(), nav->view().get());
  EXPECT_EQ(c->header->nextFrame, d->header->frame());
}

TEST_F(TransitionTest, AHeaderThatAnimatesItselfMayLeaveWithTheLastScreen) {
  const auto a = MakeController<Bannered<EvenBanner>>("A");
  a->headerTransition = Kind::kCustom;
  const auto nav = MakeController<Nav>(a);
  install(nav);
  nav->popViewControllerAnimated(true);
  RunFor(0.5);
  EXPECT_EQ(a->header->nextFrame, std::nullopt);  // There is no next header to ask about.
  EXPECT_EQ(nav->topState(), nullptr);
  EXPECT_EQ(a->header->superview(), nullptr);
  EXPECT_EQ(a->view()->superview(), nullptr);
}

TEST_F(TransitionTest, ABorrowedHeaderComesInAndLeavesWithTheScreensThatShowIt) {
  const auto a = MakeController<Bannered<Banner>>("A");
  a->headerTransition = Kind::kPush;
  const auto nav = MakeController<Nav>(a);
  install(nav);
  nav->pushViewController(MakeController<Passing>("B"), false);
  const std::shared_ptr<UIView> header = a->header;
  ASSERT_EQ(nav->headerView(), header);

  nav->setHeaderViewHidden(true, false);
  EXPECT_EQ(header->superview(), nullptr);
  nav->popViewControllerAnimated(true);  // Back to a screen that shows it: it comes in from the left.
  RunFor(0.2);
  EXPECT_EQ(header->superview(), nav->view().get());
  EXPECT_LT(header->layer().presentation().frame().origin.x, -10);
  EXPECT_GT(header->layer().presentation().frame().origin.x, -380);
  RunFor(0.25);
  EXPECT_EQ(header->frame().origin.x, 0);

  nav->pushViewController(MakeController<Passing>("C"), false);
  nav->setHeaderViewHidden(true, *a, false);
  nav->popViewControllerAnimated(true);  // Back to a screen that hides it: it goes.
  RunFor(0.5);
  EXPECT_TRUE(nav->headerViewHidden());
  EXPECT_EQ(header->superview(), nullptr);
}

TEST_F(TransitionTest, AFadingScreenIsOnePictureAtTheScreensScaleAndThenAsItWas) {
  const struct {
    Kind kind;
    bool push;
    bool rasterizedBefore;
  } cases[] = {
      {Kind::kCrossFade, true, false}, {Kind::kCrossFade, true, true}, {Kind::kCrossFade, false, false},
      {Kind::kCrossFade, false, true}, {Kind::kPush, true, true},      {Kind::kPush, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(absl::StrCat(static_cast<int>(c.kind), c.push ? " push" : " pop", c.rasterizedBefore ? " on" : ""));
    const auto nav = MakeController<Nav>(screenNamed("A"));
    install(nav);
    const auto b = screenNamed("B");
    b->viewTransition = c.kind;
    if (!c.push) nav->pushViewController(b, false);
    CALayer& faded = b->view()->layer();
    faded.setShouldRasterize(c.rasterizedBefore);
    faded.setRasterizationScale(0.5);
    if (c.push) {
      nav->pushViewController(b, true);
    } else {
      nav->popViewControllerAnimated(true);
    }
    RunFor(0.2);
    const bool fades = c.kind == Kind::kCrossFade;
    EXPECT_EQ(faded.shouldRasterize(), fades || c.rasterizedBefore);
    EXPECT_EQ(faded.rasterizationScale(), fades ? UIScreen::main().scale() : 0.5);
    RunFor(0.25);
    EXPECT_EQ(faded.shouldRasterize(), c.rasterizedBefore);
  }
}

TEST_F(TransitionTest, ACrossFadeShowsBothScreensHalfWay) {
  const auto a = screenNamed("A");
  a->view()->setBackgroundColor(UIColor::blueColor());
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const auto b = screenNamed("B");
  b->viewTransition = Kind::kCrossFade;
  b->view()->setBackgroundColor(UIColor::redColor());
  const auto card = MakeView(CGRect(40, 200, 200, 100));
  card->setBackgroundColor(UIColor::whiteColor());
  b->view()->addSubview(card);
  nav->pushViewController(b, true);
  RunFor(0.2);
  if (const char* folder = std::getenv("VORBEL_PICTURES")) screen.savePNG(std::string(folder) + "/cross_fade.png");
  const uint32_t between = screen.pixel({20, 400});
  EXPECT_GT(between >> 16 & 0xFF, 0x40);  // Red coming in over blue going.
  EXPECT_GT(between & 0xFF, 0x40);
  // The card fades in with its screen, over the blue; the screen starts below the 80-point header.
  const uint32_t onCard = screen.pixel({100, 330});
  EXPECT_GT(onCard >> 8 & 0xFF, 0x40);
  EXPECT_LT(onCard >> 8 & 0xFF, 0xC0);
  RunFor(0.25);
  EXPECT_EQ(screen.pixel({20, 400}), 0xFFFF0000);
}

TEST_F(TransitionTest, AScreenThatComesOrGoesFirstTurnsTheInterfaceToTheDevice) {
  struct Upright : Screen {
    using Screen::Screen;
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
      return UIInterfaceOrientationMaskPortrait;
    }
  };
  const auto nav = MakeController<Nav>(screenNamed("A"));
  install(nav);
  UIDevice::currentDevice()->setOrientation(CLDeviceOrientation::kLandscapeLeft);
  EXPECT_EQ(screen.window().bounds().size, CGSize(390, 844));  // Nothing has asked yet.
  nav->pushViewController(MakeController<Upright>("B"), true);
  RunFor(0.5);
  EXPECT_EQ(screen.window().bounds().size, CGSize(390, 844));  // B stays upright.
  nav->popViewControllerAnimated(true);
  RunFor(0.5);
  EXPECT_EQ(screen.window().bounds().size, CGSize(844, 390));
  EXPECT_EQ(nav->view()->bounds().size, CGSize(844, 390));
}

}  // namespace

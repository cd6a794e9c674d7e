#include <absl/strings/str_format.h>

#include "kits/navcontroller/navigation/navigation_resources.h"
#include "kits/navcontroller/navigation/view_controller_wrapper.h"
#include "kits/style/views/view_helpers.h"
#include "navigation_test.h"

namespace {

using testing::ElementsAre;
using Nav = TKVx_XUBUINavigationController;

TEST(NavigationResources, TextsDescriptionsAndOrientations) {
  const TestPlatform platform;
  EXPECT_EQ(uinavigationStringForId(0), "Back");
  EXPECT_EQ(uinavigationStringForId(1), "Back");
  EXPECT_EQ(uinavigationStringForId(2), std::nullopt);
  EXPECT_EQ(uinavigationStringForId(-1), std::nullopt);
  EXPECT_EQ(uinavigationBackString(), "Back");

  EXPECT_EQ(TKVx_XUBIndentedDescription(std::vector<std::string>{}), "[\n  ]");
  EXPECT_EQ(TKVx_XUBIndentedDescription(std::vector<std::string>{"a", "b"}), "[\n    a,\n    b,\n  ]");
  EXPECT_EQ(TKVx_XUBIndentedDescription("<x> {\n  y\n}"), "<x> {\n    y\n  }");
  // Each level of nesting sits two blanks further in.
  EXPECT_EQ(TKVx_XUBIndentedDescription(std::vector<std::vector<std::string>>{{"a"}, {}}),
            "[\n    [\n      a,\n    ],\n    [\n    ],\n  ]");
  EXPECT_EQ(TKVx_XUBIndentedDescription(std::vector<std::vector<std::vector<std::string>>>{{{"a"}}}),
            "[\n    [\n      [\n        a,\n      ],\n    ],\n  ]");

  EXPECT_EQ(TKVx_XUBInferredInterfaceOrientationFromTargetSize(500, 500), UIInterfaceOrientation::kPortrait);
  EXPECT_EQ(TKVx_XUBInferredInterfaceOrientationFromTargetSize(501, 500), UIInterfaceOrientation::kLandscapeLeft);
}

TEST(NavigationResources, ImagesByState) {
  const TestPlatform platform;
  EXPECT_FALSE(uinavigationImageForNavigationBarBackButtonWithState(UIControlStateHighlighted));
  EXPECT_EQ(
      uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlStateHighlighted | UIControlStateSelected),
      uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlStateHighlighted));
  EXPECT_NE(uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlStateNormal),
            uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlStateHighlighted));
  EXPECT_FALSE(uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlStateDisabled));
  EXPECT_EQ(uinavigationImageForNavigationBarButtonBackgroundWithState(0).capInsets(), UIEdgeInsets::all(6));
  EXPECT_EQ(uinavigationImageForFloatingHeader().capInsets(), UIEdgeInsets::all(5));
  EXPECT_EQ(uinavigationColorForViewBackground(), UIColor(238.0f / 255, 238.0f / 255, 238.0f / 255, 1));
}

TEST_F(NavigationTest, TheBackArrowPointsTheOtherWayRightToLeft) {
  const auto arrowTip = [&] {
    const auto view =
        screen.show(MakeView<UIImageView>(uinavigationImageForNavigationBarBackButtonWithState(0)), {0, 0, 24, 24});
    const bool left = (screen.pixel({8, 8}) & 0xFF) < 0xC0;
    const bool right = (screen.pixel({16, 8}) & 0xFF) < 0xC0;
    view->removeFromSuperview();
    return std::pair(left, right);
  };
  EXPECT_EQ(arrowTip(), std::pair(true, false));
  screen.setRightToLeft(true);
  EXPECT_EQ(arrowTip(), std::pair(false, true));
}

// A controller that says which header it wants.
class Typed : public Screen {
 public:
  using Screen::Screen;
  std::optional<XUBUIHeaderViewType> headerViewType() const override { return type; }
  std::optional<std::shared_ptr<UIView>> headerView() const override { return ownHeader; }
  void loadHeaderViewWithBounds(const CGRect& bounds) override {
    ++loads;
    ownHeader = MakeView(CGRect(0, 0, bounds.size.width, 50));
  }

  XUBUIHeaderViewType type = XUBUIHeaderViewType::kDefault;
  std::shared_ptr<UIView> ownHeader;
  int loads = 0;
};

TEST_F(NavigationTest, AControllerMayHaveNoHeaderOrBuildItsOwnOnce) {
  const auto none = MakeController<Typed>("None");
  none->type = XUBUIHeaderViewType::kNone;
  const auto nav = MakeController<Nav>(none);
  install(nav);
  EXPECT_EQ(nav->headerView(), nullptr);
  EXPECT_FALSE(nav->topViewControllerWrapper()->isObservingViewController());
  EXPECT_EQ(none->view()->frame(), nav->view()->bounds());

  const auto own = MakeController<Typed>("Own");
  own->type = XUBUIHeaderViewType::kCustom;
  nav->pushViewController(own, false);
  EXPECT_EQ(nav->headerView(), own->ownHeader);
  EXPECT_EQ(own->ownHeader->superview(), nav->view().get());
  EXPECT_EQ(own->view()->frame().origin.y, 50);
  nav->headerView();
  EXPECT_EQ(own->loads, 1);
}

// A controller that only supplies a header over the screen below, and writes down the turns and traits it hears.
class HeaderOnly : public Typed {
 public:
  using Typed::Typed;
  std::optional<bool> hasView() const override { return false; }
  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double) override {
    heard.push_back(absl::StrCat("will rotate ", orientation));
  }
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double) override {
    heard.push_back(absl::StrCat("animate ", orientation));
  }
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override {
    heard.push_back(absl::StrCat("did rotate from ", orientation));
  }
  void traitCollectionDidChange(const UITraitCollection&) override { heard.push_back("traits"); }

  std::vector<std::string> heard;
};

TEST_F(NavigationTest, AHeaderControllerWithoutAViewHearsTurnsAndTraitsFromItsScreenOnce) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const auto tools = MakeController<HeaderOnly>("Tools");
  tools->type = XUBUIHeaderViewType::kCustom;
  nav->pushViewController(tools, false);
  ASSERT_EQ(nav->topState()->headerControllerWrapper->viewController(), tools);
  ASSERT_EQ(nav->topState()->viewControllerWrapper->viewController(), a);
  ASSERT_FALSE(tools->isViewLoaded());

  // A turn changes the traits too; the turn itself is heard once, in order.
  const auto turns = [&] {
    std::vector<std::string> lines;
    std::ranges::copy_if(tools->heard, std::back_inserter(lines),
                         [](const std::string& line) { return line != "traits"; });
    return lines;
  };
  UIScreen::main().setGeometry({.size = {844, 390}});
  dispatch::RunFor(0.5);
  const std::string portrait = absl::StrCat(UIInterfaceOrientation::kPortrait);
  const std::string landscape = absl::StrCat(UIInterfaceOrientation::kLandscapeLeft);
  EXPECT_THAT(turns(), ElementsAre("will rotate " + landscape, "animate " + landscape, "did rotate from " + portrait));
  tools->heard.clear();
  screen.setDark(true);
  screen.window().layoutIfNeeded();
  EXPECT_THAT(tools->heard, ElementsAre("traits"));

  // Once it has a view on screen, the platform tells it itself, and the screen says nothing more.
  tools->heard.clear();
  screen.window().addSubview(tools->view());
  screen.setDark(false);
  screen.window().layoutIfNeeded();
  EXPECT_THAT(tools->heard, ElementsAre("traits"));
  UIScreen::main().setGeometry({.size = {390, 844}});
  dispatch::RunFor(0.5);
  const auto heard = turns();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], "will rotate " + portrait);
  EXPECT_EQ(heard[1], "animate " + portrait);
  EXPECT_TRUE(heard[2].starts_with("did rotate from "));
}

TEST_F(NavigationTest, EachBarButtonItemIsObservedOnceAndUntilThePop) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(screenNamed("Root"));
  install(nav);
  nav->pushViewController(a, false);
  const auto wrapper = nav->topViewControllerWrapper();
  EXPECT_EQ(wrapper->observedBarButtonItemCount(), 1u);  // The back item.

  const auto x = std::make_shared<UIBarButtonItem>();
  const auto y = std::make_shared<UIBarButtonItem>();
  const auto z = std::make_shared<UIBarButtonItem>();
  a->navigationItem().setRightBarButtonItems({x, y});
  a->navigationItem().setRightBarButtonItems({y, z});
  EXPECT_EQ(wrapper->observedBarButtonItemCount(), 3u);
  auto& header = headerOf(*nav);
  y->setEnabled(false);
  EXPECT_FALSE(dynamic_cast<UIControl&>(*header.rightBarButtons()[0]).isEnabled());
  x->setEnabled(false);  // No longer shown: nothing happens.

  nav->popViewControllerAnimated(false);
  EXPECT_FALSE(wrapper->isObservingViewController());
  EXPECT_EQ(wrapper->observedBarButtonItemCount(), 0u);
  wrapper->stopObserving();
  EXPECT_EQ(wrapper->observedBarButtonItemCount(), 0u);
  a->setTitle("Changed");
  EXPECT_EQ(header.titleLabel()->text(), "A");
}

TEST_F(NavigationTest, DescriptionsNameEachStackedControllersClass) {
  const auto root = screenNamed("Root");
  const auto nav = MakeController<Nav>(root);
  const std::string controller = absl::StrFormat("<Screen: %p>", root.get());
  EXPECT_EQ(nav->topViewControllerWrapper()->description(),
            absl::StrFormat("<TKVx_XUBUIViewControllerWrapper: %p; viewController: %s>",
                            nav->topViewControllerWrapper().get(), controller));
  EXPECT_THAT(nav->description(), testing::HasSubstr("  viewControllers: [\n    " + controller + ",\n  ],\n"));
}

TEST_F(NavigationTest, AControllerFindsItsNavigationControllerThroughItsParents) {
  const auto root = screenNamed("Root");
  const auto nav = MakeController<Nav>(root);
  const auto nested = MakeController();
  root->addChildViewController(nested);
  EXPECT_EQ(TKVx_xub_navigationController(*root), nav.get());
  EXPECT_EQ(TKVx_xub_navigationController(*nested), nav.get());
  EXPECT_EQ(TKVx_xub_navigationController(*nav), nullptr);
  EXPECT_EQ(TKVx_xub_navigationController(*screenNamed("Other")), nullptr);
}

TEST(BarButtonItems, ReadyMadeItems) {
  const TestPlatform platform;
  const auto more = TKVx_XUBUIBarButtonItem::barButtonItemWithTemplatedType(HWQIconType::kMore, {});
  EXPECT_EQ(more->layoutInsets, UIEdgeInsets(0, -3, 0, -7));
  EXPECT_TRUE(more->image());
  EXPECT_EQ(more->accessibilityIdentifier(), TKVx_HWQIcon::identifierForType(HWQIconType::kMore));
  EXPECT_EQ(TKVx_XUBUIBarButtonItem::barButtonItemWithTemplatedType(HWQIconType::kEdit, {})->layoutInsets,
            UIEdgeInsets());

  int taps = 0;
  const auto clear = TKVx_XUBUIBarButtonItem::itemWithType(XUBUIBarButtonItemType::kClear, [&] { ++taps; });
  auto& button = dynamic_cast<UIButton&>(*clear->customView());
  EXPECT_EQ(button.accessibilityIdentifier(), "system_icons/clear");
  EXPECT_TRUE(button.imageForState(UIControlStateNormal));
  EXPECT_NE(button.imageForState(UIControlStateNormal), button.imageForState(UIControlStateHighlighted));
  button.tapped.emit();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(TKVx_XUBUIBarButtonItem::imageNameForBarButtonItemType(static_cast<XUBUIBarButtonItemType>(3)),
            std::nullopt);
  const auto unknown = TKVx_XUBUIBarButtonItem::itemWithType(static_cast<XUBUIBarButtonItemType>(3), {});
  EXPECT_FALSE(dynamic_cast<UIButton&>(*unknown->customView()).imageForState(UIControlStateNormal));

  const auto onBlue = TKVx_XUBUIBarButtonItem::barButtonItemWithTypeOnBackgroundColor(
      HWQIconType::kClose, UIColor::fromRGB(0x1A73E8), [&] { ++taps; });
  onBlue->tapped.emit();
  EXPECT_EQ(taps, 2);
}

}  // namespace

namespace {

class HidingStatusBar : public Screen {
 public:
  using Screen::Screen;
  bool prefersStatusBarHidden() const override { return hidden; }
  bool hidden = false;
};

}  // namespace

TEST_F(NavigationTest, TheHeaderReachesUnderTheStatusBarUnlessAPadSheetOrAHiddenBarSaysOtherwise) {
  struct Case {
    UIUserInterfaceIdiom idiom;
    UIModalPresentationStyle style;
    bool hidden;
    CGFloat offset;
  };
  const CGFloat inset = TKVx_FLXDeviceTopSafeAreaInset();
  ASSERT_GT(inset, 0);
  for (const Case& c : std::vector<Case>{
           {UIUserInterfaceIdiom::kPhone, UIModalPresentationStyle::kFullScreen, false, inset},
           {UIUserInterfaceIdiom::kPhone, UIModalPresentationStyle::kFormSheet, false, inset},
           {UIUserInterfaceIdiom::kPhone, UIModalPresentationStyle::kFullScreen, true, 0},
           {UIUserInterfaceIdiom::kPad, UIModalPresentationStyle::kFullScreen, false, inset},
           {UIUserInterfaceIdiom::kPad, UIModalPresentationStyle::kFormSheet, false, 0},
           {UIUserInterfaceIdiom::kPad, UIModalPresentationStyle::kFormSheet, true, 0},
           {UIUserInterfaceIdiom::kPad, UIModalPresentationStyle::kFullScreen, true, 0},
       }) {
    UIScreen::main().setTraits({.userInterfaceIdiom = c.idiom});
    const auto controller = MakeController<HidingStatusBar>("A");
    controller->hidden = c.hidden;
    controller->setModalPresentationStyle(c.style);
    TKVx_XUBUIViewControllerWrapper wrapper(controller);
    const auto header = MakeView<TKVx_XUBUINavigationHeaderView>();
    header->setStatusBarOffset(-1);
    wrapper.setHeaderView(header);
    wrapper.extendHeaderViewToTopEdgeIfNecessary();
    EXPECT_EQ(header->statusBarOffset(), c.offset) << "pad " << (c.idiom == UIUserInterfaceIdiom::kPad) << " style "
                                                   << static_cast<int>(c.style) << " hidden " << c.hidden;
  }
  UIScreen::main().setTraits({.userInterfaceIdiom = UIUserInterfaceIdiom::kPhone});
}

TEST_F(NavigationTest, AChangedLeftItemReachesTheHeaderAtItsIndex) {
  const auto a = screenNamed("A");
  const auto nav = MakeController<Nav>(a);
  install(nav);
  const auto p = std::make_shared<UIBarButtonItem>();
  const auto q = std::make_shared<UIBarButtonItem>();
  p->setTitle("P");
  q->setTitle("Q");
  a->navigationItem().setLeftBarButtonItems({p, q});
  auto& header = headerOf(*nav);
  ASSERT_EQ(header.leftBarButtons().size(), 2u);
  q->setEnabled(false);
  EXPECT_TRUE(dynamic_cast<UIControl&>(*header.leftBarButtons()[0]).isEnabled());
  EXPECT_FALSE(dynamic_cast<UIControl&>(*header.leftBarButtons()[1]).isEnabled());
  q->setTitle("Close");
  EXPECT_EQ(dynamic_cast<UIButton&>(*header.leftBarButtons()[1]).currentTitle(), "Close");
}

#include "platform/graphics/context.h"
#include "platform/views/controls/button.h"
#include "support/views/test_window.h"

namespace {

class LayoutTest : public ViewTest {
 protected:
  std::shared_ptr<UIView> constrained() {
    auto view = screen.show(MakeView());
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
  }

  UIView& root = screen.rootView();
};

TEST_F(LayoutTest, IsDeferredAndCoalesced) {
  struct Counting : UIView {
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
  };
  auto view = screen.show(MakeView<Counting>());
  view->setFrame({0.1, 0.7, 10.3, 10});
  view->setNeedsLayout();
  EXPECT_EQ(view->frame(), CGRect(0.1, 0.7, 10.3, 10));
  EXPECT_EQ(view->layouts, 1);
  dispatch::RunUntilIdle();
  EXPECT_EQ(view->layouts, 2);
}

TEST_F(LayoutTest, RotationAutoresizesAndSafeAreasReachOnlyWhatOverlapsThem) {
  auto bar = screen.show(MakeView(CGRect(10, 784, 370, 50)));
  bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  UIScreen::main().setGeometry({.size = {844, 390}, .safeAreaInsets = {0, 47, 21, 47}});
  EXPECT_EQ(bar->frame(), CGRect(10, 330, 824, 50));
  EXPECT_EQ(bar->safeAreaInsets(), (UIEdgeInsets{0, 37, 11, 37}));
  EXPECT_EQ(bar->traitCollection().verticalSizeClass, UIUserInterfaceSizeClass::kCompact);
}

TEST_F(LayoutTest, ConstraintsFollowGuidesConstantsAndDirection) {
  auto guide = std::make_shared<UILayoutGuide>();
  root.addLayoutGuide(guide);
  guide->topAnchor().equalTo(root.safeAreaLayoutGuide().topAnchor());
  const auto height = guide->heightAnchor().equalTo(100);
  auto view = constrained();
  const auto top = view->topAnchor().equalTo(guide->bottomAnchor(), 8);
  view->leadingAnchor().equalTo(root.leadingAnchor(), 16);
  view->widthAnchor().equalTo(50);
  view->heightAnchor().equalTo(20);
  EXPECT_EQ(screen.frameOf(*view), CGRect(16, 108, 50, 20));

  height->setConstant(200);
  screen.setRightToLeft(true);
  UIScreen::main().setGeometry({.safeAreaInsets = {.top = 40}});
  EXPECT_EQ(screen.frameOf(*view), CGRect(324, 248, 50, 20));

  view->removeFromSuperview();
  EXPECT_FALSE(top->isActive());
  EXPECT_EQ(view->constraints().size(), 2u);
  view.reset();
  top->setActive(true);
  EXPECT_FALSE(top->isActive());
}

TEST_F(LayoutTest, WeakConstraintsGiveWayWithTheLeastError) {
  auto area = screen.show(MakeView(CGRect(0, 0, 390, 800)));
  auto bar = constrained();
  bar->heightAnchor().atMost(400)->setPriority(UILayoutPriorityDefaultHigh);
  bar->centerYAnchor().equalTo(area->centerYAnchor())->setPriority(UILayoutPriorityDefaultLow);
  bar->bottomAnchor().equalTo(area->bottomAnchor(), -15)->setPriority(UILayoutPriorityDefaultLow);
  bar->topAnchor().equalTo(area->topAnchor(), 75)->setPriority(UILayoutPriorityDefaultLow);
  bar->widthAnchor().equalTo(57);
  bar->trailingAnchor().equalTo(area->trailingAnchor());
  EXPECT_EQ(screen.frameOf(*bar), CGRect(333, 200, 57, 400));
  area->setFrame({0, 0, 390, 300});
  EXPECT_EQ(screen.frameOf(*bar), CGRect(333, 75, 57, 210));
}

TEST_F(LayoutTest, AButtonTakesItsIntrinsicSizeAndMirrorsItsContent) {
  auto button = screen.show(MakeView<UIButton>());
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  button->bottomAnchor().equalTo(root.bottomAnchor());
  button->setImage(RenderImage({30, 30}, 1, [](CGContext&) {}));
  button->setTitle("Go");
  button->setContentEdgeInsets(UIEdgeInsets::all(5));
  const CGFloat title = button->titleLabel()->intrinsicContentSize().width;
  EXPECT_EQ(screen.frameOf(*button), CGRect(0, 804, 40 + title, 40));
  EXPECT_EQ(button->titleLabel()->frame().minX(), 35);
  screen.setRightToLeft(true);
  EXPECT_EQ(button->imageView()->frame(), CGRect(5 + title, 5, 30, 30));
}

}  // namespace

#include "kits/navcontroller/popover/popover_view.h"

#include "platform/views/controls/label.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using Edge = XUBPopoverArrowEdge;

/// Records what the popover reports.
struct Reports : TKVx_XUBPopoverViewDelegate {
  void popoverViewDidAppear(TKVx_XUBPopoverView& /*popover*/) override { ++appeared; }
  void popoverViewDidDisappear(TKVx_XUBPopoverView& /*popover*/) override { ++disappeared; }
  int appeared = 0;
  int disappeared = 0;
};

class PopoverViewTest : public ViewTest {
 protected:
  /// The screen is 390 x 844; the popover's content is 100 x 50, so with its 21-point insets it is 142 x 92.
  std::shared_ptr<TKVx_XUBPopoverView> popover(CGSize content = {100, 50}) {
    auto view = MakeView<TKVx_XUBPopoverView>(CGRect(), MakeView<UIView>(CGRect({}, content)));
    screen.rootView().addSubview(view);
    return view;
  }
};

TEST_F(PopoverViewTest, TakesTheFirstSideThatFitsAndSlidesAlongIt) {
  struct Case {
    const char* name;
    CGRect target;
    unsigned directions;
    Edge edge;
    CGFloat offset;
    CGPoint origin;
    CGSize content = {100, 50};
  };
  const Case cases[] = {
      {"room above", {150, 400, 40, 20}, UIPopoverArrowDirectionAny, Edge::kBottom, 71, {100, 318}},
      {"above, slid right", {0, 400, 20, 20}, UIPopoverArrowDirectionAny, Edge::kBottom, 27, {-16, 318}},
      {"below only", {150, 400, 40, 20}, UIPopoverArrowDirectionUp, Edge::kTop, 71, {100, 410}},
      {"no room above",
       {150, 20, 40, 20},
       UIPopoverArrowDirectionDown | UIPopoverArrowDirectionLeft,
       Edge::kLeft,
       46,
       {180, -16}},
      {"room to the right only", {0, 0, 10, 844}, UIPopoverArrowDirectionAny, Edge::kLeft, 46, {0, 376}},
      {"above, slid left", {370, 400, 20, 20}, UIPopoverArrowDirectionAny, Edge::kBottom, 117, {264, 318}},
      {"just room above", {150, 66, 40, 20}, UIPopoverArrowDirectionAny, Edge::kBottom, 71, {100, -16}},
      {"left of it", {200, 400, 40, 20}, UIPopoverArrowDirectionRight, Edge::kRight, 46, {68, 364}},
      {"no room below",
       {150, 800, 40, 20},
       UIPopoverArrowDirectionUp | UIPopoverArrowDirectionLeft,
       Edge::kLeft,
       46,
       {180, 764}},
      {"between points", {150.6, 400, 40, 20}, UIPopoverArrowDirectionAny, Edge::kBottom, 71, {100, 318}},
      {"an odd width", {150, 400, 40, 20}, UIPopoverArrowDirectionAny, Edge::kBottom, 71, {100, 318}, {101, 50}},
      {"pulled up into reach", {150, 900, 40, 20}, UIPopoverArrowDirectionDown, Edge::kBottom, 71, {100, 778}},
      {"above its middle", {150.6, 10, 40, 600}, UIPopoverArrowDirectionDown, Edge::kBottom, 71, {101, 228}},
  };
  for (const Case& test : cases) {
    const auto view = popover(test.content);
    view->pointAtRect(test.target, test.directions);
    EXPECT_EQ(view->arrowEdge(), test.edge) << test.name;
    EXPECT_EQ(view->arrowOffset(), test.offset) << test.name;
    EXPECT_EQ(view->frame(), CGRect(test.origin, {test.content.width + 42, 92})) << test.name;
    view->removeFromSuperview();
  }
  // At a point, the sides are tried in turn: above, left, below, right.
  const auto view = popover();
  view->showAtPoint({170, 400}, UIPopoverArrowDirectionAny);
  EXPECT_EQ(view->arrowEdge(), Edge::kBottom);
  view->layoutIfNeeded();
  EXPECT_EQ(view->contentView()->frame(), CGRect(21, 21, 100, 50));
  EXPECT_TRUE(view->contentView()->layer().masksToBounds());
  EXPECT_EQ(view->contentView()->layer().cornerRadius(), 3);
}

TEST_F(PopoverViewTest, WithoutAFittingSidePutsItsCornerAtTheCentreClamped) {
  const auto wide = popover({500, 50});
  wide->pointAtRect({150, 400, 40, 20}, UIPopoverArrowDirectionAny);
  EXPECT_EQ(wide->arrowEdge(), Edge::kNone);
  EXPECT_EQ(wide->arrowDirection(), 0u);
  EXPECT_EQ(wide->frame(), CGRect(-16, 410, 542, 92));
  wide->pointAtRect({150, 820, 40, 20}, UIPopoverArrowDirectionAny);
  EXPECT_EQ(wide->frame().minY(), 860 - 92) << "kept whole inside the region";

  const auto placed = popover();
  placed->pointAtRect({150, 400, 40, 20}, UIPopoverArrowDirectionAny);
  ASSERT_EQ(placed->arrowEdge(), Edge::kBottom);
  placed->pointAtRect({150, 400, 40, 20}, 0u);
  EXPECT_EQ(placed->arrowEdge(), Edge::kNone) << "no arrow is left from before";

  const auto tall = popover({100, 2000});
  tall->pointAtRect({150, 400, 40, 20}, UIPopoverArrowDirectionAny);
  EXPECT_EQ(tall->frame().height(), 844);

  const auto free = popover();
  free->setDisableMinimumInsets(true);
  free->pointAtRect({0, 400, 20, 20}, UIPopoverArrowDirectionDown);
  EXPECT_EQ(free->frame().minX(), -21);  // The bubble itself may touch the edge.

  const auto loose = MakeView<TKVx_XUBPopoverView>(CGRect(0, 0, 50, 50), MakeView<UIView>());
  loose->setFrame({0, 0, 50, 50});
  EXPECT_EQ(loose->frame().height(), 0);
}

TEST_F(PopoverViewTest, WithoutContentItIsAnEmptyBubblePlacedLikeAnyOther) {
  const auto empty = MakeView<TKVx_XUBPopoverView>(CGRect(), nullptr);
  screen.rootView().addSubview(empty);
  EXPECT_EQ(empty->sizeThatFits({100, 100}), CGSize(42, 42));
  empty->pointAtRect({150, 400, 40, 20}, UIPopoverArrowDirectionAny);
  empty->layoutIfNeeded();
  EXPECT_EQ(empty->frame(), CGRect(150, 368, 42, 42));
}

TEST_F(PopoverViewTest, KeepsFivePointsFromTheEdgesOfAPhoneSevenElsewhereAndClearOfTheSafeArea) {
  const auto view = popover();
  struct Case {
    UIUserInterfaceIdiom idiom;
    CGFloat margin;
  };
  for (const Case& c : {Case{UIUserInterfaceIdiom::kPhone, 5}, Case{UIUserInterfaceIdiom::kPad, 7},
                        Case{UIUserInterfaceIdiom::kCarPlay, 7}}) {
    UIScreen::main().setTraits({.userInterfaceIdiom = c.idiom});
    EXPECT_EQ(view->minimumInsetsFromDeviceEdges(), UIEdgeInsets::all(c.margin)) << static_cast<int>(c.idiom);
  }
  UIScreen::main().setTraits({});
  UIScreen::main().setGeometry({.safeAreaInsets = {47, 0, 34, 0}});
  EXPECT_EQ(view->minimumInsetsFromDeviceEdges(), UIEdgeInsets(47, 5, 34, 5));
}

TEST_F(PopoverViewTest, DrawsItsBubbleAndArrowAndGrowsFromThePoint) {
  const auto content = MakeView<UILabel>(CGRect(0, 0, 160, 40));
  content->setText("Avoid tolls here");
  content->setTextAlignment(NSTextAlignment::kCenter);
  const auto view = MakeView<TKVx_XUBPopoverView>(CGRect(), content);
  const auto reports = std::make_shared<Reports>();
  view->setDelegate(reports);
  screen.rootView().setBackgroundColor(UIColor::withWhite(0.9));
  screen.rootView().addSubview(view);  // Placed before it is laid out: it measures the content's present size.
  view->pointAtRect({170, 500, 50, 30}, UIPopoverArrowDirectionAny);
  EXPECT_EQ(view->frame().size, CGSize(202, 82));
  view->layer().setAllowsGroupOpacity(false);
  view->animateInWithDuration(0.2);
  EXPECT_TRUE(view->layer().allowsGroupOpacity());
  const CGAffineTransform start = view->layer().presentation().transform;
  EXPECT_NEAR(start.a, 0.7, 1e-9) << "shrunk";
  EXPECT_GT(start.ty, 10) << "and pulled back towards the point below it";
  RunFor(0.1);
  EXPECT_LT(view->layer().presentation().opacity, 1);
  RunFor(0.6);
  EXPECT_EQ(reports->appeared, 1);
  screen.render();
  screen.savePNG(testing::TempDir() + "popover.png");
  const CGRect frame = view->frame();
  // White inside the bubble and on the arrow, which points down at the target's top.
  EXPECT_EQ(screen.pixel({frame.midX(), frame.minY() + 30}), 0xFFFFFFFFu);
  EXPECT_EQ(screen.pixel({195, frame.maxY() - 13}), 0xFFFFFFFFu);
  EXPECT_NE(screen.pixel({frame.minX() + 22, frame.maxY() - 13}), 0xFFFFFFFFu);

  view->layer().setAllowsGroupOpacity(false);
  view->prepareToAnimateOut();
  EXPECT_TRUE(view->layer().allowsGroupOpacity());
  UIView::animateKeyframes({.duration = 0.2}, view->animateOut(), [view](bool) { view->didAnimateOut(); });
  RunFor(0.3);
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_EQ(reports->disappeared, 1);
}

TEST_F(PopoverViewTest, AMenuWithoutACornerPointsWithAVisibleArrowAndKeepsClearOfItsTarget) {
  const auto menu = MakeView<TKVx_XUBPopoverMenuView>(CGRect(), MakeView<UIView>(CGRect(0, 0, 100, 50)));
  screen.rootView().addSubview(menu);
  menu->sizeToFit();
  EXPECT_EQ(menu->frame().size, CGSize(142, 92));
  const CGRect target = {150, 400, 40, 20};
  menu->pointAtRect(target, UIPopoverArrowDirectionAny);
  ASSERT_EQ(menu->arrowEdge(), Edge::kBottom);
  menu->layoutIfNeeded();
  const CGRect content = menu->contentView()->convertRectToView(menu->contentView()->bounds(), nullptr);
  EXPECT_EQ(menu->frame().maxY(), target.minY() + TKVx_XUBPopoverView::kArrowLength);
  EXPECT_LE(content.maxY(), target.minY() - TKVx_XUBPopoverView::kArrowLength);
  // The arrow is drawn below the bubble, down to the target.
  const UIImage border = menu->borderImageForBounds(menu->bounds());
  const CGFloat scale = border.scale();
  const auto alphaAt = [&](CGFloat x, CGFloat y) {
    return border.bitmap()->alphaAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
  };
  const CGFloat belowBubble = menu->bounds().height() - 13;
  EXPECT_GT(alphaAt(menu->arrowOffset(), belowBubble), 0);
  EXPECT_EQ(alphaAt(menu->arrowOffset() + 8, belowBubble), 0);
  screen.savePNG(testing::TempDir() + "popover_menu_arrow.png");
  // Only the drawn bubble casts the shadow, not the frame around the arrow; at a corner the rounded bounds do.
  EXPECT_EQ(menu->shadowLayer().shadowCaster(), CAShadowCaster::kContent);
  menu->pointAtRect(target, XUBPopoverMenuAnchorCorner::kTopLeft);
  EXPECT_EQ(menu->shadowLayer().shadowCaster(), CAShadowCaster::kHollowOutline);
  EXPECT_EQ(menu->frame().size, CGSize(100, 50));
}

TEST_F(PopoverViewTest, AMenuCoversTheCornerItChoseFirst) {
  const auto menu = MakeView<TKVx_XUBPopoverMenuView>(CGRect(), MakeView<UIView>(CGRect(0, 0, 120, 80)));
  screen.rootView().addSubview(menu);
  menu->sizeToFit();  // Measured as an arrow popover; at a corner it is as large as its content.
  menu->pointAtRect({300, 700, 60, 40}, XUBPopoverMenuAnchorCorner::kAutomatic);
  EXPECT_EQ(menu->contentInsets(), UIEdgeInsets());
  EXPECT_EQ(menu->anchorCorner(), XUBPopoverMenuAnchorCorner::kBottomRight);
  EXPECT_EQ(menu->frame(), CGRect(240, 660, 120, 80));
  EXPECT_FALSE(menu->shouldDisplayArrow());

  menu->pointAtRect({20, 20, 60, 40}, 0u);  // The corner stays.
  EXPECT_EQ(menu->anchorCorner(), XUBPopoverMenuAnchorCorner::kBottomRight);
  EXPECT_EQ(menu->frame().origin, CGPoint(5, 5));

  const auto reports = std::make_shared<Reports>();
  menu->setDelegate(reports);
  menu->layer().setAllowsGroupOpacity(false);
  menu->animateInWithDuration(0.2);
  EXPECT_EQ(menu->layer().anchorPoint(), CGPoint(1, 1));
  EXPECT_EQ(menu->frame().origin, CGPoint(5, 5));
  EXPECT_TRUE(menu->layer().allowsGroupOpacity());  // Fades as one while it grows.
  RunFor(0.3);
  EXPECT_EQ(reports->appeared, 1);
  EXPECT_FALSE(menu->layer().allowsGroupOpacity());
  EXPECT_EQ(menu->layer().anchorPoint(), CGPoint(0.5, 0.5));
  EXPECT_EQ(menu->frame(), CGRect(5, 5, 120, 80));
  EXPECT_EQ(menu->transform(), CGAffineTransform());
}

TEST_F(PopoverViewTest, AMenuLiesOnTheCornerItIsGivenAndShrinksIntoIt) {
  const auto menu = MakeView<TKVx_XUBPopoverMenuView>(CGRect(), MakeView<UIView>(CGRect(0, 0, 120, 80)));
  screen.rootView().addSubview(menu);
  menu->setFrame({0, 0, 120, 80});
  EXPECT_EQ(menu->shadowLayer().elevation(), 8);
  const auto button = MakeView<UIView>(CGRect(100, 300, 60, 40));
  screen.rootView().addSubview(button);
  struct Case {
    XUBPopoverMenuAnchorCorner corner;
    CGPoint origin;
    CGPoint anchorPoint;
  };
  const Case cases[] = {
      {XUBPopoverMenuAnchorCorner::kTopLeft, {110, 320}, {0, 0}},
      {XUBPopoverMenuAnchorCorner::kTopRight, {50, 320}, {1, 0}},
      {XUBPopoverMenuAnchorCorner::kBottomLeft, {110, 280}, {0, 1}},
      {XUBPopoverMenuAnchorCorner::kBottomRight, {50, 280}, {1, 1}},
  };
  for (const Case& c : cases) {
    menu->pointAtView(*button, {10, 20}, c.corner);  // The offset moves the button's rectangle.
    EXPECT_EQ(menu->frame(), CGRect(c.origin, {120, 80})) << static_cast<int>(c.corner);
    EXPECT_EQ(menu->arrowEdge(), Edge::kNone);
    EXPECT_EQ(TKVx_XUBPopoverMenuView::anchorPointForCorner(c.corner), c.anchorPoint);
  }
  for (const auto middle : {XUBPopoverMenuAnchorCorner::kNone, XUBPopoverMenuAnchorCorner::kAutomatic}) {
    EXPECT_EQ(TKVx_XUBPopoverMenuView::anchorPointForCorner(middle), CGPoint(0.5, 0.5));
  }

  menu->layer().setAllowsGroupOpacity(false);
  menu->prepareToAnimateOut();
  EXPECT_TRUE(menu->layer().allowsGroupOpacity());
  EXPECT_EQ(menu->layer().anchorPoint(), CGPoint(1, 1));
  EXPECT_EQ(menu->frame(), CGRect(50, 280, 120, 80));  // Anchored at its corner without moving.
  UIView::animateKeyframes({.duration = 0.2}, menu->animateOut());
  RunFor(0.05);
  EXPECT_EQ(menu->layer().presentation().opacity, 1);  // It fades only in the second half.
  RunFor(0.2);
  EXPECT_EQ(menu->alpha(), 0);
  EXPECT_EQ(menu->transform(), CGAffineTransform::scale(0.5, 0.5));
  EXPECT_EQ(menu->layer().position(), CGPoint(170, 360));  // Shrunk into the bottom-right corner.
}

TEST(PopoverAnchorPoint, MovingItLeavesTheViewWhereItIs) {
  const auto parent = MakeView<UIView>(CGRect(0, 0, 400, 400));
  for (const bool inSuperview : {true, false}) {
    const auto view = MakeView<UIView>(CGRect(30, 50, 120, 80));
    if (inSuperview) parent->addSubview(view);
    for (const CGPoint anchor : {CGPoint{1, 1}, CGPoint{0, 0.25}, CGPoint{0.5, 0.5}, CGPoint{2, -1}}) {
      XUBPopoverSetAnchorPointForView(*view, anchor);
      EXPECT_EQ(view->layer().anchorPoint(), anchor);
      EXPECT_EQ(view->frame(), CGRect(30, 50, 120, 80)) << inSuperview << " " << anchor.x << "," << anchor.y;
    }
  }
}

}  // namespace

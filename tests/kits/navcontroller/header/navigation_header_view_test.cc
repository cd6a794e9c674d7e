#include "kits/navcontroller/header/navigation_header_view.h"

#include <cstdlib>

#include <gmock/gmock.h>

#include "kits/navcontroller/navigation/navigation_resources.h"
#include "platform/graphics/context.h"
#include "support/views/test_window.h"

namespace {

using testing::IsEmpty;
using Header = TKVx_XUBUINavigationHeaderView;

std::shared_ptr<UIBarButtonItem> ImageItem() {
  auto item = std::make_shared<UIBarButtonItem>();
  item->setImage(RenderImage({24, 24}, 0, [](CGContext& context) { context.fillRect({0, 0, 24, 24}); }));
  return item;
}

std::shared_ptr<UIBarButtonItem> BackItem() {
  auto item = std::make_shared<UIBarButtonItem>();
  item->setImage(uinavigationImageForNavigationBarBackButtonWithState(UIControlStateNormal));
  return item;
}

std::shared_ptr<UIBarButtonItem> TextItem(const std::string& title) {
  auto item = std::make_shared<UIBarButtonItem>();
  item->setTitle(title);
  return item;
}

class HeaderTest : public ViewTest {
 protected:
  std::shared_ptr<Header> makeHeader(const std::string& title, UINavigationItem::Items left = {},
                                     UINavigationItem::Items right = {}) {
    auto header = MakeView<Header>(CGRect(0, 0, 390, 0));
    header->setStatusBarOffset(20);
    item.setLeftBarButtonItems(std::move(left));
    item.setRightBarButtonItems(std::move(right));
    header->updateWithTitle(title, item);
    screen.show(header);
    return header;
  }
  void savePicture(const std::string& name) {
    screen.window().layoutIfNeeded();
    if (const char* folder = std::getenv("VORBEL_PICTURES")) screen.savePNG(std::string(folder) + "/" + name);
  }
  static auto& button(const std::shared_ptr<UIView>& view) {
    return dynamic_cast<TKVx_XUBUINavigationHeaderButton&>(*view);
  }

  UINavigationItem item;
};

TEST_F(HeaderTest, ItemViewsAreAtLeastATapWideAndTheOutermostKeepsToTheEdge) {
  const auto header = makeHeader("Stops", {ImageItem(), ImageItem(), ImageItem()}, {TextItem("Done")});
  EXPECT_EQ(header->frame(), CGRect(0, 0, 390, 80));
  EXPECT_EQ(header->containerView()->frame(), CGRect(0, 20, 390, 60));
  for (const auto& view : header->leftBarButtons()) {
    EXPECT_GE(view->frame().size.width, 48);
    EXPECT_EQ(view->frame().size.height, 60);
  }
  EXPECT_EQ(button(header->leftBarButtons()[0]).contentEdgeInsets(), UIEdgeInsets(18, 15, 18, 15));
  EXPECT_EQ(button(header->leftBarButtons()[1]).contentEdgeInsets(), UIEdgeInsets(18, 10, 18, 15));
  EXPECT_EQ(header->leftBarButtons()[1]->frame().origin.x, header->leftBarButtons()[0]->frame().maxX());
  EXPECT_EQ(header->leftContentEdge(), header->leftBarButtons()[2]->frame().maxX());

  TKVx_XUBUINavigationHeaderButton& done = button(header->rightBarButtons()[0]);
  EXPECT_EQ(done.frame().maxX(), 390);
  EXPECT_EQ(done.contentEdgeInsets(), UIEdgeInsets(1, 23, 1, 23));
  EXPECT_EQ(done.backgroundEdgeInsets, UIEdgeInsets::all(10));
  EXPECT_EQ(done.subviews().front()->frame(), done.bounds().inset(UIEdgeInsets::all(10)));
  EXPECT_EQ(header->rightContentEdge(), done.frame().minX());

  header->setInterfaceOrientation(UIInterfaceOrientation::kLandscapeLeft);
  header->layoutIfNeeded();
  EXPECT_EQ(done.subviews().front()->frame(), done.bounds().inset({5, 10, 5, 10}));
}

TEST_F(HeaderTest, ALongTitleShrinksToSixteenPointsAndStaysClearOfTheItems) {
  const std::string title = "Alternative routes avoiding tolls and motorways";
  const auto header = makeHeader(title, {ImageItem()}, {TextItem("Done")});
  const UILabel& label = *header->titleLabel();
  EXPECT_EQ(label.font().pointSize(), 16);
  EXPECT_GE(label.frame().minX(), header->leftContentEdge());
  EXPECT_LE(label.frame().maxX(), header->rightContentEdge());

  const auto shortTitle = makeHeader("Stops");
  EXPECT_EQ(shortTitle->titleLabel()->font().pointSize(), 21);
  EXPECT_NEAR(shortTitle->titleLabel()->frame().center().x, 195, 1);
  shortTitle->setTitleTextAlignment(NSTextAlignment::kLeft);
  shortTitle->setTitleTextAlignment(NSTextAlignment::kRight);  // Not taken.
  shortTitle->layoutIfNeeded();
  EXPECT_EQ(shortTitle->titleLabel()->frame().origin.x, 18);
}

TEST_F(HeaderTest, TheBarsBackgroundFollowsTheStatusBarAndOrientation) {
  const auto header = makeHeader("Stops");
  const auto backgroundHeight = [&] {
    return header->backgroundView()->backgroundColor().patternImage().size().height;
  };
  EXPECT_EQ(backgroundHeight(), 80);
  header->setStatusBarOffset(0);
  EXPECT_EQ(backgroundHeight(), 60);
  EXPECT_EQ(header->frame().size.height, 60);

  header->setInterfaceOrientation(UIInterfaceOrientation::kLandscapeLeft);
  EXPECT_EQ(backgroundHeight(), 38);
  EXPECT_EQ(header->frame().size.height, 38);
  EXPECT_EQ(header->titleLabel()->font().pointSize(), 17);

  UIScreen::main().setTraits({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad});
  header->setInterfaceOrientation(UIInterfaceOrientation::kLandscapeLeft);
  EXPECT_EQ(header->frame().size.height, 60);
  EXPECT_EQ(header->titleLabel()->font().pointSize(), 21);
}

TEST_F(HeaderTest, AChangedCustomViewTakesThePlaceOfTheOldOne) {
  const auto first = MakeView<UIButton>();
  const auto item = std::make_shared<UIBarButtonItem>();
  item->setCustomView(first);
  const auto header = makeHeader("Stops", {}, {item});
  auto& box = dynamic_cast<TKVx_XUBUINavigationHeaderCustomView&>(*header->rightBarButtons()[0]);
  EXPECT_EQ(first->contentEdgeInsets(), UIEdgeInsets(0, 10, 0, 10));

  const auto second = MakeView(CGRect(0, 0, 30, 30));
  item->setCustomView(second);
  header->rightBarButtonItemAtIndex(0, *item, UIBarButtonItem::Property::kCustomView);
  header->layoutIfNeeded();
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(second->superview(), &box);
  EXPECT_EQ(second->frame(), box.bounds());

  item->setCustomView(nullptr);
  header->rightBarButtonItemAtIndex(0, *item, UIBarButtonItem::Property::kCustomView);
  EXPECT_THAT(box.subviews(), IsEmpty());
  header->rightBarButtonItemAtIndex(3, *item, UIBarButtonItem::Property::kCustomView);  // Out of range: ignored.
}

TEST_F(HeaderTest, AnItemsOwnTitleLookAndBackgroundsShowInTheirStates) {
  const auto edit = TextItem("Edit");
  const UIColor red = {0.9, 0.1, 0.1, 1};
  edit->setTitleTextAttributes({.foregroundColor = red}, UIControlStateHighlighted);
  const UIImage pressed = RenderImage({12, 12}, 0, [](CGContext& context) { context.fillRect({0, 0, 12, 12}); });
  edit->setBackgroundImage(pressed, UIControlStateHighlighted);
  const auto header = makeHeader("Stops", {}, {edit});
  TKVx_XUBUINavigationHeaderButton& view = button(header->rightBarButtons()[0]);
  EXPECT_EQ(view.backgroundImageForState(UIControlStateHighlighted), pressed);
  EXPECT_EQ(view.backgroundImageForState(UIControlStateNormal),
            uinavigationImageForNavigationBarButtonBackgroundWithState(UIControlStateNormal));
  EXPECT_EQ(view.attributedTitleForState(UIControlStateHighlighted).attributesAt(0).foregroundColor, red);

  edit->setTitle("Save");
  header->rightBarButtonItemAtIndex(0, *edit, UIBarButtonItem::Property::kTitle);
  const NSAttributedString title = view.attributedTitleForState(UIControlStateHighlighted);
  EXPECT_EQ(title.string(), "Save");
  EXPECT_EQ(title.attributesAt(0).foregroundColor, red);
}

TEST_F(HeaderTest, ATitleViewTakesTheLabelsPlaceNoWiderThanTheRoomBetweenTheItems) {
  const auto header = makeHeader("Stops", {ImageItem()}, {TextItem("Done")});
  const auto wide = MakeView(CGRect(0, 0, 500, 100));
  header->viewControllerDidUpdateTitleView(wide);
  header->layoutIfNeeded();
  EXPECT_TRUE(header->titleLabel()->isHidden());
  EXPECT_EQ(wide->superview(), header->containerView().get());
  const CGFloat room = header->rightContentEdge() - header->leftContentEdge();
  EXPECT_EQ(wide->frame().size, CGSize(room - 20, 60));  // Clear of the items and no taller than the bar.
  // Centred in the bar, as the left items allow: the wider right item pushes it no further left.
  EXPECT_EQ(wide->frame().origin.x, std::max(header->leftContentEdge() + 10, std::round((390 - room + 20) / 2)));

  const auto small = MakeView(CGRect(0, 0, 40, 20));
  header->viewControllerDidUpdateTitleView(small);
  header->layoutIfNeeded();
  EXPECT_EQ(wide->superview(), nullptr);
  EXPECT_EQ(small->frame(), CGRect(175, 20, 40, 20));  // Centred in the bar.

  header->viewControllerDidUpdateTitleView(nullptr);
  EXPECT_EQ(small->superview(), nullptr);
  EXPECT_EQ(header->titleView(), nullptr);
  EXPECT_FALSE(header->titleLabel()->isHidden());
}

TEST_F(HeaderTest, ItemChangesReachTheirButtonsAndTheShadowSitsUnderTheFullBarOnly) {
  const auto done = TextItem("Done");
  const auto header = makeHeader("Stops", {ImageItem()}, {done});
  TKVx_XUBUINavigationHeaderButton& view = button(header->rightBarButtons()[0]);
  done->setEnabled(false);
  header->rightBarButtonItemAtIndex(0, *done, UIBarButtonItem::Property::kEnabled);
  EXPECT_FALSE(view.isEnabled());
  const UIImage dot = RenderImage({10, 10}, 0, [](CGContext& context) { context.fillRect({0, 0, 10, 10}); });
  done->setImage(dot);
  header->leftBarButtonItemAtIndex(0, *done, UIBarButtonItem::Property::kImage);  // The left side's own button.
  EXPECT_EQ(button(header->leftBarButtons()[0]).imageForState(UIControlStateNormal), dot);
  EXPECT_EQ(view.imageForState(UIControlStateNormal), UIImage());
  done->setImage(UIImage());
  header->leftBarButtonItemAtIndex(0, *done, UIBarButtonItem::Property::kImage);
  EXPECT_EQ(button(header->leftBarButtons()[0]).imageForState(UIControlStateNormal), dot) << "no image is no change";

  const UIImageView& shadow = *header->bottomShadowView();
  EXPECT_TRUE(header->isBottomShadowHidden());  // Hidden from the start.
  EXPECT_TRUE(shadow.isHidden());
  header->setBottomShadowHidden(false, false);
  header->setBottomShadowOffset(-2);
  EXPECT_FALSE(shadow.isHidden());
  EXPECT_EQ(shadow.alpha(), 1);
  EXPECT_EQ(shadow.frame().origin.y, 78);
  EXPECT_EQ(shadow.frame().size.width, 390);
  header->setShowsHorizontalMargins(true, false);
  EXPECT_TRUE(shadow.isHidden());
  header->setShowsHorizontalMargins(false, false);
  EXPECT_FALSE(shadow.isHidden());
  EXPECT_EQ(shadow.alpha(), 1);
  header->setBottomShadowHidden(true, true);
  dispatch::RunFor(0.25);
  EXPECT_TRUE(shadow.isHidden());
}

TEST_F(HeaderTest, UpdatingFromANavigationItemStartsAfresh) {
  const auto header = makeHeader("Stops", {ImageItem()}, {TextItem("Done")});
  const auto oldLeft = header->leftBarButtons()[0];
  UINavigationItem other;
  other.setRightBarButtonItems({TextItem("Edit")});
  header->updateWithTitle("", other);
  EXPECT_EQ(oldLeft->superview(), nullptr);
  EXPECT_THAT(header->leftBarButtons(), IsEmpty());
  EXPECT_EQ(header->containerView()->subviews().size(), 2u);  // The label and the new item.
  EXPECT_EQ(header->titleLabel()->text(), "");
}

TEST_F(HeaderTest, ReplacedItemsFadeAndTheOldViewsGo) {
  const auto header = makeHeader("Stops", {}, {TextItem("Edit")});
  const auto old = header->rightBarButtons()[0];
  header->setRightBarButtonItems({TextItem("Done"), ImageItem()}, true);
  ASSERT_EQ(header->rightBarButtons().size(), 2u);
  dispatch::RunFor(0.1);
  EXPECT_GT(old->layer().presentation().opacity, 0.1);
  EXPECT_LT(old->layer().presentation().opacity, 0.9);
  dispatch::RunFor(0.2);
  EXPECT_EQ(old->superview(), nullptr);
  EXPECT_EQ(header->rightBarButtons()[0]->alpha(), 1);
  header->setRightBarButtonItems({}, false);
  EXPECT_THAT(header->rightBarButtons(), IsEmpty());
}

TEST_F(HeaderTest, ATitleSlidesOnlyWhenItChanges) {
  const auto from = makeHeader("Stops");
  const auto same = makeHeader("Stops");
  from->willTransitionToHeaderView(*same, true, 0.4);
  EXPECT_FALSE(from->isPerformingTitleTransition());
  EXPECT_TRUE(from->titleLabel()->isHidden());
  EXPECT_EQ(same->titleLabel()->alpha(), 1);
  from->animateTransitionToHeaderView(*same, true);
  from->didTransitionToHeaderView(*same, true);
  EXPECT_FALSE(from->titleLabel()->isHidden());

  const auto other = makeHeader("Route options", {ImageItem()});
  const CGRect home = other->titleLabel()->frame();
  const CGRect fromHome = from->titleLabel()->frame();
  from->willTransitionToHeaderView(*other, true, 0.4);
  EXPECT_TRUE(from->isPerformingTitleTransition());
  EXPECT_EQ(other->titleLabel()->alpha(), 0);
  EXPECT_EQ(other->titleLabel()->frame(), home.offsetBy(40, 0));
  EXPECT_EQ(other->leftBarButtons()[0]->alpha(), 0);
  EXPECT_TRUE(other->backgroundView()->isHidden());
  from->animateTransitionToHeaderView(*other, true);
  EXPECT_EQ(other->titleLabel()->frame(), home);
  EXPECT_EQ(other->leftBarButtons()[0]->alpha(), 1);
  EXPECT_EQ(from->titleLabel()->frame(), fromHome.offsetBy(-40, 0));
  EXPECT_EQ(from->titleLabel()->alpha(), 0);
  from->didTransitionToHeaderView(*other, true);
  EXPECT_EQ(from->titleLabel()->frame(), fromHome);
  EXPECT_EQ(from->titleLabel()->alpha(), 1);
  EXPECT_FALSE(from->backgroundView()->isHidden());
  EXPECT_FALSE(from->isPerformingTitleTransition());
}

TEST_F(HeaderTest, AfterATransitionThatKeepsTheTitleATitleViewStillHidesTheLabel) {
  const auto header = makeHeader("Stops");
  const auto titleView = MakeView(CGRect(0, 0, 40, 20));
  header->viewControllerDidUpdateTitleView(titleView);
  header->willTransitionToHeaderView(*header, true, 0.4);  // Only the header's hidden flag changes.
  EXPECT_TRUE(titleView->isHidden());
  header->animateTransitionToHeaderView(*header, true);
  header->didTransitionToHeaderView(*header, true);
  EXPECT_FALSE(titleView->isHidden());
  EXPECT_TRUE(header->titleLabel()->isHidden()) << "the label would show under the title view";
}

/// A header of the host's own, which a transition between two of them has to hold.
class BrandedHeader : public Header {
 public:
  using Header::Header;

 protected:
  std::shared_ptr<Header> makeHeaderOfThisClass(const CGRect& frame) const override {
    return MakeView<BrandedHeader>(frame);
  }
};

TEST_F(HeaderTest, ATransitionIsHeldInAHeaderOfTheLeavingOnesClass) {
  const auto next = makeHeader("Stops");
  next->setStatusBarOffset(44);
  const auto plain = MakeView<Header>()->containerViewForTransitionToHeaderView(*next);
  const auto branded = MakeView<BrandedHeader>()->containerViewForTransitionToHeaderView(*next);
  ASSERT_NE(dynamic_cast<BrandedHeader*>(branded.get()), nullptr);
  EXPECT_EQ(dynamic_cast<BrandedHeader*>(plain.get()), nullptr);
  EXPECT_EQ(branded->frame(), next->frame());
  EXPECT_EQ(dynamic_cast<Header&>(*branded).statusBarOffset(), 44);
  EXPECT_EQ(MakeView<BrandedHeader>()->containerViewForTransitionToHeaderView(*MakeView()), nullptr);
}

TEST_F(HeaderTest, TheFloatingLookSitsInsideMarginsOverTheContent) {
  const auto header = makeHeader("Stops");
  bool done = false;
  header->setShowsHorizontalMargins(true, false, {}, [&](bool) { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(header->frame().size.height, 70);
  EXPECT_EQ(header->containerView()->frame(), CGRect(10, 30, 370, 40));
  EXPECT_EQ(header->floatingHeaderView()->frame(), CGRect(5, 25, 380, 50));
  EXPECT_TRUE(header->backgroundView()->isHidden());
  EXPECT_FALSE(header->floatingHeaderView()->isHidden());
  header->setShowsHorizontalMargins(true, false, {}, [&](bool) { ADD_FAILURE() << "Unchanged"; });
}

// The brightness of a pixel, 0 to 255.
int Brightness(uint32_t argb) { return std::max({(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF}); }

TEST_F(HeaderTest, ByNightTheBarIsDarkUnderLightTitlesAndItems) {
  const auto header = makeHeader("Stops", {BackItem()}, {TextItem("Done")});
  const CGPoint bar = {120, 70};  // Clear of the title and the items.
  const CGPoint arrow = screen.centerOf(*header->leftBarButtons()[0]);
  savePicture("header_day.png");
  EXPECT_GE(Brightness(screen.pixel(bar)), 0xF0);
  EXPECT_LT(Brightness(screen.pixel(arrow)), 0xC0);

  screen.setDark(true);
  savePicture("header_night.png");
  EXPECT_LT(Brightness(screen.pixel(bar)), 0x40);
  EXPECT_GT(Brightness(screen.pixel(arrow)), 0x80);
  const UITraitCollection night = header->traitCollection();
  EXPECT_GT(Brightness(header->titleLabel()->textColor().components(night).argb()), 0xC0);
  EXPECT_GT(Brightness(button(header->rightBarButtons()[0]).currentTitleColor().components(night).argb()), 0x80);

  header->setShowsHorizontalMargins(true, false);
  EXPECT_LT(Brightness(screen.pixel({120, 50})), 0x40);  // The floating card.
  screen.setDark(false);
  EXPECT_GE(Brightness(screen.pixel({120, 50})), 0xF0);
}

TEST_F(HeaderTest, RightToLeftTheItemsLeadFromTheRightEdge) {
  screen.setRightToLeft(true);
  const auto header = makeHeader("Stops", {BackItem(), ImageItem()}, {TextItem("Done")});
  savePicture("header_rtl.png");
  const UIView& back = *header->leftBarButtons()[0];
  EXPECT_EQ(back.frame().maxX(), 390);
  EXPECT_EQ(header->leftBarButtons()[1]->frame().maxX(), back.frame().minX());
  EXPECT_EQ(header->rightBarButtons()[0]->frame().minX(), 0);
  // The arrow points to the right, and the inner item keeps its narrow inset towards the screen's edge.
  const CGRect arrow = screen.frameOf(back);
  EXPECT_LT(Brightness(screen.pixel({arrow.midX() + 4, arrow.midY() - 4})), 0xC0);
  EXPECT_GE(Brightness(screen.pixel({arrow.midX() - 4, arrow.midY() - 4})), 0xF0);
  EXPECT_EQ(button(header->leftBarButtons()[1]).contentEdgeInsets(), UIEdgeInsets(18, 15, 18, 10));
  EXPECT_NEAR(header->titleLabel()->frame().center().x, 195, 1);

  header->setTitleTextAlignment(NSTextAlignment::kLeft);
  header->setLeftBarButtonItems({}, false);
  header->layoutIfNeeded();
  EXPECT_EQ(header->titleLabel()->frame().maxX(), 390 - 18);
  EXPECT_EQ(header->titleTextAlignment(), NSTextAlignment::kLeft);  // A second layout must mirror from the same place.
  header->setNeedsLayout();
  header->layoutIfNeeded();
  EXPECT_EQ(header->titleLabel()->frame().maxX(), 390 - 18);

  screen.setRightToLeft(false);
  header->layoutIfNeeded();
  EXPECT_EQ(header->titleLabel()->frame().origin.x, 18);
}

TEST_F(HeaderTest, RightToLeftAHostsOwnContainerKeepsItsViewsWhereTheHostPutThem) {
  screen.setRightToLeft(true);
  const auto header = makeHeader("Stops");
  const auto own = MakeView(header->containerView()->frame());
  const auto mark = MakeView(CGRect(5, 0, 50, 40));
  own->addSubview(mark);
  header->setContainerView(own);
  header->setRightBarButtonItems({TextItem("Done")}, false);
  header->layoutIfNeeded();
  EXPECT_EQ(mark->frame(), CGRect(5, 0, 50, 40));
  EXPECT_EQ(header->rightBarButtons()[0]->frame().minX(), 0);  // The header's own item view is still mirrored.
}

}  // namespace

#include <gmock/gmock.h>

#include "platform/views/controls/button.h"
#include "platform/views/input/link_actions.h"
#include "platform/views/scrolling/paging_scroll_view.h"
#include "platform/views/scrolling/text_view.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using testing::ElementsAre;

class ScrollViewTest : public ViewTest {
 protected:
  ScrollViewTest() { list->setContentSize({390, 2000}); }

  std::shared_ptr<UIScrollView> list = screen.show(MakeView<UIScrollView>(CGRect(0, 0, 390, 500)));
};

TEST_F(ScrollViewTest, FollowsADragCoastsAfterAFlingAndSpringsBack) {
  auto button = MakeView<UIButton>(CGRect(0, 0, 390, 2000));
  list->addSubview(button);
  std::vector<std::string> events;
  list->observe(button->tapped, [&] { events.push_back("tap"); });
  list->observe(list->didEndDragging, [&](bool coasts) { events.push_back(coasts ? "fling" : "stop"); });
  list->observe(list->didEndDecelerating, [&] { events.push_back("rest"); });

  screen.drag({100, 100}, {100, 200});
  EXPECT_EQ(list->contentOffset().y, -50);
  RunFor(0.3);
  EXPECT_EQ(list->contentOffset().y, 0);
  screen.drag({100, 300}, {100, 250});
  EXPECT_EQ(list->contentOffset().y, 50);
  screen.pan({100, 300}, {100, 100}, 0.2);
  RunFor(2);
  EXPECT_NEAR(list->contentOffset().y, 650, 1);
  EXPECT_THAT(events, ElementsAre("fling", "rest", "stop", "fling", "rest"));
}

TEST_F(ScrollViewTest, NestedScrollViewsShareDragsByDirection) {
  auto row = MakeView<UIScrollView>(CGRect(0, 0, 390, 400));
  row->setContentSize({1000, 400});
  list->addSubview(row);
  screen.drag({300, 300}, {200, 290});
  screen.drag({300, 300}, {290, 250});
  EXPECT_EQ(row->contentOffset(), (CGPoint{100, 0}));
  EXPECT_EQ(list->contentOffset(), (CGPoint{0, 50}));
}

TEST_F(ScrollViewTest, DelayedContentTouchesWaitToSeeWhetherTheyScroll) {
  auto button = MakeView<UIButton>(CGRect(0, 0, 390, 2000));
  list->addSubview(button);
  int taps = 0;
  list->observe(button->tapped, [&] { ++taps; });
  const auto touchDown = [&] {
    screen.touch(UITouchPhase::kBegan, {100, 300});
    return button->isHighlighted();
  };

  ASSERT_FALSE(list->delaysContentTouches());
  EXPECT_TRUE(touchDown()) << "content hears of a touch at once";
  screen.touch(UITouchPhase::kEnded, {100, 300});
  EXPECT_EQ(taps, 1);

  list->setDelaysContentTouches(true);
  EXPECT_FALSE(touchDown()) << "held while it may start a scroll";
  dispatch::RunFor(0.1);
  EXPECT_FALSE(button->isHighlighted());
  dispatch::RunFor(0.1);
  EXPECT_TRUE(button->isHighlighted()) << "a touch that rests reaches the content";
  screen.touch(UITouchPhase::kEnded, {100, 300});
  EXPECT_EQ(taps, 2);

  EXPECT_FALSE(touchDown());
  screen.touch(UITouchPhase::kEnded, {100, 300});
  EXPECT_EQ(taps, 3) << "a quick tap is passed on as it lifts";

  EXPECT_FALSE(touchDown());
  for (CGFloat y : {290, 270, 250}) {
    dispatch::RunFor(0.03);
    screen.touch(UITouchPhase::kMoved, {100, y});
    EXPECT_FALSE(button->isHighlighted());
  }
  dispatch::RunFor(0.3);
  screen.touch(UITouchPhase::kEnded, {100, 250});
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(list->contentOffset().y, 50) << "the drag scrolled";
  EXPECT_EQ(taps, 3);

  list->setContentSize({390, 500});
  EXPECT_FALSE(touchDown());
  screen.touch(UITouchPhase::kMoved, {100, 250});
  EXPECT_TRUE(button->isHighlighted()) << "a drag that cannot scroll is the content's at once";
  screen.touch(UITouchPhase::kEnded, {100, 250});
}

TEST_F(ScrollViewTest, StaysWithinItsContentAndInsets) {
  list->setContentInset({.top = 20});
  UIScreen::main().setGeometry({.safeAreaInsets = {.top = 40}});
  EXPECT_EQ(list->contentOffset().y, -60);
  list->scrollRectToVisible({0, 1000, 10, 50}, true);
  RunFor(0.3);
  EXPECT_EQ(list->contentOffset().y, 550);
  list->setContentSize({390, 600});
  EXPECT_EQ(list->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, TurningTheFlashingIndicatorsAxisOffHidesItAtOnceAndTheOtherAxisLeavesIt) {
  // The list scrolls down; a second one scrolls sideways.
  const auto across = screen.show(MakeView<UIScrollView>(CGRect(0, 600, 390, 200)));
  across->setContentSize({2000, 200});
  struct Case {
    UIScrollView& view;
    CGPoint onIndicator;
    void (UIScrollView::*ownAxis)(bool);
    void (UIScrollView::*otherAxis)(bool);
  };
  for (const Case& c : {Case{*list,
                             {390 - 4.5, 12},
                             &UIScrollView::setShowsVerticalScrollIndicator,
                             &UIScrollView::setShowsHorizontalScrollIndicator},
                        Case{*across,
                             {12, 800 - 4.5},
                             &UIScrollView::setShowsHorizontalScrollIndicator,
                             &UIScrollView::setShowsVerticalScrollIndicator}}) {
    const auto shows = [&] { return screen.pixel(c.onIndicator) != 0xFFFFFFFFu; };
    EXPECT_FALSE(shows());
    c.view.flashScrollIndicators();
    EXPECT_TRUE(shows());
    (c.view.*c.otherAxis)(false);
    EXPECT_TRUE(shows());
    (c.view.*c.ownAxis)(false);
    EXPECT_FALSE(shows());
    (c.view.*c.ownAxis)(true);
    EXPECT_TRUE(shows());
  }
}

struct Page : PagingScrollViewPage {
  std::string reuseIdentifier() const override { return "page"; }
};

struct Pages : PagingScrollViewDataSource {
  int numberOfPages(PagingScrollView&) override { return count; }
  PagingScrollView::Page pageViewForIndex(PagingScrollView& view, int) override {
    if (auto page = view.dequeueReusablePage("page")) return page;
    ++made;
    return MakeView<Page>();
  }

  int count = 10;
  int made = 0;
};

class PagingTest : public ViewTest {
 protected:
  PagingTest() {
    pager->setDataSource(pages);
    pager->reloadData();
  }

  std::shared_ptr<Pages> pages = std::make_shared<Pages>();
  std::shared_ptr<PagingScrollView> pager = screen.show(MakeView<PagingScrollView>(), {0, 0, 300, 100});
};

TEST_F(PagingTest, TurnsOnePageAFlingAndReusesItsViews) {
  int changes = 0;
  pager->observe(pager->didChangePages, [&] { ++changes; });
  screen.drag({250, 50}, {150, 50});
  RunFor(1);
  EXPECT_EQ(pager->centerPageIndex(), 0);
  for (int i = 0; i < 12; ++i) {
    screen.pan({250, 50}, {150, 50}, 0.05);
    RunFor(1);
    EXPECT_EQ(pager->centerPageIndex(), std::min(i + 1, 9));
  }
  EXPECT_EQ(changes, 9);
  EXPECT_EQ(pages->made, 3);
  EXPECT_FALSE(pager->hasNext());
}

TEST_F(PagingTest, KeepsItsPageThroughResizingMirroringAndReloading) {
  pager->moveToPageAtIndex(6, true);
  EXPECT_EQ(pager->centerPageView()->pageIndex(), 6);
  RunFor(0.1);
  pager->reloadData();
  RunFor(0.3);
  EXPECT_EQ(screen.frameOf(*pager->centerPageView()), CGRect(0, 0, 300, 100));

  pager->setFrame({0, 0, 200, 80});
  screen.setRightToLeft(true);
  EXPECT_EQ(pager->centerPageIndex(), 6);
  EXPECT_EQ(screen.frameOf(*pager->visiblePages().back()), CGRect(-200, 0, 200, 80));

  pages->count = 3;
  pager->reloadData();
  EXPECT_EQ(pager->centerPageIndex(), 2);
  EXPECT_EQ(screen.frameOf(*pager->centerPageView()), CGRect(0, 0, 200, 80));
  pages->count = 0;
  pager->reloadData();
  EXPECT_EQ(pager->centerPageView(), nullptr);
}

class TextViewTest : public ViewTest {
 protected:
  TextViewTest() {
    NSAttributedString text("Before you drive, please read the ");
    text.append("terms", {.link = "app://terms"});
    view->setAttributedText(text);
    screen.show(view, {20, 100, 160, 200});
    view->observe(view->didSelectLink, [this](const auto& link) { opened.push_back(link.url); });
  }

  CGPoint linkPoint() const {
    return view->convertPointToView(view->boundingRectForRange(view->links().at(0).range).center(), nullptr);
  }
  /// Records each question and answers it with `allowed`.
  void askWith(std::function<bool(UITextItemInteraction)> allowed) {
    view->shouldInteractWithLink = [this, allowed](const UITextView::Link& link, UITextItemInteraction interaction) {
      EXPECT_EQ(link.url, "app://terms");
      asked.push_back(interaction);
      return allowed(interaction);
    };
  }

  std::shared_ptr<UITextView> view = MakeView<UITextView>();
  std::vector<std::string> opened;
  std::vector<UITextItemInteraction> asked;
  UILinkActionSheet& sheet = UILinkActionSheet::shared();
};

TEST_F(TextViewTest, WrapsAndAsksBeforeOpeningATappedLink) {
  EXPECT_NEAR(view->contentSize().height, 16 + 2 * view->font().lineHeight(), 1);
  screen.tap({30, 110});
  screen.tap(linkPoint());
  EXPECT_THAT(opened, ElementsAre("app://terms"));

  askWith([](UITextItemInteraction) { return false; });
  screen.tap(linkPoint());
  EXPECT_THAT(asked, ElementsAre(UITextItemInteraction::kInvokeDefaultAction));
  EXPECT_THAT(opened, ElementsAre("app://terms"));
  EXPECT_FALSE(sheet.isVisible());

  // A question may let one tap through and take itself away while it answers.
  view->shouldInteractWithLink = [this, allowed = std::string("app://terms")](const UITextView::Link& link,
                                                                              UITextItemInteraction) {
    view->shouldInteractWithLink = nullptr;
    return link.url == allowed;
  };
  screen.tap(linkPoint());
  EXPECT_FALSE(view->shouldInteractWithLink);
  EXPECT_THAT(opened, ElementsAre("app://terms", "app://terms"));
}

TEST_F(TextViewTest, AHeldLinkOffersToOpenOrCopyItOnceAllowed) {
  askWith([](UITextItemInteraction) { return true; });
  screen.press({30, 110}, 0.6);
  EXPECT_FALSE(sheet.isVisible());
  screen.press(linkPoint(), 0.6);
  EXPECT_THAT(asked, ElementsAre(UITextItemInteraction::kPresentActions));
  EXPECT_THAT(opened, testing::IsEmpty());
  ASSERT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.url(), "app://terms");
  EXPECT_TRUE(sheet.targetRect().contains(linkPoint()));
  std::vector<std::string> titles;
  for (const UIMenuItem& action : sheet.actions()) titles.push_back(action.title);
  EXPECT_THAT(titles, ElementsAre("Open", "Copy"));

  sheet.chooseAction(1);
  EXPECT_EQ(UIMenuController::shared().pasteboardString, "app://terms");
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_THAT(opened, testing::IsEmpty());

  // Opening from the sheet goes the way of a tap, question and all.
  screen.press(linkPoint(), 0.6);
  sheet.chooseAction(0);
  EXPECT_THAT(asked, ElementsAre(UITextItemInteraction::kPresentActions, UITextItemInteraction::kPresentActions,
                                 UITextItemInteraction::kInvokeDefaultAction));
  EXPECT_THAT(opened, ElementsAre("app://terms"));
}

TEST_F(TextViewTest, ALinkSheetGoesWithTheViewThatShowsIt) {
  screen.press(linkPoint(), 0.6);
  ASSERT_TRUE(sheet.isVisible());
  view->removeFromSuperview();
  EXPECT_FALSE(sheet.isVisible());

  // Another view's sheet stays when this one leaves.
  screen.show(view);
  screen.press(linkPoint(), 0.6);
  const auto other = MakeView<UITextView>();
  other->setAttributedText(NSAttributedString("map", {.link = "app://map"}));
  screen.show(other, {20, 400, 160, 100});
  screen.press(other->convertPointToView(other->boundingRectForRange(other->links().at(0).range).center(), nullptr),
               0.6);
  view->removeFromSuperview();
  EXPECT_EQ(sheet.url(), "app://map");

  // Nor does a sheet outlive a window that goes with its views.
  other->removeFromSuperview();
  auto window = MakeView<UIWindow>(CGRect{0, 0, 390, 844});
  window->setHidden(false);
  window->addSubview(view);
  window->layoutIfNeeded();
  const CGPoint link = linkPoint();
  window->sendTouch(UITouchPhase::kBegan, link);
  RunFor(0.6);
  window->sendTouch(UITouchPhase::kEnded, link);
  ASSERT_TRUE(sheet.isVisible());
  view.reset();
  window.reset();
  EXPECT_FALSE(sheet.isVisible());
}

TEST_F(TextViewTest, AHeldLinkWhoseActionsAreRefusedOffersAndOpensNothingButMayBeDragged) {
  askWith([](UITextItemInteraction interaction) { return interaction != UITextItemInteraction::kPresentActions; });
  screen.press(linkPoint(), 0.6);
  EXPECT_THAT(asked, ElementsAre(UITextItemInteraction::kPresentActions));
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_THAT(opened, testing::IsEmpty());

  // Then a drag may take the held link with the rest of the text.
  view->textDragInteraction().setEnabled(true);
  screen.touch(UITouchPhase::kBegan, linkPoint());
  RunFor(0.6);
  EXPECT_TRUE(view->textDragInteraction().isDragging());
  screen.touch(UITouchPhase::kEnded, linkPoint());
}

TEST_F(TextViewTest, DetectedAddressesLeaveOutPunctuation) {
  auto label = MakeView<LinkLabel>();
  label->setAutoDetectLinks(true);
  label->setText("See www.example.org, or (http://example.org/a?b=1).");
  EXPECT_THAT(label->links(), ElementsAre(LinkLabel::Link{"https://www.example.org", {4, 15}},
                                          LinkLabel::Link{"http://example.org/a?b=1", {25, 24}}));
}

}  // namespace

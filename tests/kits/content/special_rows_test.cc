#include "kits/content/accessories/progress_bar.h"
#include "kits/content/composite/stacked.h"
#include "kits/content/composite/swipable_text.h"
#include "kits/content/rows/link_text.h"
#include "kits/content/rows/spacer.h"
#include "kits/content/slider/range_slider_view.h"
#include "kits/tokens/design_system.h"
#include "list_test.h"
#include "map_framework/appearance/palettes.h"
#include "map_framework/appearance/text.h"
#include "map_framework/components/support/view_helpers.h"
#include "map_framework/services/error_reporter.h"
#include "platform/views/input/link_actions.h"

namespace {

using testing::ElementsAre;
using SpecialRowTest = ListTest;

TEST_F(SpecialRowTest, LinksAreReportedAndCanBePointedAt) {
  std::vector<std::string> urls;
  const auto row = std::make_shared<TKVx_DRUXAttributedLinkTextViewContentViewObject>();
  row->attributedContent.append("Read the ");
  row->attributedContent.append("terms", {.link = "https://example.com/terms"});
  row->image = Square(30);
  row->paddingProvider = [](auto&, auto&) { return UIEdgeInsets::all(16); };
  row->linkPromoTargetViewEnabled = true;
  row->didTapURL = [&](auto&, const std::string& url) { urls.push_back(url); };
  const auto shown = showAlone<TKVx_DRUXAttributedLinkTextViewContentView>(row, {320, 100});
  EXPECT_EQ(FindViews<UIImageView>(*shown).at(0)->frame(), CGRect(16, 41, 18, 18));
  EXPECT_EQ(FindViews<UITextView>(*shown).at(0)->frame(), CGRect(42, 0, 262, 100));
  ASSERT_TRUE(shown->linkPromoTargetView());
  EXPECT_FALSE(shown->linkPromoTargetView()->isAccessibilityElement()) << "a screen reader passes over it";
  screen.tap(*shown->linkPromoTargetView());
  EXPECT_THAT(urls, ElementsAre("https://example.com/terms"));
  screen.press(screen.centerOf(*shown->linkPromoTargetView()), 0.6);
  EXPECT_FALSE(UILinkActionSheet::shared().isVisible());
  EXPECT_THAT(urls, ElementsAre("https://example.com/terms"));

  EXPECT_FALSE(shown->accessibilityActivate());
  row->attributedContent.erase({0, 9});
  EXPECT_TRUE(shown->accessibilityActivate());
}

TEST_F(SpecialRowTest, LinkTextIsGreyUnlessItColoursItsOwnWordsAndOnlyAWholeLinkIsActivated) {
  struct Case {
    TextAttributes plain;
    std::string link;
    bool greyed;
    bool activates;
  };
  const UIColor grey = TKVx_DRUXDynamicPalette::sharedInstance().grey900();
  for (const auto& [plain, link, greyed, activates] :
       {Case{{}, "https://example.com/terms", true, false},
        Case{{.foregroundColor = UIColor::redColor()}, "https://example.com", false, false},
        Case{{.link = "https://example.com/terms"}, "https://example.com/terms", true, true},
        Case{{.link = "not a url"}, "not a url", true, false}}) {
    std::vector<std::string> urls;
    const auto row = std::make_shared<TKVx_DRUXAttributedLinkTextViewContentViewObject>();
    row->attributedContent.append("Read the ", plain);
    row->attributedContent.append("terms", {.foregroundColor = UIColor::blueColor(), .link = link});
    row->didTapURL = [&](auto&, const std::string& url) { urls.push_back(url); };
    const auto shown = showAlone<TKVx_DRUXAttributedLinkTextViewContentView>(row, {320, 100});
    EXPECT_EQ(FindViews<UITextView>(*shown).at(0)->textColor() == grey, greyed) << link;
    EXPECT_EQ(shown->accessibilityActivate(), activates) << link;
    EXPECT_EQ(urls.size(), activates ? 1u : 0u) << link;
  }
}

TEST_F(SpecialRowTest, ThePointOverTheFirstLinkIsGoneWithoutALinkOrWhenTurnedOff) {
  const auto row = std::make_shared<TKVx_DRUXAttributedLinkTextViewContentViewObject>();
  row->attributedContent.append("No links here");
  row->linkPromoTargetViewEnabled = true;
  const auto shown = showAlone<TKVx_DRUXAttributedLinkTextViewContentView>(row, {320, 100});
  EXPECT_EQ(shown->linkPromoTargetView(), nullptr);
  const auto textView = FindViews<UITextView>(*shown).at(0);
  const size_t withTarget = textView->subviews().size();
  row->linkPromoTargetViewEnabled = false;
  shown->updateViewWithObject(row);
  EXPECT_EQ(textView->subviews().size(), withTarget - 1);
}

TEST_F(SpecialRowTest, AHeldLinkInAListThatOffersMenusShowsTheItemsMenu) {
  struct Client : UICollectionViewDelegate {
    std::optional<bool> shouldShowMenuForItemAtIndexPath(UICollectionView&, NSIndexPath) override { return true; }
    std::optional<bool> canPerformAction(UICollectionView&, UIEditAction action, NSIndexPath) override {
      return action == UIEditAction::kCopy;
    }
  };
  std::vector<std::string> urls;
  const auto row = std::make_shared<TKVx_DRUXAttributedLinkTextViewContentViewObject>();
  row->attributedContent.append("terms", {.link = "https://example.com/terms"});
  row->linkPromoTargetViewEnabled = true;
  row->didTapURL = [&](auto&, const std::string& url) { urls.push_back(url); };
  const auto client = std::make_shared<Client>();
  list->setCollectionViewDelegate(client);
  show({row});
  const auto shown = FindViews<TKVx_DRUXAttributedLinkTextViewContentView>(view()).at(0);
  ASSERT_TRUE(shown->linkPromoTargetView());

  screen.press(screen.centerOf(*shown->linkPromoTargetView()), 0.6);
  EXPECT_TRUE(UIMenuController::shared().isMenuVisible());
  EXPECT_FALSE(UILinkActionSheet::shared().isVisible());
  EXPECT_THAT(urls, testing::IsEmpty());
}

TEST_F(SpecialRowTest, TheTextCanBeDraggedOntoADropTargetOnlyWhileDragIsEnabled) {
  struct Tray : UIView, UIDropTarget {
    bool performDrop(const std::vector<UIDragItem>& items, CGPoint point) override {
      for (const auto& item : items) dropped.push_back(item.text);
      at = point;
      return true;
    }
    std::vector<std::string> dropped;
    CGPoint at;
  };
  const auto row = std::make_shared<TKVx_DRUXAttributedLinkTextViewContentViewObject>();
  row->attributedContent.append("Gate 4, level 2");
  const auto shown = showAlone<TKVx_DRUXAttributedLinkTextViewContentView>(row, {320, 100});
  const auto tray = screen.show(MakeView<Tray>(), {0, 600, 390, 100});
  const auto dragTextToTray = [&] {
    const CGPoint start = screen.centerOf(*FindViews<UITextView>(*shown).at(0));
    screen.touch(UITouchPhase::kBegan, start);
    dispatch::RunFor(0.6);
    screen.touch(UITouchPhase::kMoved, {start.x, 400});
    screen.touch(UITouchPhase::kMoved, {100, 650});
    screen.touch(UITouchPhase::kEnded, {100, 650});
  };
  dragTextToTray();
  EXPECT_THAT(tray->dropped, ElementsAre());

  row->textDragInteractionEnabled = true;
  shown->updateViewWithObject(row);
  dragTextToTray();
  EXPECT_THAT(tray->dropped, ElementsAre("Gate 4, level 2"));
  EXPECT_EQ(tray->at, CGPoint(100, 50));

  row->textDragInteractionEnabled = false;
  shown->updateViewWithObject(row);
  dragTextToTray();
  EXPECT_THAT(tray->dropped, ElementsAre("Gate 4, level 2"));
}

TEST_F(SpecialRowTest, AProgressBarSitsAboveTheTextAndEndsWithTheButtonsImage) {
  const auto row = std::make_shared<TKVx_DRUXProgressBarContentViewObject>("Downloading");
  EXPECT_EQ(HeightOfContentViewObject(*row, 320), HeightOfContentViewObject(*TextRow(), 320) + 14);
  row->accessoryButtonImage = Square(24);
  row->setProgress(1.7f);
  row->progressTintColor = UIColor::redColor();
  show({row});
  const auto shown = FindViews<TKVx_DRUXProgressBarContentView>(view()).at(0);
  EXPECT_EQ(shown->frame().height(), 24 + 14);
  EXPECT_EQ(shown->progressView().frame(), CGRect(0, 0, 320, 6));
  EXPECT_EQ(shown->accessoryView()->frame().maxX(), 330);
  EXPECT_EQ(screen.pixel({310, 3}), 0xFFFF0000);

  row->setProgressBarHeight(-3);
  shown->updateViewWithObject(row);
  EXPECT_TRUE(shown->progressView().isHidden());
}

TEST_F(SpecialRowTest, AProgressBarMovesTheTextByItsRoomAsTheAlignmentAllows) {
  using enum UIControlContentVerticalAlignment;
  const CGFloat room = 6 + TKVx_DRUXStyle::pdGeneralV();
  const CGRect bounds{0, 0, 320, 120};
  for (const auto& [alignment, shift] : {std::pair(kTop, room), {kCenter, room / 2}, {kBottom, 0.0}, {kFill, 0.0}}) {
    const auto row = std::make_shared<TKVx_DRUXProgressBarContentViewObject>("Downloading", "12 of 40 MB");
    row->contentVerticalAlignment = alignment;
    const auto& source = row->layoutSource();
    const auto withBar = source.progressLayoutSpecForObject(*row, bounds);
    row->setProgressBarHeight(0);
    const auto without = source.progressLayoutSpecForObject(*row, bounds);
    EXPECT_EQ(without.progressBarFrame, CGRectZero);
    EXPECT_EQ(withBar.textLayoutSpec.textLabelFrame.minY() - without.textLayoutSpec.textLabelFrame.minY(), shift);
    EXPECT_EQ(withBar.textLayoutSpec.detailTextLabelFrame.minY() - without.textLayoutSpec.detailTextLabelFrame.minY(),
              shift);
    EXPECT_EQ(withBar.progressBarFrame.maxY(), withBar.textLayoutSpec.textLabelFrame.minY() - (room - 6));
    EXPECT_EQ(HeightOfContentViewObject(*row, 320),
              HeightOfContentViewObject(*TextRow("Downloading", "12 of 40 MB"), 320));
  }
}

TEST_F(SpecialRowTest, AProgressBarStartsEmptyInTheThemeAndSharesOneLayout) {
  const auto row = std::make_shared<TKVx_DRUXProgressBarContentViewObject>("Downloading");
  const auto other = std::make_shared<TKVx_DRUXProgressBarContentViewObject>("Updating");
  EXPECT_EQ(row->progress(), 0);
  EXPECT_EQ(row->progressBarHeight(), 6);
  EXPECT_EQ(row->progressTintColor, TKVx_InjectWEFColor()->primaryContainer());
  EXPECT_EQ(row->trackTintColor, TKVx_InjectWEFColor()->primaryContainer().withAlphaComponent(0.24));
  EXPECT_EQ(&row->layoutSource(), &other->layoutSource());
  for (const auto& [given, kept] : {std::pair(1.7f, 1.0f), {-1.0f, 0.0f}, {0.25f, 0.25f}}) {
    row->setProgress(given);
    EXPECT_EQ(row->progress(), kept);
  }

  row->accessoryButtonText = "Cancel";
  row->contentVerticalAlignment = UIControlContentVerticalAlignment::kTop;
  const auto spec = row->layoutSource().progressLayoutSpecForObject(*row, {0, 0, 320, 80});
  const CGRect& button = spec.textLayoutSpec.accessoryViewFrame;
  const CGFloat top = std::min(spec.textLayoutSpec.textLabelFrame.minY(), button.minY());
  EXPECT_EQ(spec.progressBarFrame.minY(), top - 6 - TKVx_DRUXStyle::pdGeneralV()) << "above the higher of the two";
  EXPECT_EQ(button.maxX(), spec.progressBarFrame.maxX());
}

TEST_F(SpecialRowTest, ASpacerIsItsHeightAndPaddingAndIgnoresOtherRows) {
  const auto spacer = std::make_shared<TKVx_DRUXSpacerContentViewObject>();
  EXPECT_EQ(TKVx_DRUXSpacerContentView::heightForObject(*spacer, 320), 50);
  spacer->contentHeight = 12.5;
  spacer->paddingProvider = [](auto&, auto&) { return UIEdgeInsets{.top = 3, .bottom = 4}; };
  EXPECT_EQ(HeightOfContentViewObject(*spacer, 320), 19.5);
  EXPECT_THAT(spacer->description(), testing::EndsWith(" contentHeight: 12.5"));
  EXPECT_EQ(TKVx_DRUXSpacerContentView::heightForObject(*TextRow(), 320), 0);

  const auto shown = showAlone<TKVx_DRUXSpacerContentView>(spacer, {320, 20});
  shown->updateViewWithObject(TextRow());
  EXPECT_EQ(shown->object(), spacer);
}

std::shared_ptr<TKVx_DRUXStackedContentViewObject> ThreeSpacers(bool reusable) {
  using Stack = TKVx_DRUXStackedContentViewObject;
  const auto spacer = std::make_shared<TKVx_DRUXSpacerContentViewObject>();
  spacer->cellDividerPolicy = DRUXCellDividerPolicy::kCustom;
  spacer->cellDividerType = DRUXCellDividerType::kFullWidth;
  const std::vector<ContentViewObjectPtr> children(3, spacer);
  return std::make_shared<Stack>(children, reusable ? Stack::ReuseLayout::create(children) : std::nullopt);
}

TEST_F(SpecialRowTest, AStackDividesItsChildrenAndReportsTaps) {
  struct Taps : DRUXStackedContentViewObjectDelegate {
    std::vector<CGPoint> points;
    void didTapStackedContentView(TKVx_DRUXStackedContentViewObject&, TKVx_XUBContentView&, CGPoint point) override {
      points.push_back(point);
    }
  };
  UIScreen::main().setTraits({.displayScale = 1});
  const auto taps = std::make_shared<Taps>();
  const auto row = ThreeSpacers(false);
  EXPECT_EQ(HeightOfContentViewObject(*row, 301), 152);
  EXPECT_EQ(showAlone<TKVx_DRUXStackedContentView>(row, {301, 152})->dividerViews().back()->frame(),
            CGRect(0, 101, 301, 1));

  row->layoutType = DRUXStackedLayoutType::kHorizontal;
  row->enableHorizontalDivider = true;
  row->delegate = taps;
  const auto shown = showAlone<TKVx_DRUXStackedContentView>(row, {301, 50});
  EXPECT_EQ(shown->stackedContentViews().back()->frame(), CGRect(200, 0, 99, 50));
  EXPECT_EQ(shown->dividerViews().front()->frame(), CGRect(99, 8, 1, 34));
  EXPECT_EQ(shown->dividerViews().back()->frame().minX(), 199);
  screen.tap({110, 20});
  EXPECT_THAT(taps->points, ElementsAre(CGPoint{10, 20}));

  for (const auto& [radius, clips] : {std::pair(-5.0, false), {0.0, false}, {8.0, true}}) {
    row->cornerRadius = radius;
    shown->updateViewWithObject(row);
    const UIView& container = *shown->stackedContentViews().front()->superview();
    EXPECT_EQ(container.layer().cornerRadius(), std::max(0.0, radius));
    EXPECT_EQ(container.clipsToBounds(), clips) << radius;
  }
}

TEST_F(SpecialRowTest, AStackKeepsItsChildrenOnlyBetweenEqualLayouts) {
  const auto shown = showAlone<TKVx_DRUXStackedContentView>(ThreeSpacers(false), {300, 152});
  shown->updateViewWithObject(ThreeSpacers(true));
  EXPECT_EQ(FindViews<TKVx_DRUXSpacerContentView>(*shown).size(), 3u);
  const auto children = shown->stackedContentViews();
  shown->prepareForReuse();
  shown->updateViewWithObject(ThreeSpacers(true));
  EXPECT_EQ(shown->stackedContentViews(), children);
}

TEST_F(SpecialRowTest, AStackNamesItsChildrensClassesAndRebuildsThemWithoutSuchAName) {
  using Stack = TKVx_DRUXStackedContentViewObject;
  const std::vector<ContentViewObjectPtr> children = {TextRow("Quay"),
                                                      std::make_shared<TKVx_DRUXSpacerContentViewObject>()};
  EXPECT_EQ(Stack::ReuseLayout::create(children)->reuseIdentifierSuffix(),
            "TKVx_DRUXTextContentViewObject.TKVx_DRUXSpacerContentViewObject.");
  EXPECT_FALSE(Stack::ReuseLayout::create({}));
  const auto plain = std::make_shared<Stack>(children);
  EXPECT_FALSE(plain->cellReuseLayout());
  EXPECT_EQ(plain->reuseIdentifierSuffix(), "");

  const auto shown = showAlone<TKVx_DRUXStackedContentView>(plain, {320, 120});
  const auto first = shown->stackedContentViews();
  shown->updateViewWithObject(std::make_shared<Stack>(children));
  ASSERT_EQ(shown->stackedContentViews().size(), 2u);
  EXPECT_NE(shown->stackedContentViews().front(), first.front()) << "no reuse layout, no reuse";
  EXPECT_EQ(first.front()->superview(), nullptr);
  EXPECT_EQ(FindViews<TKVx_DRUXSpacerContentView>(*shown).size(), 1u);
  EXPECT_EQ(shown->accessibilityLabel(), "Quay");
}

TEST_F(SpecialRowTest, AStacksContainerCanBeFramedAndShadowedAndTapsOutsideTheChildrenAreNotReported) {
  struct Taps : DRUXStackedContentViewObjectDelegate {
    int count = 0;
    void didTapStackedContentView(TKVx_DRUXStackedContentViewObject&, TKVx_XUBContentView&, CGPoint) override {
      ++count;
    }
  };
  const auto taps = std::make_shared<Taps>();
  const auto row =
      std::make_shared<TKVx_DRUXStackedContentViewObject>(std::vector<ContentViewObjectPtr>{TextRow("Quay")});
  row->paddingProvider = [](auto&, auto&) { return UIEdgeInsets::all(10); };
  row->enableContainerBorder = true;
  row->enableContainerShadow = true;
  row->delegate = taps;
  const auto shown = showAlone<TKVx_DRUXStackedContentView>(row, {320, 100});
  const CALayer& layer = shown->stackedContentViews().front()->superview()->layer();
  EXPECT_EQ(layer.borderWidth(), 1);
  EXPECT_EQ(layer.borderColor(), TKVx_DRUXDefaultCellDividerColor());
  EXPECT_EQ(layer.shadowOpacity(), 0.28);
  EXPECT_EQ(layer.shadowOffset(), (CGSize{0.1, 0.1}));
  EXPECT_EQ(layer.shadowColor(), TKVx_InjectWEFColor()->onConstantDarkVariant().withAlphaComponent(0.5));
  const uint32_t lightBorder = screen.pixel({10, 40});
  screen.setDark(true);
  EXPECT_NE(screen.pixel({10, 40}), lightBorder) << "the border follows the appearance";
  screen.setDark(false);

  screen.tap({5, 5});
  EXPECT_EQ(taps->count, 0);
  screen.tap({100, 40});
  EXPECT_EQ(taps->count, 1);

  row->enableContainerBorder = false;
  row->enableContainerShadow = false;
  shown->updateViewWithObject(row);
  EXPECT_EQ(layer.borderWidth(), 0);
  EXPECT_EQ(layer.borderColor(), UIColor::clearColor());
  EXPECT_EQ(layer.shadowOpacity(), 0);
  EXPECT_EQ(layer.shadowOffset(), CGSizeZero);
}

/// A spacer whose view is 40 points wide by nature.
class NarrowSpacerView : public TKVx_DRUXSpacerContentView {
 public:
  using TKVx_DRUXSpacerContentView::TKVx_DRUXSpacerContentView;
  CGSize intrinsicContentSize() const override { return {40, UIViewNoIntrinsicMetric}; }
};
class NarrowSpacer : public TKVx_DRUXSpacerContentViewObject {
 public:
  const ContentViewClass& contentViewClass() const override { return ContentViewClass::of<NarrowSpacerView>(); }
};

TEST_F(SpecialRowTest, AChildSideBySideKeepsToItsNaturalWidth) {
  for (const bool dividers : {false, true}) {
    const auto row = std::make_shared<TKVx_DRUXStackedContentViewObject>(std::vector<ContentViewObjectPtr>{
        std::make_shared<NarrowSpacer>(), std::make_shared<TKVx_DRUXSpacerContentViewObject>(),
        std::make_shared<TKVx_DRUXSpacerContentViewObject>()});
    row->layoutType = DRUXStackedLayoutType::kHorizontal;
    row->enableHorizontalDivider = dividers;
    const auto shown = showAlone<TKVx_DRUXStackedContentView>(row, {301, 50});
    const CGFloat t = dividers ? TKVx_DRUXDefaultCellDividerThickness() : 0;
    const CGFloat share = std::floor((301 - 2 * t) / 3);
    EXPECT_EQ(shown->stackedContentViews()[0]->frame().width(), 40);
    EXPECT_EQ(shown->stackedContentViews()[1]->frame(), CGRect(40 + t, 0, share, 50)) << dividers;
  }
}

TEST_F(SpecialRowTest, AStackSpeaksForItsChildrenUnlessItHasWordsAndActionsOfItsOwn) {
  const auto child = [](std::string title, std::string action) {
    const auto row = TextRow(std::move(title));
    row->setIsAccessibilityElement(true);
    row->setAccessibilityCustomActions({{std::move(action), [] { return true; }}});
    return row;
  };
  const auto row = std::make_shared<TKVx_DRUXStackedContentViewObject>(
      std::vector<ContentViewObjectPtr>{child("Quay", "Call"), TextRow(""), child("Closed", "Share")});
  const auto shown = showAlone<TKVx_DRUXStackedContentView>(row, {320, 200});
  const auto names = [&] {
    std::vector<std::string> names;
    for (const auto& action : shown->accessibilityCustomActions()) names.push_back(action.name);
    return names;
  };
  EXPECT_THAT(names(), testing::IsEmpty()) << "not an element";
  row->setIsAccessibilityElement(true);
  shown->updateViewWithObject(row);
  EXPECT_THAT(names(), ElementsAre("Call", "Share"));
  EXPECT_EQ(shown->accessibilityLabel(), TKVx_DRUXAccessibilityStringByJoiningNonEmptyStrings({"Quay", "Closed"}));
  EXPECT_EQ(shown->accessibilityElements().size(), 3u);

  row->setAccessibilityCustomActions({{"Directions", [] { return true; }}});
  row->setAccessibilityLabel("Quay ferry");
  shown->updateViewWithObject(row);
  EXPECT_THAT(names(), ElementsAre("Directions"));
  EXPECT_EQ(shown->accessibilityLabel(), "Quay ferry");
}

class SwipeTest : public ViewTest {
 protected:
  SwipeTest() { arm(); }
  void arm() {
    row->setTrailingSwipeView(MakeView());
    row->trailingSwipeSnapPointPx = 80;
    row->layoutIfNeeded();
  }
  CGFloat x() const { return row->containerView()->frame().minX(); }

  std::shared_ptr<TKVx_DRUXSwipableTextContentView> row =
      screen.show(MakeView<TKVx_DRUXSwipableTextContentView>(CGRect(0, 0, 320, 50)));
};

TEST_F(SwipeTest, RestsClosedOpenOrLockedInEitherDirection) {
  row->enableTrailingFullSwipe = true;
  for (const CGFloat sign : {-1, 1}) {
    screen.setRightToLeft(sign > 0);
    for (const auto& [released, rest] : {std::pair(35, 0), {40, 80}, {160, 80}, {161, 320}}) {
      EXPECT_FALSE(row->swipingWithTranslation({sign * 20, 0}));
      EXPECT_FALSE(row->swipingWithTranslation({sign * -30, 0}));
      EXPECT_TRUE(row->swipingWithTranslation({sign * 30, 0}));
      EXPECT_EQ(x(), sign * 5);
      row->setNeedsLayout();
      row->layoutIfNeeded();
      EXPECT_EQ(x(), sign * 5) << "a layout pass leaves the content under the finger";
      row->finishedSwipingWithTranslation({sign * (released + 25), 0});
      dispatch::RunFor(1);
      EXPECT_EQ(x(), sign * rest) << released;
      EXPECT_EQ(row->trailingSwipeView()->isHidden(), rest == 0);
      row->resetSwipe();
    }
  }
  screen.setRightToLeft(false);
  row->setSwipeOffsetIgnoreAnimation(-50);
  EXPECT_EQ(x(), -80);
  EXPECT_TRUE(row->swipingWithTranslation({30, 0})) << "an open row can be dragged back";
}

TEST_F(SwipeTest, AHintOpensAndClosesButEndsWithReuse) {
  row->animateTrailingSwipePromo();
  dispatch::RunFor(1.6);
  EXPECT_EQ(x(), -80);
  dispatch::RunFor(2);
  EXPECT_TRUE(row->trailingSwipeView()->isHidden());

  row->animateTrailingSwipePromo();
  row->animateTrailingSwipePromo();
  row->prepareForReuse();
  arm();
  dispatch::RunFor(1.6);
  EXPECT_EQ(x(), 0);
}

/// Counts the moments a subclass can act at.
class CountingSwipeRow : public TKVx_DRUXSwipableTextContentView {
 public:
  using TKVx_DRUXSwipableTextContentView::TKVx_DRUXSwipableTextContentView;
  int begun = 0, toggled = 0, triggered = 0;

 protected:
  void handleBeginSwiping() override { ++begun; }
  void toggledFullySwiped() override { ++toggled; }
  void triggerTrailingFullySwipedAction() override { ++triggered; }
};

TEST_F(ViewTest, ASwipeRowLocksOpenPastHalfItsWidthOnlyWhenAllowedAndTellsItsSubclass) {
  const auto row = screen.show(MakeView<CountingSwipeRow>(CGRect(0, 0, 320, 50)));
  EXPECT_FALSE(row->swipingWithTranslation({-100, 0})) << "nothing behind it";
  row->animateTrailingSwipePromo();
  dispatch::RunFor(1.6);
  EXPECT_EQ(row->containerView()->frame().minX(), 0);

  row->setTrailingSwipeView(MakeView());
  row->trailingSwipeSnapPointPx = 80;
  row->layoutIfNeeded();
  for (const bool allowed : {false, true}) {
    row->enableTrailingFullSwipe = allowed;
    EXPECT_TRUE(row->swipingWithTranslation({-30, 0}));
    EXPECT_TRUE(row->swipingWithTranslation({-186, 0}));
    dispatch::RunFor(1);
    EXPECT_EQ(row->containerView()->frame().minX(), allowed ? -320 : -161);
    row->finishedSwipingWithTranslation({-186, 0});
    dispatch::RunFor(1);
    EXPECT_EQ(row->containerView()->frame().minX(), allowed ? -320 : -80) << allowed;
    row->resetSwipe();
    dispatch::RunFor(1);
  }
  EXPECT_EQ(row->begun, 2);
  EXPECT_EQ(row->toggled, 1);
  EXPECT_EQ(row->triggered, 1);

  EXPECT_TRUE(row->swipingWithTranslation({-30, 0}));
  EXPECT_TRUE(row->swipingWithTranslation({-200, 0}));
  EXPECT_TRUE(row->swipingWithTranslation({-250, 0}));
  dispatch::RunFor(1);
  EXPECT_EQ(row->containerView()->frame().minX(), -320) << "held while locked";
  EXPECT_TRUE(row->swipingWithTranslation({-100, 0}));
  dispatch::RunFor(1);
  EXPECT_EQ(row->containerView()->frame().minX(), -75) << "back within half, it follows the finger";
  EXPECT_EQ(row->toggled, 3);
}

using Slider = TKVx_DRUXRangeSliderContentViewObject;

TEST_F(SpecialRowTest, SliderThumbsFollowTheFingerButKeepApart) {
  EXPECT_EQ(Slider::create(0, 100, 50, 50), nullptr);
  const auto slider = Slider::create(0, 100, 20, 80);
  show({slider});
  screen.drag({250, 45}, {0, 200});
  EXPECT_EQ(slider->selectedMaximumValue(), 25);
  EXPECT_EQ(view().contentOffset().y, 0);
  screen.tap({2, 45});
  EXPECT_EQ(slider->selectedMinimumValue(), 0);

  screen.setRightToLeft(true);
  screen.tap({2, 45});
  EXPECT_EQ(slider->selectedMaximumValue(), 100);
  slider->labelText = std::string(200, 'x');
  EXPECT_EQ(DRUXRangeSliderGeometry(*slider, 320, false).calloutFrame().width(), 302);
}

TEST_F(SpecialRowTest, ASliderTellsItsDelegateOfRealChangesAndOfEachTouch) {
  struct Log : DRUXRangeSliderDelegate {
    std::vector<std::string> events;
    void didChangeSelectedValues(Slider&, int64_t minimum, int64_t maximum) override {
      events.push_back(std::to_string(minimum) + "-" + std::to_string(maximum));
    }
    void beganTouchesForEndpoint(Slider&, Slider::Endpoint endpoint) override {
      events.push_back("began " + std::to_string(static_cast<int>(endpoint)));
    }
    void endedTouches(Slider&) override { events.emplace_back("ended"); }
  };
  const auto log = std::make_shared<Log>();
  const auto slider = Slider::create(10, 110, 30, 60);
  slider->delegate = log;
  slider->setSelectedMinimumValue(30);   // Unchanged.
  slider->setSelectedMinimumValue(60);   // Not below the maximum.
  slider->setSelectedMinimumValue(9);    // Below the range.
  slider->setSelectedMaximumValue(111);  // Above it.
  slider->setSelectedMinimumValue(40);
  slider->notifyListenerOfRangeChange();
  EXPECT_THAT(log->events, ElementsAre("40-60", "40-60"));

  log->events.clear();
  show({slider});
  screen.tap({2, 45});
  EXPECT_THAT(log->events, ElementsAre("began 1", "10-60", "ended"));
  EXPECT_EQ(dynamic_cast<TKVx_DRUXRangeSliderContentView&>(*cell(0).innerContentView()).touchingEndpoint(),
            Slider::Endpoint::kNone);

  for (const auto& [percent, kept] : {std::pair{0.0, 5.0}, {150.0, 5.0}, {-1.0, 5.0}, {100.0, 100.0}, {0.5, 0.5}}) {
    slider->setSmallestRangePercent(5);
    slider->setSmallestRangePercent(percent);
    EXPECT_EQ(slider->smallestRangePercent(), kept) << percent;
  }
}

TEST_F(SpecialRowTest, ATouchGrabsTheThumbWithinReachOrTheOneOnItsSide) {
  using enum Slider::Endpoint;
  struct Case {
    int64_t minimum, maximum;
    bool rightToLeft;
    CGFloat fromMidpoint;  // Where the touch lands, from the midpoint of the two thumbs.
    Slider::Endpoint grabbed;
  };
  const Case cases[] = {
      {20, 80, false, -150, kMinimum},  // Beyond the minimum thumb, out of its reach.
      {20, 80, false, 0, kMaximum},     // Between the thumbs, out of reach of both.
      {20, 80, false, 150, kMaximum},
      {20, 80, true, 150, kMinimum},  // The minimum thumb is on the right.
      {20, 80, true, -150, kMaximum},
      {48, 52, false, -1, kMinimum},  // Within reach of both: the side of the midpoint decides.
      {48, 52, false, 0, kMaximum},
      {48, 52, true, -1, kMaximum},
  };
  for (const Case& c : cases) {
    const auto slider = Slider::create(0, 100, c.minimum, c.maximum);
    const DRUXRangeSliderGeometry geometry(*slider, 320, c.rightToLeft);
    const CGFloat midpoint = (geometry.thumbCenter(kMinimum).x + geometry.thumbCenter(kMaximum).x) / 2;
    EXPECT_EQ(geometry.manipulatedEndpointForTouchX(midpoint + c.fromMidpoint), c.grabbed)
        << c.minimum << "-" << c.maximum << " " << c.rightToLeft << " " << c.fromMidpoint;
    EXPECT_LT(geometry.thumbCenter(geometry.leftThumbEndpoint()).x,
              geometry.thumbCenter(geometry.rightThumbEndpoint()).x);
  }
}

TEST_F(SpecialRowTest, AScreenReaderStepsSlidersOfAnySize) {
  struct Labels : DRUXRangeSliderAccessibilityDataSource {
    std::string accessibilityLabelForSelectedValues(const Slider&, int64_t, int64_t) const override { return "Price"; }
    std::string thumbAccessibilityLabelForEndpoint(const Slider&, Slider::Endpoint, int64_t value) const override {
      return std::to_string(value);
    }
  };
  const auto labels = std::make_shared<Labels>();
  std::vector<std::string> errors;
  const Observation observation = TKVObserveDiagnostics(TKVDiagnosticKind::kInternalError,
                                                        [&](const std::string& error) { errors.push_back(error); });
  for (const auto& slider : {Slider::create(0, 100, 0, 50), Slider::create(0, 10, 0, 5),
                             Slider::create(INT64_MIN, INT64_MAX, -1, INT64_MAX)}) {
    slider->accessibilityDataSource = labels;
    const auto view = showAlone<TKVx_DRUXRangeSliderContentView>(slider, {320, 60});
    const auto elements = view->accessibilityElements();
    EXPECT_FALSE(elements.at(0)->accessibilityTraits() & UIAccessibilityTraitAdjustable);
    EXPECT_TRUE(elements.at(1)->accessibilityTraits() & UIAccessibilityTraitAdjustable);
    elements.at(slider->selectedMinimumValue() == 0 ? 1 : 2)->accessibilityIncrement();
    // The whole slider is no adjustable element, and a thumb without an endpoint is misuse; neither moves a value.
    const int64_t minimum = slider->selectedMinimumValue(), maximum = slider->selectedMaximumValue();
    elements.at(0)->accessibilityIncrement();
    TKVx_DRUXRangeSliderThumbAccessibilityElement(view, Slider::Endpoint::kNone).accessibilityDecrement();
    EXPECT_EQ(slider->selectedMinimumValue(), minimum);
    EXPECT_EQ(slider->selectedMaximumValue(), maximum);
  }
  EXPECT_THAT(screen.announcements(), ElementsAre("5", "1", std::to_string(INT64_MAX)));
  EXPECT_THAT(errors, ElementsAre("The endpoint argument must be given.", testing::_, testing::_));
}

}  // namespace

#include <cmath>
#include <fstream>

#include "kits/content/rows/loading.h"
#include "kits/content/rows/text_content_view_object.h"
#include "kits/navcontroller/cards/card_cell.h"
#include "kits/navcontroller/cards/table_view_controller.h"
#include "kits/navcontroller/header/navigation_header_view.h"
#include "kits/navcontroller/navigation/navigation_controller.h"
#include "kits/navcontroller/sheets/bottom_sheet_controller.h"
#include "map_framework/components/activity_indicator.h"
#include "map_framework/components/collections/collection_actions.h"
#include "map_framework/components/support/kit_resources.h"
#include "platform/views/controls/image_view.h"
#include "support/views/test_window.h"

namespace {

using dispatch::RunFor;
using State = UIGestureRecognizerState;

ContentViewObjectPtr Row(const std::string& title, const std::string& subtitle = "") {
  return std::make_shared<TKVx_DRUXTextContentViewObject>(DRUXText(title), DRUXText(subtitle));
}

/// Lets every card be swiped, and counts what it is told.
class SwipeableAnimations : public TKVx_XUBTableViewAnimations {
 public:
  using TKVx_XUBTableViewAnimations::TKVx_XUBTableViewAnimations;
  bool tableViewCanSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int /*section*/) override { return true; }
  void tableViewDidCancelSwipeToDismissAtSection(TKVx_XUBTableView& table, int section) override {
    ++cancelled;
    TKVx_XUBTableViewAnimations::tableViewDidCancelSwipeToDismissAtSection(table, section);
  }
  int cancelled = 0;
};

/// Counts the rows that the cell style is asked to dress, and the heights asked for.
class CountingController : public TKVx_XUBTableViewController {
 public:
  void tableViewWillDisplayCell(TKVx_XUBTableView& table, UICollectionViewCell& cell, NSIndexPath path) override {
    ++displayed;
    sections.insert(path.section);
    TKVx_XUBTableViewController::tableViewWillDisplayCell(table, cell, path);
  }
  CGFloat tableViewHeightForRow(TKVx_XUBTableView& table, NSIndexPath path) override {
    ++measured;
    return TKVx_XUBTableViewController::tableViewHeightForRow(table, path);
  }
  int displayed = 0;
  std::set<int> sections;  ///< Of the rows dressed.
  int measured = 0;
};

/// One section of forty stops, enough rows to scroll a phone's screen.
std::shared_ptr<TKVx_XUBTableViewModel> FortyStops() {
  std::vector<ContentViewObjectPtr> rows;
  for (int row = 0; row < 40; ++row) rows.push_back(Row("Stop " + std::to_string(row)));
  return std::make_shared<TKVx_XUBTableViewModel>(
      std::vector<TKVx_XUBTableViewModel::Section>{{"Stops", std::move(rows)}});
}

/// Puts the cards in a navigation controller as the window's root, laid out and settled, and gives its header.
TKVx_XUBUINavigationHeaderView& ShowInNavigation(TestWindow& screen,
                                                 const std::shared_ptr<TKVx_XUBTableViewController>& cards) {
  const auto navigation = MakeController<TKVx_XUBUINavigationController>(cards);
  screen.window().setRootViewController(navigation);
  screen.window().layoutIfNeeded();
  RunFor(1);
  return dynamic_cast<TKVx_XUBUINavigationHeaderView&>(*navigation->headerView());
}

/// As 0xAARRGGBB, at a point of the image.
uint32_t PixelAt(const UIImage& image, CGPoint point) {
  return image.bitmap()->argbAt(static_cast<int>(point.x * image.scale()), static_cast<int>(point.y * image.scale()));
}

class CardTableTest : public ViewTest {
 protected:
  /// A grouped table 375 points wide on the 2x screen.
  void SetUp() override {
    controller->setModel(Model());
    controller->view()->setFrame({0, 0, 375, 844});
    screen.show(controller->view());
  }
  static std::shared_ptr<TKVx_XUBTableViewModel> Model() {
    return std::make_shared<TKVx_XUBTableViewModel>(std::vector<TKVx_XUBTableViewModel::Section>{
        {"Saved places", {Row("Home", "12 Mill Lane"), Row("Work", "Quay Street 4"), Row("Gym")}},
        {"", {Row("Share your trips")}},
        {"Recent", {Row("Bridge Road"), Row("High Street")}}});
  }
  TKVx_XUBTableView& table() const { return *controller->tableView(); }
  /// Swipes the Home card 150 points to the right, past the dead zone but short of dismissal, and holds it there.
  static std::shared_ptr<UIImageView> DragHomeAside(SwipeableAnimations& swipe, CGPoint onHome) {
    swipe.handlePan(State::kBegan, {}, {}, onHome);
    swipe.handlePan(State::kChanged, {150, 0}, {}, onHome);
    return swipe.dismissSnapshotView();
  }

  std::shared_ptr<CountingController> controller = MakeController<CountingController>();
};

// Scrolling and turning animate, so these run on stepped time like the rest.
class CardTableInNavigation : public PlatformTest {};
class CardTableRotation : public PlatformTest {};

TEST_F(CardTableInNavigation, AStatusBarTapScrollsBackToTheTopAndHidesTheHeaderShadowUnlessTheTableLeavesIt) {
  for (const bool updatesShadow : {true, false}) {
    SCOPED_TRACE(updatesShadow ? "updates the shadow" : "leaves the shadow");
    TestWindow screen;
    const auto cards = MakeController<TKVx_XUBTableViewController>();
    cards->setScrollViewUpdatesHeaderShadow(updatesShadow);
    cards->setModel(FortyStops());
    auto& header = ShowInNavigation(screen, cards);

    screen.pan({200, 700}, {200, 300});
    RunFor(2);
    ASSERT_GT(cards->tableView()->contentOffset().y, 0);
    if (!updatesShadow) header.setBottomShadowHidden(false, false);  // Shown by the host.
    EXPECT_FALSE(header.isBottomShadowHidden());
    screen.window().sendStatusBarTap();
    RunFor(1);
    EXPECT_EQ(cards->tableView()->contentOffset().y, cards->tableView()->clampedOffset({0, -1e6}).y);
    EXPECT_EQ(header.isBottomShadowHidden(), updatesShadow);
  }
}

TEST_F(CardTableInNavigation, TheHeaderShadowFollowsADragOnlyWhileTheTableShows) {
  TestWindow screen;
  const auto cards = MakeController<TKVx_XUBTableViewController>();
  auto& header = ShowInNavigation(screen, cards);
  EXPECT_EQ(cards->tableView()->numberOfSections(), 0);  // No model, no rows.
  cards->setHeaderShadowOffset(3);
  cards->scrollViewWillEndDragging({0, 40});
  EXPECT_FALSE(header.isBottomShadowHidden());
  EXPECT_EQ(header.bottomShadowOffset(), 3);
  cards->scrollViewWillEndDragging({0, 0});
  EXPECT_TRUE(header.isBottomShadowHidden());
  cards->viewWillDisappear(false);
  cards->scrollViewWillEndDragging({0, 40});
  EXPECT_TRUE(header.isBottomShadowHidden());

  // A model given to the loaded table shows at once, with its header card made once until the table reloads.
  cards->setModel(std::make_shared<TKVx_XUBTableViewModel>(
      std::vector<TKVx_XUBTableViewModel::Section>{{"Stops", {Row("Mill Lane"), Row("Quay")}}}));
  screen.window().layoutIfNeeded();
  EXPECT_EQ(cards->tableView()->numberOfRowsInSection(0), 2);
  const auto card = cards->tableViewViewForHeaderInSection(*cards->tableView(), 0);
  ASSERT_TRUE(card);
  EXPECT_EQ(cards->tableViewViewForHeaderInSection(*cards->tableView(), 0), card);
  cards->tableView()->reloadData();
  EXPECT_NE(cards->tableViewViewForHeaderInSection(*cards->tableView(), 0), card);
}

TEST_F(CardTableInNavigation, WhileTheUserDragsTheShadowShowsBelowTheTopOnlyWhenTheTableShowsAndUpdatesIt) {
  TestWindow screen;
  const auto cards = MakeController<TKVx_XUBTableViewController>();
  cards->setModel(FortyStops());
  auto& header = ShowInNavigation(screen, cards);
  using enum UITouchPhase;
  const auto dragBy = [&](CGFloat up, bool lift) {
    screen.touch(kBegan, {200, 700});
    for (CGFloat step = 1; step <= 4; ++step) screen.touch(kMoved, {200, 700 - up * step / 4});
    if (lift) screen.touch(kEnded, {200, 700 - up});
  };

  header.setBottomShadowHidden(true, false);
  dragBy(200, false);
  ASSERT_TRUE(cards->tableView()->isDragging());
  EXPECT_FALSE(header.isBottomShadowHidden());
  screen.touch(kMoved, {200, 700});  // Back at the top, still held.
  EXPECT_EQ(cards->tableView()->contentOffset().y, 0);
  EXPECT_TRUE(header.isBottomShadowHidden());
  screen.touch(kEnded, {200, 700});
  RunFor(1);

  // Scrolled by the program, the shadow stays.
  cards->tableView()->setContentOffset({0, 100});
  EXPECT_TRUE(header.isBottomShadowHidden());
  cards->tableView()->setContentOffset({0, 0});
  // Nor does a drag change it while the table does not update it or does not show.
  cards->setScrollViewUpdatesHeaderShadow(false);
  dragBy(200, true);
  RunFor(2);
  EXPECT_TRUE(header.isBottomShadowHidden());
  cards->setScrollViewUpdatesHeaderShadow(true);
  cards->tableView()->setContentOffset({0, 0});
  cards->viewWillDisappear(false);
  dragBy(200, false);
  EXPECT_TRUE(header.isBottomShadowHidden());
  screen.touch(kEnded, {200, 500});
}

TEST_F(CardTableRotation, ATurnShowsAPictureWhoseCardContentKeepsItsWidthThenTheTableItself) {
  TestWindow screen;
  const auto cards = MakeController<TKVx_XUBTableViewController>();
  cards->setModel(std::make_shared<TKVx_XUBTableViewModel>(
      std::vector<TKVx_XUBTableViewModel::Section>{{"Saved places", {Row("Home"), Row("Work")}}}));
  screen.window().setRootViewController(cards);
  screen.window().layoutIfNeeded();
  ASSERT_TRUE(cards->snapshotRotation());
  const auto pictures = [&] { return FindViews<UIImageView>(*cards->view()).size(); };
  const size_t before = pictures();

  UIScreen::main().setGeometry({.size = {844, 390}}, 0.3);
  const auto& picture = cards->snapshotRotation()->snapshotView();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->superview(), cards->view().get());
  EXPECT_EQ(picture->frame(), cards->tableView()->frame());
  EXPECT_EQ(picture->alpha(), 0);
  // The content of the cards ends 10.5 points before the table's edge; everything left of the narrower width but
  // one point is fixed.
  EXPECT_EQ(picture->image().size(), CGSize(390, 844));
  EXPECT_EQ(picture->image().capInsets(), UIEdgeInsets(0, 390 - 10.5 - 1, 0, 10.5));
  RunFor(0.15);
  screen.savePNG(testing::TempDir() + "card_table_turning.png");
  RunFor(1);
  EXPECT_FALSE(cards->snapshotRotation()->snapshotView());
  EXPECT_EQ(pictures(), before);

  UISnapshotRotation* const rotation = cards->snapshotRotation();
  cards->setShouldSnapshotRotations(true);  // Already on: the same one stays.
  EXPECT_EQ(cards->snapshotRotation(), rotation);
  // A table that shows no rows keeps nothing of its picture fixed.
  const auto empty = MakeController<TKVx_XUBTableViewController>();
  screen.show(empty->view(), {0, 0, 390, 844});
  EXPECT_EQ(empty->fixedInsetsForSnapshotRotation(*empty->snapshotRotation()), UIEdgeInsets());
  empty->view()->removeFromSuperview();

  cards->setShouldSnapshotRotations(false);
  EXPECT_FALSE(cards->snapshotRotation());
  UIScreen::main().setGeometry({.size = {390, 844}}, 0.3);
  EXPECT_EQ(pictures(), before);
  cards->setShouldSnapshotRotations(true);
  EXPECT_TRUE(cards->snapshotRotation());
  RunFor(1);
}

TEST_F(CardTableTest, AControllerKeepsAGivenTableFillingItsViewAndLetsGoOfItWhenItGoes) {
  auto owner = MakeController<TKVx_XUBTableViewController>(UITableViewStyle::kPlain);
  const auto given = MakeView<TKVx_XUBTableView>(CGRect(0, 0, 10, 10), UITableViewStyle::kGrouped);
  owner->setTableView(given);
  owner->setModel(Model());
  owner->view()->setFrame({0, 0, 375, 600});
  screen.show(owner->view());
  EXPECT_EQ(owner->tableView(), given);
  EXPECT_EQ(given->frame(), owner->view()->bounds());
  EXPECT_EQ(given->cellStyle(), owner->cellStyle());
  EXPECT_EQ(given->dataSource(), owner->model());
  owner->view()->setFrame({0, 0, 320, 500});
  owner->view()->layoutIfNeeded();
  EXPECT_EQ(given->frame(), CGRect(0, 0, 320, 500));
  owner->setStatusBarStyle(UIStatusBarStyle::kLightContent);
  EXPECT_EQ(owner->preferredStatusBarStyle(), UIStatusBarStyle::kLightContent);

  const auto model = owner->model();
  owner->view()->removeFromSuperview();
  owner.reset();
  EXPECT_FALSE(given->dataSource());
  EXPECT_FALSE(given->tableDelegate());
}

TEST_F(CardTableTest, ANewModelGetsHeaderCardsOfItsOwn) {
  screen.window().layoutIfNeeded();
  const auto old = controller->tableViewViewForHeaderInSection(table(), 0);
  ASSERT_TRUE(old);
  controller->setModel(std::make_shared<TKVx_XUBTableViewModel>(
      std::vector<TKVx_XUBTableViewModel::Section>{{"Favourites", {Row("Harbour")}}}));
  const auto fresh = controller->tableViewViewForHeaderInSection(table(), 0);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(old->superview());
}

TEST_F(CardTableTest, TheTableMakesRoomForTheKeyboardOnlyWhileTheControllerAsksForIt) {
  const auto cards = MakeController<TKVx_XUBTableViewController>();
  cards->setRespondsToKeyboardEvents(true);
  cards->setModel(Model());
  screen.show(cards->view(), {0, 0, 390, 844});
  UIScreen::main().setKeyboardHeight(300, 0);
  EXPECT_EQ(cards->tableView()->contentInset().bottom, 300);
  cards->setRespondsToKeyboardEvents(true);  // Asked again, it keeps the room it made.
  EXPECT_EQ(cards->tableView()->contentInset().bottom, 300);
  cards->setRespondsToKeyboardEvents(false);
  EXPECT_EQ(cards->tableView()->contentInset().bottom, 0);
  UIScreen::main().setKeyboardHeight(200, 0);
  EXPECT_EQ(cards->tableView()->contentInset().bottom, 0);
  cards->setRespondsToKeyboardEvents(true);
  UIScreen::main().setKeyboardHeight(250, 0);
  EXPECT_EQ(cards->tableView()->contentInset().bottom, 250);
  UIScreen::main().setKeyboardHeight(0, 0);
}

/// The kit's model, whose sections show only once they are ready.
class LateModel : public TKVx_XUBTableViewModel {
 public:
  using TKVx_XUBTableViewModel::TKVx_XUBTableViewModel;
  int numberOfSections() const override { return ready ? TKVx_XUBTableViewModel::numberOfSections() : 0; }
  bool ready = false;
};

TEST_F(CardTableTest, AppearingShowsTheIndicatorAndFillsAnEmptyTableAndDisappearingHidesIt) {
  const auto cards = MakeController<TKVx_XUBTableViewController>();
  const auto late = std::make_shared<LateModel>(std::vector<TKVx_XUBTableViewModel::Section>{
      {"Saved places", {Row("Home")}}, {"", {Row("Share")}}, {"Recent", {Row("Quay")}}});
  cards->setModel(late);
  screen.show(cards->view(), {0, 0, 390, 844});
  EXPECT_EQ(cards->tableView()->numberOfSections(), 0);
  cards->viewWillDisappear(false);
  EXPECT_FALSE(cards->tableView()->showsVerticalScrollIndicator());
  // Rows that came while it was away show when it appears again.
  late->ready = true;
  cards->viewWillAppear(false);
  EXPECT_TRUE(cards->tableView()->showsVerticalScrollIndicator());
  screen.window().layoutIfNeeded();
  EXPECT_EQ(cards->tableView()->numberOfSections(), 3);
}

TEST_F(CardTableTest, HavingAppearedTheTableFlashesItsScrollIndicator) {
  const auto cards = MakeController<TKVx_XUBTableViewController>();
  cards->setModel(FortyStops());
  screen.show(cards->view(), {0, 0, 390, 844});
  const CGPoint indicator = {390 - 4.5, 12};
  const uint32_t before = screen.pixel(indicator);
  cards->viewDidAppear(false);
  EXPECT_NE(screen.pixel(indicator), before);
}

TEST_F(CardTableTest, InsetsCardsAndRowsByTheBorderAndHairline) {
  EXPECT_EQ(table().style(), UITableViewStyle::kGrouped);
  EXPECT_EQ(TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetsForTableView(table()), UIEdgeInsets(0, 9, 0, 9));
  EXPECT_EQ(TKVx_XUBTableCellStyle::contentViewInsetsForTableView(table()), UIEdgeInsets(0, 10.5, 0, 10.5));
  struct Case {
    NSIndexPath path;
    CGFloat extraHeight;
    UIEdgeInsets insets;
  };
  for (const Case& test : {Case{{0, 0}, 1.5, {1.5, 10.5, 0, 10.5}}, Case{{0, 1}, 1, {0, 10.5, 0, 10.5}},
                           Case{{0, 2}, 1.5, {0, 10.5, 1.5, 10.5}}, Case{{1, 0}, 3, {1.5, 10.5, 1.5, 10.5}}}) {
    EXPECT_EQ(TKVx_XUBTableCellStyle::extraHeightForCellAtIndexPath(test.path, table()), test.extraHeight) << test.path;
    EXPECT_EQ(TKVx_XUBTableCellStyle::contentViewInsetsAtIndexPath(test.path, table()), test.insets) << test.path;
  }
  // Rows are measured inside the card's border and short of their accessory.
  for (const auto& [accessory, width] : {std::pair{XUBCellAccessoryType::kNone, 354.0},
                                         {XUBCellAccessoryType::kDisclosureIndicator, 336.0},
                                         {XUBCellAccessoryType::kDetailDisclosureButton, 304.0}}) {
    EXPECT_EQ(TKVx_XUBCardTableViewCell::contentBoundsWithTableView(table(), accessory),
              CGRect(10.5, table().bounds().minY(), width, table().bounds().height()));
  }
  // A short row is 50 points high before its extra height.
  EXPECT_EQ(controller->tableViewHeightForRow(table(), {1, 0}), 53);
  EXPECT_EQ(controller->tableViewHeightForHeaderInSection(table(), 0), 62);
  EXPECT_EQ(controller->tableViewHeightForHeaderInSection(table(), 1), 10);
  EXPECT_EQ(controller->tableViewHeightForHeaderInSection(table(), 2), 61);
  EXPECT_EQ(controller->tableViewHeightForFooterInSection(table(), 1), 1);
  EXPECT_EQ(controller->tableViewHeightForFooterInSection(table(), 2), 11);
  EXPECT_EQ(controller->cellStyle()->backgroundTagForFirst(true, false, true), 6);
  EXPECT_EQ(controller->cellStyle()->cacheKeyForFirst(true, false, false, true), 25);

  const auto cell = std::dynamic_pointer_cast<TKVx_XUBCardTableViewCell>(table().cellForItemAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->backgroundView()->frame(), CGRect(9, 0, 357, cell->bounds().height()));
  EXPECT_EQ(cell->contentView()->frame().minX(), 10.5);
  EXPECT_EQ(cell->contentView()->frame().minY(), 1.5);
  EXPECT_TRUE(controller->tableViewViewForHeaderInSection(table(), 0));
  EXPECT_FALSE(controller->tableViewViewForHeaderInSection(table(), 1));
  screen.render();
  screen.savePNG(testing::TempDir() + "card_table.png");
  // An inset divider under every row of a card but its last.
  const CGRect home = cell->convertRectToView(cell->bounds(), nullptr);
  const auto gym = table().cellForItemAtIndexPath({0, 2});
  ASSERT_TRUE(gym);
  const CGRect last = gym->convertRectToView(gym->bounds(), nullptr);
  EXPECT_NE(screen.pixel({home.midX(), home.maxY() - 0.5}), 0xFFFFFFFFu);
  EXPECT_EQ(screen.pixel({home.minX() + 9 + 12, home.maxY() - 0.5}), 0xFFFFFFFFu);
  EXPECT_EQ(screen.pixel({last.midX(), last.maxY() - 3}), 0xFFFFFFFFu);
}

TEST_F(CardTableTest, HeaderGapsAndHairlinesFollowTheTableAndTheScreen) {
  const auto plain = MakeView<TKVx_XUBTableView>(CGRect(0, 0, 375, 600), UITableViewStyle::kPlain);
  EXPECT_EQ(TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetForTableView(*plain), 17);
  EXPECT_EQ(TKVx_XUBTableCellStyle::tableViewHeightForHeaderInSection(*plain, 0, ""), 0);
  EXPECT_EQ(TKVx_XUBTableCellStyle::tableViewHeightForFooterInSection(*plain, 0), 11);  // No source: one section.
  EXPECT_EQ(TKVx_XUBTableCellStyle::tableViewHeightForHeaderInSection(table(), 2, ""), 10);
  // A placeholder above the first section takes its height off the first header only.
  table().setTableHeaderView(TKVx_XUBTableCellStyle::nilHeaderViewForTableView(table()));
  EXPECT_EQ(table().tableHeaderView()->frame(), CGRect(0, 0, 375, 1));
  EXPECT_EQ(controller->tableViewHeightForHeaderInSection(table(), 0), 61);
  EXPECT_EQ(controller->tableViewHeightForHeaderInSection(table(), 2), 61);

  UIScreen::main().setTraits(UITraitCollection::system().overriddenBy({.displayScale = 1}));
  EXPECT_EQ(TKVx_XUBTableCellStyle::hairline(), 1);
  EXPECT_EQ(TKVx_XUBTableCellStyle::contentViewInsetsForTableView(table()), UIEdgeInsets(0, 11, 0, 11));
  EXPECT_EQ(TKVx_XUBTableCellStyle::extraHeightForCellAtIndexPath({1, 0}, table()), 2);
  EXPECT_EQ(TKVx_XUBTableCellStyle::extraHeightForCellAtIndexPath({0, 0}, table()), 1);
}

TEST_F(CardTableTest, CardsStandInFromTheSidesByTableStyleDeviceWidthAndSafeArea) {
  const auto plain = MakeView<TKVx_XUBTableView>(CGRect(0, 0, 375, 600), UITableViewStyle::kPlain);
  const auto narrow = MakeView<TKVx_XUBTableView>(CGRect(0, 0, 320, 600), UITableViewStyle::kGrouped);
  EXPECT_EQ(TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetForTableView(*narrow), 9);
  EXPECT_EQ(TKVx_XUBTableCellStyle().sectionHeaderInsets(), TKVx_XUBTableCellStyle::kSectionHeaderContentInsets_iPhone);
  UIScreen::main().setTraits(
      UITraitCollection::system().overriddenBy({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad}));
  EXPECT_EQ(TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetForTableView(table()), 30);
  EXPECT_EQ(TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetForTableView(*narrow), 9);  // Not wider than 320.
  EXPECT_EQ(TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetForTableView(*plain), 17);
  EXPECT_EQ(TKVx_XUBTableCellStyle().sectionHeaderInsets(), TKVx_XUBTableCellStyle::kSectionHeaderContentInsets_iPad);
  UIScreen::main().setTraits(UITraitCollection::system());

  // A notch on either side pushes the cards in further than their own inset.
  UIScreen::main().setGeometry({.size = {844, 390}, .safeAreaInsets = {0, 44, 21, 30}});
  controller->view()->setFrame({0, 0, 844, 390});
  screen.window().layoutIfNeeded();
  EXPECT_EQ(TKVx_XUBTableCellStyle::backgroundViewHorizontalInsetsForTableView(table()), UIEdgeInsets(0, 44, 0, 30));
  const auto cell = table().cellForItemAtIndexPath({0, 0});
  EXPECT_EQ(cell->backgroundView()->frame().minX(), 44);
  EXPECT_EQ(cell->backgroundView()->frame().maxX(), 844 - 30);
}

TEST_F(CardTableTest, ARowsContentStandsInsideItsCardAboveItsDividerAndShortOfItsAccessory) {
  const struct {
    NSIndexPath path;
    CGFloat top, bottom;  // Of the content, from the cell's top and bottom.
  } cases[] = {{{0, 0}, 1.5, 1}, {{0, 1}, 0, 1}, {{0, 2}, 0, 1.5}, {{1, 0}, 1.5, 1.5}};
  for (const auto& [path, top, bottom] : cases) {
    const auto cell = table().cellForItemAtIndexPath(path);
    ASSERT_TRUE(cell) << path;
    const CGRect content = cell->contentView()->frame();
    EXPECT_EQ(content, CGRect(10.5, top, 354, cell->bounds().height() - top - bottom)) << path;
    EXPECT_EQ(cell->selectedBackgroundView()->frame(), cell->backgroundView()->frame()) << path;
  }

  // Without a divider the first row reaches the bottom of its cell.
  auto& home = dynamic_cast<TKVx_XUBCardTableViewCell&>(*table().cellForItemAtIndexPath({0, 0}));
  TKVx_XUBTableCellStyle::layoutSubviewsOfCell(home, /*hasCellDivider=*/false);
  EXPECT_EQ(home.contentView()->frame().maxY(), home.bounds().height());

  // A detail button takes its room without a view; an accessory view its width and a gap.
  auto& work = dynamic_cast<TKVx_XUBCardTableViewCell&>(*table().cellForItemAtIndexPath({0, 1}));
  work.setAccessoryType(XUBCellAccessoryType::kDetailDisclosureButton);
  work.setNeedsLayout();
  work.layoutIfNeeded();
  EXPECT_EQ(work.contentView()->frame().maxX(), 364.5 - 50);
  work.setAccessoryType(XUBCellAccessoryType::kNone);
  work.setAccessoryView(MakeView(CGRect(0, 0, 24, 24)));
  work.layoutIfNeeded();
  EXPECT_EQ(work.accessoryView()->frame().minX(), 366 - 24 - 16);
  EXPECT_EQ(work.contentView()->frame().maxX(), 364.5 - 24 - 6);

  // A card the table does not know is laid out as the first row of the first section.
  const auto loose = MakeView<TKVx_XUBCardTableViewCell>(CGRect(0, 700, 375, 60));
  controller->cellStyle()->applyBackgroundToCell(*loose, false, false, true);
  table().addSubview(loose);
  loose->layoutIfNeeded();
  EXPECT_EQ(loose->contentView()->frame(), CGRect(10.5, 1.5, 354, 60 - 1.5 - 1));
  // A card without a background of its place, or a header card, is left as it is.
  for (const int tag : {0, kXUBHeaderCardBackgroundTag}) {
    const auto bare = MakeView<TKVx_XUBCardTableViewCell>(CGRect(0, 800, 375, 60));
    bare->setBackgroundView(MakeView());
    bare->backgroundView()->setTag(tag);
    table().addSubview(bare);
    bare->layoutIfNeeded();
    EXPECT_EQ(bare->contentView()->frame(), bare->bounds()) << tag;
  }

  // A section without rows still has both hairlines.
  const auto empty = MakeView<TKVx_XUBTableView>(CGRect(0, 0, 375, 600), UITableViewStyle::kGrouped);
  const auto nothing =
      std::make_shared<TKVx_XUBTableViewModel>(std::vector<TKVx_XUBTableViewModel::Section>{{"Nothing yet", {}}});
  empty->setDataSource(nothing);
  EXPECT_EQ(TKVx_XUBTableCellStyle::contentViewInsetsAtIndexPath({0, 0}, *empty), UIEdgeInsets(1.5, 10.5, 1.5, 10.5));
}

TEST_F(CardTableTest, AHeaderCardTakesItsSidesOnceFromTheRowsCardsAndTopsItsSection) {
  TKVx_XUBTableCellStyle style;
  const auto cardOf = [](const UIView& header) -> TKVx_XUBCardTableViewCell& {
    return dynamic_cast<TKVx_XUBCardTableViewCell&>(*header.subviews().front());
  };
  const auto header = style.tableViewViewForContentViewObject(table(), Row("Saved places"), 0);
  EXPECT_EQ(header->frame(), CGRect(0, 0, 375, 50));
  TKVx_XUBCardTableViewCell& card = cardOf(*header);
  EXPECT_EQ(card.frame(), CGRect(9, 10, 357, 42));
  EXPECT_EQ(card.autoresizingMask(), UIViewAutoresizingFlexibleSize);
  EXPECT_FALSE(card.isUserInteractionEnabled());
  EXPECT_EQ(table().backgroundColor(), TKVx_XUBResources::backgroundColor());
  EXPECT_EQ(card.backgroundColor(), table().backgroundColor());
  const auto& background = dynamic_cast<const UIImageView&>(*card.backgroundView());
  EXPECT_EQ(background.tag(), kXUBHeaderCardBackgroundTag);
  EXPECT_EQ(background.image(), style.imageForFirst(true, false, false, true));

  // Rows pushed in by a notch leave the measured sides as they were, but a new style takes them.
  controller->setAdditionalSafeAreaInsets({0, 44, 0, 30});
  table().reloadData();
  screen.window().layoutIfNeeded();
  EXPECT_EQ(cardOf(*style.tableViewViewForContentViewObject(table(), Row("Recent"), 2)).frame(),
            CGRect(9, 10, 357, 42));
  TKVx_XUBTableCellStyle later;
  EXPECT_EQ(cardOf(*later.tableViewViewForContentViewObject(table(), Row("Recent"), 2)).frame(),
            CGRect(44, 10, 375 - 44 - 30, 42));
  EXPECT_EQ(later.sectionHeaderInsets(), UIEdgeInsets(10, 44, -2, 30));

  // Redrawn, the card fills its header again and shows the top of a section that has lost its rows.
  header->setFrame({0, 0, 375, 62});
  const auto empty =
      std::make_shared<TKVx_XUBTableViewModel>(std::vector<TKVx_XUBTableViewModel::Section>{{"Saved places", {}}});
  controller->setModel(empty);
  style.tableViewUpdateBackgroundForHeaderView(table(), *header, 0);
  EXPECT_EQ(card.frame(), CGRect(9, 10, 357, 54));
  const auto& redrawn = dynamic_cast<const UIImageView&>(*card.backgroundView());
  EXPECT_NE(&redrawn, &background);
  EXPECT_EQ(redrawn.frame(), card.bounds());
  EXPECT_EQ(redrawn.tag(), kXUBHeaderCardBackgroundTag);
  EXPECT_EQ(redrawn.image(), style.imageForFirst(true, true, false, true));
  card.setFrame({0, 0, 10, 10});
  style.tableViewUpdateBackgroundForHeaderView(table(), *header, 0);
  EXPECT_EQ(card.frame(), CGRect(9, 10, 357, 54));
  const auto alone = style.tableViewViewForContentViewObject(table(), Row("Saved places"), 0);
  EXPECT_EQ(dynamic_cast<const UIImageView&>(*cardOf(*alone).backgroundView()).image(),
            style.imageForFirst(true, true, false, true));
}

TEST_F(CardTableTest, RowsWithoutCardsGiveHeaderCardsNoSideInsets) {
  const auto bare = MakeController<TKVx_XUBTableViewController>();
  bare->setModel(Model());
  bare->setCellStyle(nullptr);  // Its rows are not dressed.
  bare->view()->setFrame({0, 0, 375, 844});
  screen.show(bare->view());
  TKVx_XUBTableCellStyle style;
  const auto header = style.tableViewViewForContentViewObject(*bare->tableView(), Row("Saved places"), 0);
  EXPECT_EQ(style.sectionHeaderInsets(), UIEdgeInsets());
  EXPECT_EQ(header->subviews().front()->frame(), CGRect(0, 0, 375, 50));
}

TEST_F(CardTableTest, EachKindOfRowIsDressedOnTheTablesBackgroundAndLosesAChevronItNoLongerNeeds) {
  const UIColor ground = table().backgroundColor();
  const auto transparent = MakeView<TKVx_XUBTransparentTableViewCell>(CGRect(0, 0, 375, 50));
  controller->cellStyle()->tableViewWillDisplayCell(table(), *transparent, {0, 0});
  EXPECT_EQ(transparent->backgroundColor(), ground);
  EXPECT_EQ(transparent->backgroundView()->backgroundColor(), ground);
  EXPECT_EQ(transparent->backgroundView()->tag(), kXUBTransparentCellBackgroundTag);

  const auto card = MakeView<TKVx_XUBCardTableViewCell>(CGRect(0, 0, 375, 50));
  card->setBackgroundColor(UIColor::redColor());
  controller->cellStyle()->tableViewWillDisplayCell(table(), *card, {0, 1});
  EXPECT_EQ(card->backgroundColor(), ground);
  EXPECT_EQ(card->backgroundView()->tag(), controller->cellStyle()->backgroundTagForFirst(false, false, true));

  card->setAccessoryType(XUBCellAccessoryType::kDisclosureIndicator);
  controller->cellStyle()->tableViewWillDisplayCell(table(), *card, {0, 1});
  ASSERT_TRUE(dynamic_cast<TKVx_XUBDisclosureAccessoryView*>(card->accessoryView().get()));
  card->setAccessoryType(XUBCellAccessoryType::kNone);
  controller->cellStyle()->tableViewWillDisplayCell(table(), *card, {0, 1});
  EXPECT_FALSE(card->accessoryView());
  const auto own = MakeView(CGRect(0, 0, 24, 24));  // An accessory of the row's own stays.
  card->setAccessoryView(own);
  controller->cellStyle()->tableViewWillDisplayCell(table(), *card, {0, 1});
  EXPECT_EQ(card->accessoryView(), own);

  // By night a plain cell is clear under its dark selection.
  screen.setDark(true);
  const auto plain = MakeView<UICollectionViewCell>(CGRect(0, 0, 375, 50));
  plain->setBackgroundColor(UIColor::redColor());
  controller->cellStyle()->tableViewWillDisplayCell(table(), *plain, {0, 0});
  EXPECT_EQ(plain->backgroundColor(), UIColor::clearColor());
  screen.setDark(false);
  controller->cellStyle()->tableViewWillDisplayCell(table(), *plain, {0, 0});
  EXPECT_EQ(plain->backgroundColor(), ground);
}

TEST_F(CardTableTest, AMovedRowIsFollowedByAReloadOfTheVisibleRowsAMomentLater) {
  screen.window().layoutIfNeeded();
  controller->model()->tableViewMoveRow(table(), {0, 0}, {0, 2});
  EXPECT_EQ(controller->model()->contentObjectAtIndexPath({0, 2}), controller->model()->objectAtIndexPath({0, 2}));
  screen.window().layoutIfNeeded();
  const int afterMove = controller->displayed;
  RunFor(TKVx_XUBTableView::TKVx_kXUBMutationTypeMoveReloadDelay - 0.05);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(controller->displayed, afterMove);
  RunFor(0.1);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(controller->displayed, afterMove + static_cast<int>(table().visibleCells().size()));
  // Home is the last row of its card now, and so drawn.
  EXPECT_EQ(table().cellForItemAtIndexPath({0, 2})->backgroundView()->tag(),
            controller->cellStyle()->backgroundTagForFirst(false, true, true));
}

TEST_F(CardTableTest, EditingMovesTheContentAsideOrPadsTheCardOnATablet) {
  auto& cell = dynamic_cast<TKVx_XUBCardTableViewCell&>(*table().cellForItemAtIndexPath({0, 1}));
  const CGRect content = cell.cardContentView()->frame();
  cell.setEditing(true, /*animated=*/true);
  EXPECT_EQ(cell.cardContentView()->frame().minX(), 10);
  EXPECT_EQ(cell.cardContentView()->frame().size, content.size);
  RunFor(1);
  EXPECT_EQ(cell.cardContentView()->frame().minX(), 10);
  cell.setEditing(false, /*animated=*/false);
  EXPECT_EQ(cell.cardContentView()->frame(), content);
  // Right to left the room is made on the right, the leading side.
  screen.setRightToLeft(true);
  cell.setEditing(true, /*animated=*/false);
  EXPECT_EQ(cell.cardContentView()->frame().maxX(), cell.contentView()->bounds().width() - 10);
  EXPECT_EQ(cell.cardContentView()->frame().size, content.size);
  cell.setEditing(false, /*animated=*/false);
  EXPECT_EQ(cell.cardContentView()->frame(), content);
  screen.setRightToLeft(false);

  UIScreen::main().setTraits(
      UITraitCollection::system().overriddenBy({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad}));
  cell.setNeedsLayout();
  cell.layoutIfNeeded();
  const CGRect card = cell.backgroundView()->frame();
  cell.setEditing(true, /*animated=*/false);
  const CGRect padded = cell.backgroundView()->frame();
  EXPECT_EQ(padded.minX(), card.minX() + 14);
  EXPECT_EQ(padded.width(), card.width() - 28);
  EXPECT_EQ(cell.contentView()->frame(), padded);
}

TEST_F(CardTableTest, ByNightTheCardsAreDarkUnderTheirLightTitles) {
  const auto cardPixel = [&] {
    screen.window().layoutIfNeeded();
    screen.render();
    const auto work = table().cellForItemAtIndexPath({0, 1});
    const CGRect rect = work->convertRectToView(work->bounds(), nullptr);
    return screen.pixel({rect.maxX() - 40, rect.midY()}) & 0xFFFFFF;
  };
  EXPECT_EQ(cardPixel(), 0xFFFFFFu);
  screen.setDark(true);
  EXPECT_EQ(cardPixel(), 0u);
  EXPECT_TRUE(controller->cellStyle()->usesDarkTheme());
  screen.savePNG(testing::TempDir() + "card_table_night.png");
  screen.setDark(false);
  EXPECT_EQ(cardPixel(), 0xFFFFFFu);
}

TEST_F(CardTableTest, ByNightASelectedPlainCellIsDarkJustInsideItsEdgesWhileASelectedCardStaysAsItIs) {
  screen.setDark(true);
  screen.window().layoutIfNeeded();
  // A cell the table shows that is no card, below the cards on the table's own background.
  const auto plain = MakeView<UICollectionViewCell>(CGRect(0, 700, 375, 60));
  controller->cellStyle()->tableViewWillDisplayCell(table(), *plain, {0, 0});
  controller->view()->addSubview(plain);
  const auto probe = [&](CGPoint point) {
    screen.window().layoutIfNeeded();
    screen.render();
    return screen.pixel(point) & 0xFFFFFF;
  };
  const uint32_t tableBackground = probe({187, 730});
  EXPECT_NE(tableBackground, 0x3D4044u);
  plain->setSelected(true);
  EXPECT_EQ(probe({187, 730}), 0x3D4044u);
  EXPECT_EQ(probe({3, 703}), 0x3D4044u);
  EXPECT_EQ(probe({1, 701}), tableBackground);  // The 2-point margin.
  EXPECT_EQ(probe({374, 759}), tableBackground);
  screen.savePNG(testing::TempDir() + "card_table_night_selected.png");
  plain->setSelected(false);
  EXPECT_EQ(probe({187, 730}), tableBackground);
  plain->setHighlighted(true);
  EXPECT_EQ(probe({187, 730}), 0x3D4044u);

  // A card that can be tapped is selected, but shows no selection.
  const auto actions = std::make_shared<CollectionActions>();
  actions->attachToObject(controller->model()->objectAtIndexPath({0, 1}), [](auto&&...) { return false; });
  table().setActions(actions);
  const auto work = table().cellForItemAtIndexPath({0, 1});
  work->setSelected(true);
  ASSERT_TRUE(work->isSelected());
  const CGRect rect = work->convertRectToView(work->bounds(), nullptr);
  EXPECT_EQ(probe({rect.maxX() - 40, rect.midY()}), 0u);
  screen.setDark(false);
}

TEST_F(CardTableTest, MirrorsTheRowsRightToLeft) {
  screen.setRightToLeft(true);
  table().reloadData();
  screen.window().layoutIfNeeded();
  const UIImage shot = screen.render();
  screen.savePNG(testing::TempDir() + "card_table_rtl.png");
  // The text of a row stands at the right of its card.
  const auto home = table().cellForItemAtIndexPath({0, 0});
  const CGRect rect = home->convertRectToView(home->bounds(), nullptr);
  const CGFloat scale = shot.scale();
  int left = 0, right = 0;
  for (CGFloat y = rect.minY() + 4; y < rect.maxY() - 4; ++y) {
    for (CGFloat x = rect.minX() + 12; x < rect.maxX() - 12; ++x) {
      const uint32_t argb = shot.bitmap()->argbAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
      if ((argb >> 8 & 0xFF) > 128) continue;
      ++(x < rect.midX() ? left : right);
    }
  }
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 0);
  screen.setRightToLeft(false);
}

TEST_F(CardTableTest, KeepsEachHeaderCardWithItsSectionAsSectionsComeAndGo) {
  const auto made = MakeView<TKVx_XUBTableView>(CGRect(0, 0, 375, 600), UITableViewStyle::kGrouped);
  TKVx_XUBTableView& table = *made;
  const auto card = MakeView();
  table.registerHeaderView(card, 3);
  EXPECT_EQ(table.headerRegistrySize(), 4u);
  EXPECT_FALSE(table.xub_headerViewForSection(1));
  EXPECT_EQ(table.xub_headerViewForSection(3), card);
  table.registerHeaderView(MakeView(), -1);  // No such section.
  EXPECT_EQ(table.headerRegistrySize(), 4u);

  table.insertSections({1});
  EXPECT_FALSE(table.xub_headerViewForSection(3));
  EXPECT_EQ(table.xub_headerViewForSection(4), card);

  const auto other = MakeView();
  table.registerHeaderView(other, 1);
  table.addSubview(other);  // As the table shows its header cards.
  table.addSubview(card);
  table.deleteSections({1, 3});
  EXPECT_EQ(table.headerRegistrySize(), 3u);
  EXPECT_EQ(table.xub_headerViewForSection(2), card);
  EXPECT_FALSE(other->superview());
  EXPECT_EQ(card->superview(), &table);
  table.reloadData();
  EXPECT_FALSE(table.xub_headerViewForSection(2));
  EXPECT_FALSE(card->superview());
}

TEST_F(CardTableTest, AThrownCardFliesOutAndASlowOneSpringsBackOverATableDrawnAsOnePicture) {
  SwipeableAnimations swipe(controller, controller->view(), controller->tableView());
  const CGPoint onHome = table().rectForRowAtIndexPath({0, 0}).center();
  const auto header = controller->tableViewViewForHeaderInSection(table(), 0);
  swipe.handlePan(State::kBegan, {}, {}, onHome);
  ASSERT_TRUE(swipe.dismissSnapshotView());
  EXPECT_EQ(table().subviews().front(), swipe.dismissSnapshotView());  // Beneath the rows and header cards.
  EXPECT_EQ(header->alpha(), 0);
  EXPECT_EQ(swipe.dismissSection(), 0);
  EXPECT_EQ(swipe.dismissIndexPaths().size(), 3u);
  EXPECT_EQ(table().cellForItemAtIndexPath({0, 1})->alpha(), 0);
  ASSERT_EQ(UIScreen::main().scale(), 2);
  EXPECT_TRUE(table().layer().shouldRasterize());
  EXPECT_EQ(table().layer().rasterizationScale(), 2);

  swipe.handlePan(State::kChanged, {40, 0}, {}, onHome);
  EXPECT_EQ(swipe.dismissSnapshotView()->transform(), CGAffineTransform::translation(40, 0));
  EXPECT_EQ(swipe.dismissSnapshotView()->alpha(), 1);
  swipe.handlePan(State::kChanged, {300, 0}, {}, onHome);
  const double angle = 250.0 / 375 * std::numbers::pi / 6;
  EXPECT_NEAR(std::atan2(swipe.dismissSnapshotView()->transform().b, swipe.dismissSnapshotView()->transform().a), angle,
              1e-9);
  EXPECT_EQ(swipe.dismissSnapshotView()->alpha(), 0.5);

  // 150 points and 50 more of momentum are past half the width.
  swipe.handlePan(State::kChanged, {150, 0}, {}, onHome);
  swipe.handlePan(State::kEnded, {150, 0}, {1000, 0}, onHome);
  const auto flown = swipe.dismissSnapshotView();
  RunFor(0.35);
  EXPECT_FALSE(flown->superview());
  EXPECT_EQ(table().numberOfSections(), 2);
  EXPECT_EQ(controller->model()->titleForSection(0), "");
  EXPECT_EQ(swipe.cancelled, 0);

  const CGPoint onShare = table().rectForRowAtIndexPath({0, 0}).center();
  swipe.handlePan(State::kBegan, {}, {}, onShare);
  swipe.handlePan(State::kChanged, {150, 0}, {}, onShare);
  swipe.handlePan(State::kEnded, {150, 0}, {0, 0}, onShare);
  RunFor(0.25);
  EXPECT_EQ(swipe.cancelled, 1);
  EXPECT_FALSE(swipe.dismissSnapshotView()->superview());
  EXPECT_EQ(table().cellForItemAtIndexPath({0, 0})->alpha(), 1);
  EXPECT_EQ(table().numberOfSections(), 2);
  EXPECT_TRUE(table().layer().shouldRasterize());
}

TEST_F(CardTableTest, ADraggedCardMovesWithTheFingerThenTiltsAboutAPointFarBelowItAsItFollowsAtAShorterPace) {
  SwipeableAnimations swipe(controller, controller->view(), controller->tableView());
  const struct {
    CGFloat drag;
    double angle;   // Radians.
    CGFloat shift;  // Of the card before it turns about the point 400 below its middle.
  } cases[] = {
      {40, 0, 40},
      {-40, 0, -40},
      {60, 10.0 / 375 * std::numbers::pi / 6, 50},  // Not less than the dead zone.
      {-60, -10.0 / 375 * std::numbers::pi / 6, -50},
      {300, 250.0 / 375 * std::numbers::pi / 6, 0.5669872981077806 * 300},
      {-300, -250.0 / 375 * std::numbers::pi / 6, -0.5669872981077806 * 300},
  };
  for (const auto& [drag, angle, shift] : cases) {
    const CGAffineTransform turned = swipe.transformForTranslationX(drag);
    // Where the card's middle goes.
    const CGPoint middle = {shift * std::cos(angle) - 400 * std::sin(angle),
                            shift * std::sin(angle) + 400 * std::cos(angle) - 400};
    EXPECT_NEAR(std::atan2(turned.b, turned.a), angle, 1e-9) << drag;
    EXPECT_NEAR(turned.tx, middle.x, 1e-9) << drag;
    EXPECT_NEAR(turned.ty, middle.y, 1e-9) << drag;
  }
}

TEST_F(CardTableTest, ACardLetGoPastHalfTheWidthFliesAtLeastTheWidthAlongItsTiltElseSpringsBack) {
  const struct {
    CGFloat drag, velocity;
    std::optional<CGFloat> flight;  // How far along its own tilted axis; none when it springs back.
  } cases[] = {
      {150, 1000, 375},  // 50 points of momentum take it past half the width.
      {187.5, 0, std::nullopt},
      {-200, 0, -375},
      {500, 0, 500},
  };
  for (const auto& [drag, velocity, flight] : cases) {
    SCOPED_TRACE(drag);
    const auto cards = MakeController<CountingController>();
    cards->setModel(Model());
    screen.show(cards->view(), {0, 0, 375, 844});
    SwipeableAnimations swipe(cards, cards->view(), cards->tableView());
    const CGPoint onHome = cards->tableView()->rectForRowAtIndexPath({0, 0}).center();
    swipe.handlePan(State::kBegan, {}, {}, onHome);
    swipe.handlePan(State::kChanged, {drag, 0}, {}, onHome);
    const auto card = swipe.dismissSnapshotView();
    const CGAffineTransform held = card->transform();
    swipe.handlePan(State::kEnded, {drag, 0}, {velocity, 0}, onHome);
    if (flight) {
      const CGAffineTransform flown = card->transform();
      EXPECT_NEAR(flown.tx, held.tx + *flight * held.a, 1e-9);
      EXPECT_NEAR(flown.ty, held.ty + *flight * held.b, 1e-9);
      EXPECT_EQ(card->alpha(), 0);
      EXPECT_EQ(cards->tableView()->numberOfSections(), 2);
    } else {
      EXPECT_TRUE(card->transform().isIdentity());
    }
    RunFor(0.5);
    EXPECT_EQ(swipe.cancelled, flight ? 0 : 1);
    cards->view()->removeFromSuperview();
  }
}

TEST_F(CardTableTest, ACardReachingBelowTheTableIsPicturedWholeWithoutIndicatorAndUnbeknownToTheDelegate) {
  // How the first card looks where the whole of it shows.
  const CGRect card = table().rectForSection(0);
  const UIImage shown = table().snapshot();
  const CGRect lastRowFrame = table().rectForRowAtIndexPath({0, 2});
  const CGPoint lastRow = lastRowFrame.center();

  // Another table of the same cards has always ended above the first card's last row, and is scrolled a little; its
  // indicator shows.
  const auto cramped = MakeController<CountingController>();
  cramped->setModel(Model());
  screen.show(cramped->view(), {0, 0, 375, lastRowFrame.minY() - 20});
  TKVx_XUBTableView& shortTable = *cramped->tableView();
  shortTable.setContentOffset({0, 10});
  screen.window().layoutIfNeeded();
  ASSERT_FALSE(shortTable.cellForItemAtIndexPath({0, 2}));
  shortTable.flashScrollIndicators();
  const CGPoint indicator = {shortTable.bounds().width() - 4.5, shortTable.bounds().minY() + 12};
  ASSERT_NE(screen.pixel(shortTable.convertPointToView(indicator, nullptr)), PixelAt(shown, indicator));
  const CGRect frame = shortTable.frame();
  const int displayed = cramped->displayed;
  const int measured = cramped->measured;

  SwipeableAnimations swipe(cramped, cramped->view(), cramped->tableView());
  const UIImage picture = swipe.snapshotWithRect(card);
  std::ofstream(testing::TempDir() + "card_table_section_snapshot.png", std::ios::binary)
      << picture.bitmap()->encodePNG();
  EXPECT_EQ(picture.size(), card.size);
  EXPECT_EQ(picture.scale(), 2);
  // The middle and both edges of the row below the table, the card's top and the indicator's place.
  const CGFloat home = table().rectForRowAtIndexPath({0, 0}).midY();
  for (const CGPoint point : {lastRow, CGPoint{12, lastRow.y}, CGPoint{card.maxX() - 4.5, lastRow.y},
                              CGPoint{card.maxX() - 4.5, home}, CGPoint{card.midX(), card.minY() + 1}, indicator}) {
    EXPECT_EQ(PixelAt(picture, point - CGPoint{0, card.minY()}), PixelAt(shown, point)) << point.x << ", " << point.y;
  }
  EXPECT_EQ(PixelAt(picture, lastRow - CGPoint{0, card.minY()}) >> 24, 0xFFu);

  EXPECT_EQ(cramped->displayed, displayed);
  EXPECT_EQ(cramped->measured, measured);
  EXPECT_EQ(shortTable.contentOffset(), CGPoint(0, 10));
  EXPECT_EQ(shortTable.frame(), frame);
  EXPECT_TRUE(shortTable.showsHorizontalScrollIndicator());
  EXPECT_TRUE(shortTable.showsVerticalScrollIndicator());
  EXPECT_EQ(shortTable.tableDelegate(), cramped);
  EXPECT_NE(screen.pixel(shortTable.convertPointToView(indicator, nullptr)), PixelAt(shown, indicator));
}

TEST_F(CardTableTest, APictureOfALowerCardShowsThatCard) {
  screen.window().layoutIfNeeded();
  const UIImage shown = table().snapshot();
  const CGRect recent = table().rectForSection(2);
  ASSERT_GT(recent.minY(), 100);
  SwipeableAnimations swipe(controller, controller->view(), controller->tableView());
  const UIImage picture = swipe.snapshotWithRect(recent);
  int differing = 0;
  for (CGFloat y = recent.minY() + 1; y < recent.maxY() - 1; y += 2) {
    for (CGFloat x = 1; x < recent.maxX() - 10; x += 2) {  // Short of the scroll indicator.
      differing += PixelAt(picture, {x, y - recent.minY()}) != PixelAt(shown, {x, y});
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(CardTableTest, ACardLetGoAtRestSpringsBackAtAnEvenSpeedAsItBrightens) {
  SwipeableAnimations swipe(controller, controller->view(), controller->tableView());
  const CGPoint onHome = table().rectForRowAtIndexPath({0, 0}).center();
  const auto card = DragHomeAside(swipe, onHome);
  const CALayerValues letGo = card->layer().model();

  swipe.handlePan(State::kEnded, {150, 0}, {}, onHome);
  const double start = CACurrentMediaTime();
  EXPECT_TRUE(card->transform().isIdentity());
  EXPECT_EQ(card->alpha(), 1);

  for (const double share : {0.25, 0.5, 0.75}) {
    const CALayerValues shown =
        card->layer().presentationAt(start + share * TKVx_XUBTableViewAnimations::kSpringBackDuration);
    for (const char* key : {"transform.translation.x", "transform.translation.y", "transform.rotation"}) {
      EXPECT_NEAR(shown.numberForKey(key), (1 - share) * letGo.numberForKey(key), 1e-3) << key << " at " << share;
    }
    EXPECT_NEAR(shown.opacity, std::lerp(letGo.opacity, 1.0, share), 1e-6) << share;
  }
  RunFor(TKVx_XUBTableViewAnimations::kSpringBackDuration / 4);
  screen.savePNG(testing::TempDir() + "card_table_spring_back.png");
  // Only the picture shows the card until it is home.
  EXPECT_EQ(table().cellForItemAtIndexPath({0, 0})->alpha(), 0);
  EXPECT_EQ(swipe.cancelled, 0);
  RunFor(TKVx_XUBTableViewAnimations::kSpringBackDuration);
  EXPECT_EQ(swipe.cancelled, 1);
  EXPECT_FALSE(card->superview());
  EXPECT_EQ(table().cellForItemAtIndexPath({0, 0})->alpha(), 1);
  EXPECT_EQ(controller->tableViewViewForHeaderInSection(table(), 0)->alpha(), 1);
}

TEST_F(CardTableTest, ACardLetGoWithMomentumCarriesOnAlongItsTiltBeforeComingHome) {
  SwipeableAnimations swipe(controller, controller->view(), controller->tableView());
  const CGPoint onHome = table().rectForRowAtIndexPath({0, 0}).center();
  const auto card = DragHomeAside(swipe, onHome);
  const CALayerValues letGo = card->layer().model();
  // 600 points a second carry it 30 points further, short of half the width, along the card's own tilted axis.
  swipe.handlePan(State::kEnded, {150, 0}, {600, 0}, onHome);
  const double start = CACurrentMediaTime();
  const double angle = letGo.numberForKey("transform.rotation");
  ASSERT_GT(angle, 0.1);
  const CGPoint carried = {letGo.numberForKey("transform.translation.x") + 30 * std::cos(angle),
                           letGo.numberForKey("transform.translation.y") + 30 * std::sin(angle)};

  double closest = INFINITY;
  constexpr int kSamples = 400;
  for (int i = 0; i <= kSamples; ++i) {
    const CALayerValues shown =
        card->layer().presentationAt(start + i * TKVx_XUBTableViewAnimations::kSpringBackDuration / kSamples);
    closest = std::min(closest, std::hypot(shown.numberForKey("transform.translation.x") - carried.x,
                                           shown.numberForKey("transform.translation.y") - carried.y));
  }
  EXPECT_LT(closest, 0.5);
  // Cut short, it still puts the rows back.
  card->layer().removeAllAnimations();
  dispatch::RunUntilIdle();
  EXPECT_EQ(swipe.cancelled, 1);
  EXPECT_EQ(table().cellForItemAtIndexPath({0, 0})->alpha(), 1);
  EXPECT_FALSE(card->superview());
}

TEST_F(CardTableTest, RedrawsTheCardsOnceAtTheEndOfTheOutermostUpdate) {
  TKVx_XUBTableViewModel& model = *controller->model();
  controller->displayed = 0;
  table().beginUpdates();
  table().beginUpdates();
  model.insertObject(Row("Station"), {2, 2});
  table().insertRowsAtIndexPaths({{2, 2}});
  table().endUpdates();
  model.insertObject(Row("Harbour"), {2, 3});
  table().insertRowsAtIndexPaths({{2, 3}});
  EXPECT_EQ(controller->displayed, 0);
  table().endUpdates();
  screen.window().layoutIfNeeded();
  EXPECT_EQ(table().numberOfRowsInSection(2), 4);
  const int visible = static_cast<int>(table().visibleCells().size());
  EXPECT_GE(controller->displayed, visible);
  EXPECT_LE(controller->displayed, visible + 2);  // The two new rows may be dressed as they come into sight too.
  // The old last row of the section is a middle row now, with a divider under it.
  const auto highStreet = table().cellForItemAtIndexPath({2, 1});
  EXPECT_EQ(highStreet->backgroundView()->tag(), controller->cellStyle()->backgroundTagForFirst(false, false, true));
}

/// The kit's model, whose first section can hide its last row as though it had been deleted.
class ShrinkingModel : public TKVx_XUBTableViewModel {
 public:
  using TKVx_XUBTableViewModel::TKVx_XUBTableViewModel;
  int numberOfItemsInSection(int section) const override {
    return TKVx_XUBTableViewModel::numberOfItemsInSection(section) - (section == 0 && lastRowGone ? 1 : 0);
  }
  bool lastRowGone = false;
};

TEST_F(CardTableTest, AChangedRowRedrawsItsCardAtOnceOutsideABlockAndABlockRedrawsOrReloadsOnlyForItsOwnChanges) {
  const auto rows = std::make_shared<ShrinkingModel>(std::vector<TKVx_XUBTableViewModel::Section>{
      {"Saved places", {Row("Home"), Row("Work"), Row("Gym")}}, {"Recent", {Row("Bridge Road")}}});
  controller->setModel(rows);
  screen.window().layoutIfNeeded();
  const auto tagOf = [&](NSIndexPath path) { return table().cellForItemAtIndexPath(path)->backgroundView()->tag(); };
  const int middle = controller->cellStyle()->backgroundTagForFirst(false, false, true);
  const int last = controller->cellStyle()->backgroundTagForFirst(false, true, true);

  rows->tableViewMoveRow(table(), {0, 0}, {5, 0});  // No such section: nothing moves.
  EXPECT_EQ(rows->numberOfItemsInSection(0), 3);

  // A row deleted from the end makes the row above it the last of its card; one added makes it a middle row again.
  rows->lastRowGone = true;
  table().deleteRowsAtIndexPaths({{0, 2}});
  screen.window().layoutIfNeeded();
  EXPECT_EQ(tagOf({0, 1}), last);
  rows->lastRowGone = false;
  table().insertRowsAtIndexPaths({{0, 2}});
  screen.window().layoutIfNeeded();
  EXPECT_EQ(tagOf({0, 1}), middle);

  // A block that only moves a row reloads the visible rows a moment after it ends, and redraws nothing at its end.
  int before = controller->displayed;
  table().beginUpdates();
  rows->tableViewMoveRow(table(), {0, 0}, {0, 1});
  table().endUpdates();
  EXPECT_EQ(controller->displayed, before);
  screen.window().layoutIfNeeded();  // The moved rows are shown again.
  before = controller->displayed;
  RunFor(0.2);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(controller->displayed, before);
  RunFor(0.1);  // A quarter of a second after the block.
  screen.window().layoutIfNeeded();
  EXPECT_GT(controller->displayed, before);
  // Reloaded without animation: no old row lingers beside its new one.
  const auto cellsInTable = std::ranges::count_if(
      table().subviews(), [](const auto& view) { return dynamic_cast<const UICollectionViewCell*>(view.get()); });
  EXPECT_EQ(static_cast<size_t>(cellsInTable), table().visibleCells().size());
  // Its marks do not outlive it: a later empty block neither redraws nor reloads.
  table().beginUpdates();
  rows->insertObject(Row("Station"), {1, 1});
  table().insertRowsAtIndexPaths({{1, 1}});
  table().endUpdates();
  screen.window().layoutIfNeeded();
  before = controller->displayed;
  table().beginUpdates();
  table().endUpdates();
  RunFor(TKVx_XUBTableView::TKVx_kXUBMutationTypeMoveReloadDelay + 0.05);
  screen.window().layoutIfNeeded();
  EXPECT_EQ(controller->displayed, before);
}

TEST_F(CardTableTest, RedrawingSectionsDressesAndLaysOutOnlyTheirRowsAndRedrawsTheirHeaderCards) {
  screen.window().layoutIfNeeded();
  const auto header = controller->tableViewViewForHeaderInSection(table(), 0);
  ASSERT_TRUE(header);
  const auto backgroundOf = [&] {
    return dynamic_cast<const TKVx_XUBCardTableViewCell&>(*header->subviews().front()).backgroundView();
  };
  const auto headerBackground = backgroundOf();
  controller->sections.clear();
  table().redrawVisibleCellsInSections({0});
  EXPECT_EQ(controller->sections, std::set<int>{0});
  EXPECT_NE(backgroundOf(), headerBackground);
  screen.window().layoutIfNeeded();
  const auto home = table().cellForItemAtIndexPath({0, 0});
  EXPECT_EQ(home->backgroundView()->frame(), CGRect(9, 0, 357, home->bounds().height()));

  // Without a cell style the header cards are left as they are.
  const auto redrawn = backgroundOf();
  table().setCellStyle(nullptr);
  table().redrawVisibleCellsInSections({0});
  EXPECT_EQ(backgroundOf(), redrawn);
}

/// Rows that are not the kit's model.
class PlainRows : public UICollectionViewDataSource {
 public:
  int numberOfSections() const override { return 1; }
  int numberOfItemsInSection(int /*section*/) const override { return rows; }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, NSIndexPath /*path*/) override {
    return view.dequeueReusableView<UICollectionViewCell>("plain");
  }
  int rows = 3;
};

TEST_F(CardTableTest, RowsOfAnotherSourceAreNotRedrawnAfterAnInsertion) {
  const auto rows = std::make_shared<PlainRows>();
  table().setDataSource(rows);
  screen.window().layoutIfNeeded();
  const int shown = controller->displayed;
  for (const bool inBlock : {false, true}) {
    if (inBlock) table().beginUpdates();
    ++rows->rows;
    table().insertRowsAtIndexPaths({{0, rows->rows - 1}});
    if (inBlock) table().endUpdates();
  }
  screen.window().layoutIfNeeded();
  EXPECT_LE(controller->displayed, shown + 2);  // Only the new rows, as they come into sight.
  // Rows of another source, without a model to measure them by, are as high as the least card row.
  const auto bare = MakeController<TKVx_XUBTableViewController>();
  screen.show(bare->view(), {0, 0, 375, 400});
  bare->tableView()->setDataSource(rows);
  EXPECT_EQ(bare->tableViewHeightForRow(*bare->tableView(), {0, 0}), 50 + 1.5);
  bare->view()->removeFromSuperview();

  // Blocks over those rows were not counted: back with the kit's model, a row added at the end redraws the card.
  table().setDataSource(controller->model());
  table().reloadData();
  screen.window().layoutIfNeeded();
  controller->model()->insertObject(Row("Station"), {0, 3});
  table().insertRowsAtIndexPaths({{0, 3}});
  screen.window().layoutIfNeeded();
  EXPECT_EQ(table().cellForItemAtIndexPath({0, 2})->backgroundView()->tag(),
            controller->cellStyle()->backgroundTagForFirst(false, false, true));
}

TEST_F(CardTableTest, OnlyRowsWithAnActionShowSelection) {
  const auto actions = std::make_shared<CollectionActions>();
  int taps = 0;
  actions->attachToObject(controller->model()->objectAtIndexPath({0, 1}), [&](auto&&...) {
    ++taps;
    return false;
  });
  table().setActions(actions);
  screen.tap(*table().cellForItemAtIndexPath({0, 1}));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(table().cellForItemAtIndexPath({0, 1})->isSelected());
  screen.tap(*table().cellForItemAtIndexPath({0, 0}));
  EXPECT_FALSE(table().cellForItemAtIndexPath({0, 0})->isSelected());
  auto& home = dynamic_cast<TKVx_XUBCardTableViewCell&>(*table().cellForItemAtIndexPath({0, 0}));
  home.setSelected(true, /*animated=*/true);
  EXPECT_FALSE(home.isSelected());
}

TEST_F(CardTableTest, AppearingAgainClearsTheSelectionFadingItOutOnlyWhenAnimated) {
  const auto actions = std::make_shared<CollectionActions>();
  actions->attachToObject(controller->model()->objectAtIndexPath({0, 1}), [](auto&&...) { return false; });
  table().setActions(actions);
  const auto work = table().cellForItemAtIndexPath({0, 1});
  work->setSelectionStyle(UICollectionViewCellSelectionStyle::kDefault);  // As a row that shows its selection.
  const auto shown = [&] { return !work->selectedBackgroundView()->isHidden(); };
  for (const bool animated : {true, false}) {
    screen.tap(*work);
    ASSERT_TRUE(shown());
    controller->viewWillAppear(animated);
    EXPECT_FALSE(work->isSelected());
    EXPECT_FALSE(table().indexPathForSelectedItem());
    EXPECT_EQ(shown(), animated) << animated;
    RunFor(1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(work->selectedBackgroundView()->alpha(), 1);
  }
  controller->setClearsSelectionOnViewWillAppear(false);
  screen.tap(*work);
  controller->viewWillAppear(true);
  EXPECT_TRUE(work->isSelected());
}

TEST_F(CardTableTest, ARowThatLeadsOnShowsAChevronAtItsEnd) {
  const auto actions = std::make_shared<CollectionActions>();
  actions->attachToObject(
      controller->model()->objectAtIndexPath({0, 1}), [](auto&&...) { return false; },
      &CollectionActions::Actions::navigateAction);
  table().setActions(actions);
  table().reloadData();
  screen.window().layoutIfNeeded();
  screen.savePNG(testing::TempDir() + "card_table_chevron.png");

  EXPECT_EQ(table().accessoryTypeForRow({0, 1}), XUBCellAccessoryType::kDisclosureIndicator);
  EXPECT_EQ(table().accessoryTypeForRow({0, 0}), XUBCellAccessoryType::kNone);
  const auto work = std::dynamic_pointer_cast<TKVx_XUBCardTableViewCell>(table().cellForItemAtIndexPath({0, 1}));
  const auto home = std::dynamic_pointer_cast<TKVx_XUBCardTableViewCell>(table().cellForItemAtIndexPath({0, 0}));
  ASSERT_TRUE(work && home);
  ASSERT_TRUE(dynamic_cast<TKVx_XUBDisclosureAccessoryView*>(work->accessoryView().get()));
  EXPECT_FALSE(home->accessoryView());
  const CGFloat chevron = work->accessoryView()->bounds().width();
  const CGFloat cardEnd = work->backgroundView()->frame().maxX();
  EXPECT_EQ(work->accessoryView()->frame().minX(), cardEnd - chevron - 16);
  EXPECT_NEAR(work->accessoryView()->frame().midY(), work->bounds().midY(), 1);
  EXPECT_EQ(home->contentView()->frame().maxX() - work->contentView()->frame().maxX(), chevron + 6);
  // While the interface turns, the columns right of the shortest content stay as they are.
  const UIEdgeInsets fixed = controller->fixedInsetsForSnapshotRotation(*controller->snapshotRotation());
  EXPECT_EQ(fixed.right, 375 - work->contentView()->frame().maxX());

  // Such a row is measured in the narrower width that its chevron leaves.
  std::string words;
  for (int word = 0; word < 17; ++word) words += "way ";
  const auto longRow = std::make_shared<TKVx_DRUXTextContentViewObject>(DRUXText("Work"), DRUXText(words));
  longRow->numberOfDetailTextLines = 0;
  ASSERT_GT(HeightOfContentViewObject(*longRow, 336), HeightOfContentViewObject(*longRow, 354));
  controller->model()->insertObject(longRow, {2, 0});
  table().reloadData();
  actions->attachToObject(longRow, [](auto&&...) { return false; }, &CollectionActions::Actions::navigateAction);
  EXPECT_EQ(TKVx_XUBCardTableViewCell::heightForObject(*longRow, {2, 0}, table()),
            HeightOfContentViewObject(*longRow, 336));
}

TEST_F(CardTableTest, ACellKeepsItsContentViewForObjectsOfTheSameKindAndNoneForNoObject) {
  const auto cell = MakeView<TKVx_XUBCardTableViewCell>(CGRect(0, 0, 300, 50));
  EXPECT_TRUE(cell->shouldUpdateCellWithObject(Row("Home")));
  const auto shown = cell->cardContentView();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->superview(), cell->contentView().get());
  EXPECT_TRUE(cell->shouldUpdateCellWithObject(Row("Work")));
  EXPECT_EQ(cell->cardContentView(), shown);
  EXPECT_TRUE(cell->shouldUpdateCellWithObject(nullptr));
  EXPECT_FALSE(cell->cardContentView());
  EXPECT_FALSE(shown->superview());
  EXPECT_TRUE(controller->cellStyle()->tableViewViewForContentViewObject(table(), nullptr, 0));
}

TEST_F(CardTableTest, ACellTakesAContentViewOfTheNewKindFillingItsContentAndPassesReuseOn) {
  const auto cell = MakeView<TKVx_XUBCardTableViewCell>(CGRect(0, 0, 300, 50));
  cell->shouldUpdateCellWithObject(Row("Home"));
  const auto text = cell->cardContentView();
  cell->shouldUpdateCellWithObject(std::make_shared<TKVx_XUBLoadingContentViewObject>());
  const auto loading = std::dynamic_pointer_cast<TKVx_XUBLoadingContentView>(cell->cardContentView());
  ASSERT_TRUE(loading);
  EXPECT_FALSE(text->superview());
  EXPECT_EQ(loading->superview(), cell->contentView().get());
  EXPECT_EQ(loading->frame(), cell->contentView()->bounds());
  EXPECT_TRUE(loading->activityIndicator()->isAnimating());
  cell->prepareForReuse();
  EXPECT_FALSE(loading->activityIndicator()->isAnimating());
}

TEST_F(CardTableTest, RightToLeftACardsChevronMovesToItsLeftButATransparentRowKeepsItsOwnPlaces) {
  const auto actions = std::make_shared<CollectionActions>();
  actions->attachToObject(
      controller->model()->objectAtIndexPath({0, 1}), [](auto&&...) { return false; },
      &CollectionActions::Actions::navigateAction);
  table().setActions(actions);
  screen.setRightToLeft(true);
  table().reloadData();
  const auto transparent = MakeView<TKVx_XUBTransparentTableViewCell>(CGRect(0, 700, 375, 50));
  controller->cellStyle()->tableViewWillDisplayCell(table(), *transparent, {0, 0});
  transparent->setAccessoryView(TKVx_XUBDisclosureAccessoryView::accessoryView());
  table().addSubview(transparent);
  screen.window().layoutIfNeeded();

  const auto work = std::dynamic_pointer_cast<TKVx_XUBCardTableViewCell>(table().cellForItemAtIndexPath({0, 1}));
  ASSERT_TRUE(work && work->accessoryView());
  EXPECT_EQ(work->accessoryView()->frame().minX(), work->backgroundView()->frame().minX() + 16);
  EXPECT_EQ(dynamic_cast<const UIImageView&>(*work->accessoryView()).image().imageOrientation(),
            UIImageOrientation::kUpMirrored);
  EXPECT_EQ(transparent->accessoryView()->frame().maxX(), transparent->backgroundView()->frame().maxX() - 16);

  // As drawn, the chevron points the other way from a left-to-right row's: mirrored once, not twice.
  const auto drawnChevron = [&](bool mirror) {
    const auto row = std::dynamic_pointer_cast<TKVx_XUBCardTableViewCell>(table().cellForItemAtIndexPath({0, 1}));
    const UIView& chevron = *row->accessoryView();
    const CGRect rect = chevron.convertRectToView(chevron.bounds(), nullptr);
    const UIImage shot = screen.render();
    const int scale = static_cast<int>(shot.scale());
    std::vector<uint32_t> pixels;
    for (int y = static_cast<int>(rect.minY()) * scale; y < static_cast<int>(rect.maxY()) * scale; ++y) {
      for (int x = 0; x < static_cast<int>(rect.width()) * scale; ++x) {
        const int column = mirror ? static_cast<int>(rect.width()) * scale - 1 - x : x;
        pixels.push_back(shot.bitmap()->argbAt(static_cast<int>(rect.minX()) * scale + column, y));
      }
    }
    return pixels;
  };
  const std::vector<uint32_t> rightToLeft = drawnChevron(false);
  screen.setRightToLeft(false);
  table().reloadData();
  screen.window().layoutIfNeeded();
  ASSERT_NE(drawnChevron(false), drawnChevron(true)) << "a chevron that looks the same mirrored";
  EXPECT_EQ(rightToLeft, drawnChevron(true));
}

TEST_F(CardTableTest, ACardTakesItsNewShapeAtOnceInsideAnAnimationButMovesWithAnEditingTransition) {
  const auto cell = table().cellForItemAtIndexPath({0, 1});
  UIView::animate({.duration = 1}, [&] {
    cell->setFrame({cell->frame().origin, {300, cell->frame().height()}});
    cell->layoutIfNeeded();
  });
  EXPECT_EQ(cell->backgroundView()->layer().presentation().bounds.width(), 300 - 18);
  RunFor(1);
  // After an editing transition its layout is no longer animated.
  cell->setEditing(true, /*animated=*/true);
  RunFor(1);
  cell->setEditing(false, /*animated=*/false);
  UIView::animate({.duration = 1}, [&] {
    cell->setFrame({cell->frame().origin, {375, cell->frame().height()}});
    cell->layoutIfNeeded();
  });
  EXPECT_EQ(cell->backgroundView()->layer().presentation().bounds.width(), 375 - 18);
}

TEST_F(CardTableTest, OnATabletACardNarrowsForEditingAlongWithTheTransition) {
  UIScreen::main().setTraits(
      UITraitCollection::system().overriddenBy({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad}));
  table().reloadData();
  screen.window().layoutIfNeeded();
  const auto cell = table().cellForItemAtIndexPath({0, 1});
  const CGFloat card = cell->backgroundView()->frame().width();
  cell->setEditing(true, /*animated=*/true);
  RunFor(0.15);
  const CGFloat midway = cell->backgroundView()->layer().presentation().bounds.width();
  EXPECT_GT(midway, card - 28);
  EXPECT_LT(midway, card);
  RunFor(0.2);
  EXPECT_EQ(cell->backgroundView()->frame().width(), card - 28);
  cell->setEditing(false, /*animated=*/false);
  UIScreen::main().setTraits(UITraitCollection::system());
}

TEST(CardStyleTest, TellsEachBackgroundApartAndDrawsItsDividerInsideThePadding) {
  TKVx_XUBCardStyle style;
  EXPECT_EQ(TKVx_XUBCardStyle::shadowPlusBorderWidthForCardStyle(style), 2);
  const struct {
    bool first, last, highlighted, divider, inset;
    int cacheKey, tag;
  } cases[] = {
      {false, true, false, false, true, 18, 13},
      {true, true, true, true, false, 15, 23},
      {false, false, true, false, true, 20, 12},
  };
  for (const auto& test : cases) {
    style.setShouldInsetCellDividers(test.inset);
    EXPECT_EQ(style.cacheKeyForFirst(test.first, test.last, test.highlighted, test.divider), test.cacheKey);
    EXPECT_EQ(style.backgroundTagForFirst(test.first, test.last, test.divider), test.tag);
  }

  const auto divider = [](CGFloat from, CGFloat to) {
    CGPath path;
    path.moveTo({from, 50.5});
    path.addLineTo({to, 50.5});
    path.closeSubpath();
    return path;
  };
  style.setShouldInsetCellDividers(false);
  EXPECT_EQ(style.dividerPathForRect({0, 0, 100, 50}), divider(0.5, 99.5));
  style.setShouldInsetCellDividers(true);
  EXPECT_EQ(style.dividerPathForRect({0, 0, 100, 50}), divider(16.5, 83.5));
}

TEST(CardStyleTest, AHighlightedCardFadesDownwardsByNightAndIsEvenByDay) {
  TKVx_XUBCardStyle style;
  const auto greyAt = [&](CGFloat y) {
    return PixelAt(style.imageForFirst(true, true, /*highlighted=*/true, false), {24, y}) & 0xFF;
  };
  EXPECT_EQ(greyAt(4), 224u);
  EXPECT_EQ(greyAt(44), 224u);
  style.setUsesDarkTheme(true);
  EXPECT_NEAR(greyAt(4), 85, 6);
  EXPECT_NEAR(greyAt(44), 34, 6);
  EXPECT_GT(greyAt(4), greyAt(24));
  EXPECT_GT(greyAt(24), greyAt(44));
}

TEST(CardStyleTest, ACardsEdgeIsAFaintLineInAFainterShadowAndTheLastRowHasNoDivider) {
  TKVx_XUBCardStyle style;
  const UIImage middle = style.imageForFirst(false, false, false, false);
  const uint32_t shadow = PixelAt(middle, {0.5, 24}) >> 24, border = PixelAt(middle, {1, 24}) >> 24;
  EXPECT_GT(shadow, 0u);
  EXPECT_LT(shadow, 0x10u);
  EXPECT_GT(border, 0x10u);
  EXPECT_LT(border, 0x30u);
  EXPECT_EQ(PixelAt(middle, {1.5, 24}), 0xFFFFFFFFu);
  // Below the last row of a card is only its shadow, divider or not.
  EXPECT_EQ(PixelAt(style.imageForFirst(false, true, false, true), {24, 48.5}), 0u);
}

TEST_F(CardTableTest, ACardSwipedWithTheControllersAnimationsFollowsOneFingerOnly) {
  const auto swipe = std::make_shared<SwipeableAnimations>(controller, controller->view(), controller->tableView());
  controller->setTableViewAnimations(swipe);
  swipe->panGestureRecognizer()->setEnabled(true);
  const CGPoint onHome = table().convertPointToView(table().rectForRowAtIndexPath({0, 0}).center(), nullptr);
  using enum UITouchPhase;
  screen.touch(kBegan, onHome);
  screen.touch(kBegan, onHome + CGPoint{0, 20}, 1);
  screen.touch(kMoved, onHome + CGPoint{120, 0});
  EXPECT_FALSE(swipe->dismissSnapshotView());
  screen.touch(kEnded, onHome + CGPoint{0, 20}, 1);
  screen.touch(kEnded, onHome + CGPoint{120, 0});

  screen.touch(kBegan, onHome);
  screen.touch(kMoved, onHome + CGPoint{60, 0});
  screen.touch(kMoved, onHome + CGPoint{120, 0});
  ASSERT_TRUE(swipe->dismissSnapshotView());
  EXPECT_FALSE(swipe->dismissSnapshotView()->transform().isIdentity());
  screen.touch(kEnded, onHome + CGPoint{120, 0});
  RunFor(1);
  EXPECT_EQ(swipe->cancelled, 1);
}

TEST_F(CardTableTest, InABottomSheetTheSheetDragsWithTheTable) {
  const auto cards = MakeController<TKVx_XUBTableViewController>();
  const auto sheet = MakeController<TKVx_XUBBottomSheetController>(cards);
  sheet->view();
  ASSERT_TRUE(sheet->sheetContainer());
  EXPECT_EQ(sheet->sheetContainer()->sheet()->scrollView(), cards->tableView());
  // A style given later is the loaded table's too.
  const auto style = std::make_shared<TKVx_XUBTableCellStyle>();
  cards->setCellStyle(style);
  EXPECT_EQ(cards->tableView()->cellStyle(), style);
  cards->setCellStyle(nullptr);  // Then rows are not dressed.
  const auto cell = MakeView<TKVx_XUBCardTableViewCell>();
  cards->tableViewWillDisplayCell(*cards->tableView(), *cell, {0, 0});
  EXPECT_FALSE(cell->backgroundView());
}

/// Keeps the sections that a swipe tells it of.
class SwipeWatcher : public TKVx_XUBTableViewDismissDelegate {
 public:
  bool tableViewCanSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int /*section*/) override { return false; }
  void tableViewWillBeginSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int section) override {
    began.push_back(section);
  }
  void tableViewDidCancelSwipeToDismissAtSection(TKVx_XUBTableView& /*table*/, int section) override {
    cancelled.push_back(section);
  }
  std::vector<int> began, cancelled;
};

TEST_F(CardTableTest, ASwipeTellsTheDelegateGivenLaterOfItsSection) {
  // The controller's own animations swipe nothing until enabled and allowed.
  const auto& own = *controller->tableViewAnimations();
  EXPECT_FALSE(own.panGestureRecognizer()->isEnabled());
  controller->tableViewAnimations()->handlePan(State::kBegan, {}, {}, table().rectForRowAtIndexPath({0, 0}).center());
  EXPECT_FALSE(own.dismissSnapshotView());

  SwipeableAnimations swipe(controller, controller->view(), controller->tableView());
  const auto watcher = std::make_shared<SwipeWatcher>();
  swipe.setDelegate(watcher);
  EXPECT_EQ(swipe.delegate(), watcher);
  const CGPoint onRecent = table().rectForRowAtIndexPath({2, 0}).center();
  swipe.handlePan(State::kBegan, {}, {}, onRecent);
  swipe.handlePan(State::kCancelled, {}, {}, onRecent);
  EXPECT_EQ(watcher->began, std::vector<int>{2});
  EXPECT_EQ(watcher->cancelled, std::vector<int>{2});
  EXPECT_EQ(swipe.cancelled, 1);

  // A header card belongs to its section; the gap under a card to none.
  EXPECT_EQ(swipe.indexPathForSectionAtPoint(table().rectForHeaderInSection(2).center())->section, 2);
  EXPECT_FALSE(swipe.indexPathForSectionAtPoint({100, table().rectForSection(0).maxY() - 0.5}));
}

TEST_F(CardTableTest, ATouchOverNoCardStartsNoSwipe) {
  SwipeableAnimations swipe(controller, controller->view(), controller->tableView());
  swipe.handlePan(State::kBegan, {}, {}, {100, 830});
  EXPECT_FALSE(swipe.dismissSnapshotView());
  EXPECT_EQ(swipe.cancelled, 0);

  // Dragged there, the recogniser is called off and may take the next drag.
  const auto dragged = std::make_shared<SwipeableAnimations>(controller, controller->view(), controller->tableView());
  controller->setTableViewAnimations(dragged);
  dragged->panGestureRecognizer()->setEnabled(true);
  using enum UITouchPhase;
  screen.touch(kBegan, {100, 830});
  screen.touch(kMoved, {160, 830});
  screen.touch(kMoved, {220, 830});
  EXPECT_NE(dragged->panGestureRecognizer()->state(), State::kChanged);
  screen.touch(kEnded, {220, 830});
  EXPECT_FALSE(dragged->dismissSnapshotView());
  EXPECT_EQ(dragged->cancelled, 0);
  EXPECT_TRUE(dragged->panGestureRecognizer()->isEnabled());
}

}  // namespace

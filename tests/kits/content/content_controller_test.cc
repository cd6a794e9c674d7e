#include "kits/content/controller/card_metrics.h"
#include "kits/content/controller/collection_views.h"
#include "kits/content/controller/delegate_dispatcher.h"
#include "kits/content/controller/expanding_flow_layout.h"
#include "kits/content/controller/flow_layout_controller.h"
#include "kits/content/controller/secondary_target.h"
#include "kits/content/menu/context_menu_controller.h"
#include "list_test.h"
#include "platform/views/input/edit_menu.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(ListTest, DividersAndPositionsFollowThePlaceInTheList) {
  show({"", RowOfHeight(43.2), RowOfHeight(40), "", "", RowOfHeight(40), RowOfHeight(40), RowOfHeight(40)});
  EXPECT_EQ(cell(0).frame(), CGRect(0, 0, 320, 44));
  EXPECT_NEAR(cell(0).contentView()->frame().height(), 43.2, 1e-9);
  EXPECT_EQ(cell(0).dividerView().frame(), CGRect(72, 43.5, 248, 0.5));
  EXPECT_EQ(cell(1).dividerView().frame().minX(), 0);
  EXPECT_NE(screen.pixel({200, 43.75}), 0xFFFFFFFF);
  EXPECT_TRUE(cell(2, 2).dividerView().isHidden());
  EXPECT_EQ(cell(0, 2).sectionOrdinalPosition, HWQOrdinalPosition::kFirst);
  EXPECT_EQ(cell(1, 2).sectionOrdinalPosition, HWQOrdinalPosition::kMiddle);
  EXPECT_EQ(cell(2, 2).sectionOrdinalPosition, HWQOrdinalPosition::kLast);
  EXPECT_EQ(TKVx_DRUXNextIndexPathInCollectionView({0, 1}, view()), (NSIndexPath{2, 0}));
  EXPECT_EQ(TKVx_DRUXPreviousIndexPathInCollectionView({2, 0}, view()), (NSIndexPath{0, 1}));
  EXPECT_EQ(TKVx_DRUXNextIndexPathInCollectionView({2, 2}, view()), std::nullopt);

  screen.setRightToLeft(true);
  for (int layouts = 0; layouts < 2; ++layouts) {
    cell(0).setNeedsLayout();
    EXPECT_EQ(cell(0).dividerView().frame(), CGRect(0, 43.5, 248, 0.5));
  }
}

TEST_F(ListTest, EachRowButTheLastOfASectionHasADivider) {
  using enum DRUXCellDividerType;
  const auto rows = {RowOfHeight(40), RowOfHeight(40), RowOfHeight(40), RowOfHeight(40)};
  const auto row = rows.begin();
  show({"", row[0], row[1], "", row[2], row[3]});
  const struct {
    NSIndexPath path;
    DRUXCellDividerType type;
    std::optional<CGFloat> dividerX;
  } cases[] = {{{0, 0}, kInset, 72}, {{0, 1}, kFullWidth, 0}, {{1, 0}, kInset, 72}, {{1, 1}, kNone, std::nullopt}};
  for (int i = 0; const auto& [path, type, dividerX] : cases) {
    SCOPED_TRACE(testing::Message() << path);
    EXPECT_EQ(row[i++]->cellDividerType, type);
    const UIView& divider = cell(path.item, path.section).dividerView();
    EXPECT_EQ(divider.isHidden() ? std::nullopt : std::optional(divider.frame().minX()), dividerX);
  }
}

TEST_F(ListTest, FullBleedSectionsRunBetweenHairlines) {
  struct FullBleed : TKVx_DRUXCollectionViewListener {
    void willDisplayCell(UICollectionView&, UICollectionViewCell& cell, NSIndexPath) override {
      static_cast<TKVx_DRUXCollectionViewCell&>(cell).isFullBleedStyle = true;
    }
  };
  const auto listener = std::make_shared<FullBleed>();
  list->addCollectionViewListener(listener);
  const auto quiet = RowOfHeight(40);
  quiet->omitSectionHairlineDivider = true;
  show({"", RowOfHeight(40), RowOfHeight(40), "", RowOfHeight(40), quiet, "", RowOfHeight(40)});
  const struct {
    NSIndexPath path;
    bool top, bottom, divider;
  } cases[] = {{{0, 0}, false, false, true},
               {{0, 1}, false, true, false},
               {{1, 0}, true, false, true},
               {{1, 1}, false, false, true},
               {{2, 0}, true, true, false}};
  for (const auto& [path, top, bottom, divider] : cases) {
    SCOPED_TRACE(testing::Message() << path);
    const TKVx_DRUXCollectionViewCell& shown = cell(path.item, path.section);
    EXPECT_EQ(!shown.topHairlineView().isHidden(), top);
    EXPECT_EQ(!shown.bottomHairlineView().isHidden(), bottom);
    EXPECT_EQ(!shown.dividerView().isHidden(), divider);
  }
  EXPECT_EQ(cell(0, 1).topHairlineView().frame(), CGRect(0, -0.5, 320, 0.5)) << "just above the row";
  EXPECT_EQ(cell(0, 2).bottomHairlineView().frame(), CGRect(0, 39.5, 320, 0.5)) << "along its foot";
}

TEST_F(ListTest, ACellKeepsItsContentViewForObjectsOfOneClass) {
  const auto cell = MakeView<TKVx_DRUXCollectionViewCell>();
  EXPECT_FALSE(cell->shouldUpdateCellWithObject(std::make_shared<CollectionObject>()));
  EXPECT_EQ(cell->innerContentView(), nullptr);
  const ContentViewObjectPtr spacer = RowOfHeight(10);
  ASSERT_TRUE(cell->shouldUpdateCellWithObject(spacer));
  const auto content = cell->innerContentView();
  EXPECT_TRUE(cell->shouldUpdateCellWithObject(RowOfHeight(20)));
  EXPECT_FALSE(cell->shouldUpdateCellWithObject(std::make_shared<CollectionObject>()));
  EXPECT_EQ(cell->innerContentView(), content);
  EXPECT_TRUE(cell->shouldUpdateCellWithObject(TextRow()));
  EXPECT_NE(cell->innerContentView(), content);
  EXPECT_EQ(content->superview(), nullptr);
}

TEST_F(ListTest, CardCornersAreRoundedInsideTheBorder) {
  TKVx_HWQCollectionViewStyleController style;
  style.borderRadius = 2;
  for (const auto& [width, scale, radius] : {std::tuple(0.0, 2.0, 2.0), {1, 3, 1.5}, {0.2, 2, 1.5}, {6, 2, 0}}) {
    UIScreen::main().setTraits({.displayScale = scale});
    style.borderWidth = width;
    EXPECT_EQ(TKVx_DRUXCellCornerRadiusForStyleController(style), radius) << width << " at " << scale;
  }
}

TEST_F(ListTest, ScrollingReusesCellsAndTellsListeners) {
  struct Listener : TKVx_DRUXCollectionViewListener {
    std::set<std::shared_ptr<UIView>> cells;
    int drags = 0;
    void willDisplayCell(UICollectionView&, UICollectionViewCell& cell, NSIndexPath) override {
      cells.insert(UIView::shared(&cell));
    }
    void scrollViewWillBeginDragging(UIScrollView&) override { ++drags; }
  };
  const auto listener = std::make_shared<Listener>();
  list->addCollectionViewListener(listener);
  DRUXSectionedArray rows;
  for (int i = 0; i < 30; ++i) rows.push_back(TextRow(std::to_string(i)));
  show(rows);
  for (int i = 0; i < 5; ++i) screen.drag({100, 390}, {100, 10});
  dispatch::RunFor(2);
  EXPECT_EQ(screen.spokenLabels().back(), "29");
  EXPECT_EQ(listener->drags, 5);
  EXPECT_LE(listener->cells.size(), 10u);
}

TEST_F(ListTest, RowsAreReplacedInPlaceOrByANewModel) {
  show({TextRow("300 m"), TextRow("Turn left")});
  const auto* second = &cell(1);
  model->removeObjectAtIndexPath({0, 0});
  model->insertObject(TextRow("250 m", "Slow traffic"), {0, 0});
  view().reloadItemsAtIndexPaths({{0, 0}}, false);
  EXPECT_THAT(screen.spokenLabels(), ElementsAre("250 m, Slow traffic", "Turn left"));
  EXPECT_EQ(&cell(1), second);
  EXPECT_EQ(cell(1).frame().minY(), cell(0).frame().maxY());

  show({TextRow("Arrive"), std::make_shared<CollectionObject>()});
  EXPECT_THAT(VisibleTexts(view()), ElementsAre("Arrive"));
  EXPECT_EQ(cell(1).frame().height(), 44) << "an object without a cell class gets an empty cell";
}

TEST_F(ListTest, EditsReportPathsThatTheViewAnimates) {
  const auto hidden = TextRow("Hidden");
  hidden->visibilityRepressed = true;
  show({TextRow("300 m"), hidden, TextRow("Turn left")});
  EXPECT_EQ(view().numberOfItemsInSection(0), 2);
  const auto turn = UIView::shared(&cell(1));
  const CGPoint before = turn->center();
  EXPECT_EQ(view().visibleCells().size(), 2u);

  UICollectionViewUpdates updates;
  updates.deletedItems.insert(model->removeObjectAtIndexPath({0, 0}).value());
  updates.insertedItems.insert(model->addObject(TextRow("Arrive")).value());
  EXPECT_THAT(updates.insertedItems, ElementsAre(NSIndexPath{0, 1}));
  view().performBatchUpdates(updates, /*animated=*/true);
  EXPECT_EQ(&cell(0), turn.get());
  EXPECT_EQ(turn->layer().presentation().position, before) << "moves up rather than reloading";
  EXPECT_EQ(turn->frame().minY(), 0);
  dispatch::RunFor(1);
  EXPECT_THAT(VisibleTexts(view()), ElementsAre("Turn left", "Arrive"));
  EXPECT_EQ(model->objectAtUnresolvedIndexPath({0, 0}), hidden);
}

TEST_F(ListTest, ATapRunsTheActionUnlessTheClientRefuses) {
  struct Client : UICollectionViewDelegate {
    std::vector<CollectionObjectPtr> opened;
    void open(const CollectionObjectPtr& object) { opened.push_back(object); }
    std::optional<bool> shouldSelectItemAtIndexPath(UICollectionView&, NSIndexPath path) override {
      return path.item == 0 ? std::optional(false) : std::nullopt;
    }
  };
  auto client = std::make_shared<Client>();
  const auto first = TextRow(), second = TextRow();
  drux_attachToClass<TKVx_DRUXTextContentViewObject>(list->actions(), client, &Client::open);
  show({first, second, RowOfHeight(40)});
  EXPECT_TRUE(cell(0).accessibilityTraits() & UIAccessibilityTraitButton);
  EXPECT_FALSE(cell(2).accessibilityTraits() & UIAccessibilityTraitButton);

  screen.touch(UITouchPhase::kBegan, screen.centerOf(cell(0)));
  dispatch::RunFor(0.2);
  EXPECT_TRUE(cell(0).inkViewForTapAtPoint({})->isInked());
  screen.touch(UITouchPhase::kEnded, screen.centerOf(cell(0)));
  list->setCollectionViewDelegate(client);
  for (int item = 0; item < 3; ++item) screen.tap(cell(item));
  EXPECT_THAT(client->opened, ElementsAre(first, second));
  EXPECT_TRUE(cell(1).isSelected());

  client = nullptr;
  list->actions().attachToObject(second, [](auto&&...) { return true; });
  screen.tap(cell(0));
  screen.tap(cell(1));
  EXPECT_EQ(view().indexPathForSelectedItem(), std::nullopt);
}

TEST(SecondaryTarget, AMethodIsCalledWithTheFirstArgumentsItTakesAndAnswersWhatItReturns) {
  struct Screen {
    bool close(const CollectionObjectPtr&) const { return true; }
  };
  struct Client : Screen {
    std::vector<std::string> calls;
    void refresh() { calls.push_back("refresh"); }
    bool isOpen() const { return open_; }
    void open(const CollectionObjectPtr& object, const std::shared_ptr<void>& target) {
      calls.push_back(object == row && target == owner ? "open" : "open with others");
    }
    bool consume(const CollectionObjectPtr&, const std::shared_ptr<void>&, NSIndexPath path) {
      calls.push_back("consume " + std::to_string(path.item));
      return true;
    }
    int count(const CollectionObjectPtr&) { return 2; }
    CollectionObjectPtr row = TextRow();
    std::shared_ptr<void> owner = std::make_shared<int>();
    bool open_ = true;
  };
  auto client = std::make_shared<Client>();
  const struct {
    CollectionActions::Action action;
    bool answer;
    const char* call;
  } cases[] = {
      {TapActionForSecondaryTarget(client, &Client::refresh), false, "refresh"},
      {TapActionForSecondaryTarget(client, &Client::open), false, "open"},
      {TapActionForSecondaryTarget(client, &Client::consume), true, "consume 3"},
  };
  for (const auto& [action, answer, call] : cases) {
    SCOPED_TRACE(call);
    client->calls.clear();
    EXPECT_EQ(action(client->row, client->owner, {0, 3}), answer);
    EXPECT_THAT(client->calls, ElementsAre(call));
  }
  EXPECT_TRUE(TapActionForSecondaryTarget(client, &Client::count)(client->row, client->owner, {}));
  EXPECT_TRUE(TapActionForSecondaryTarget(client, &Client::isOpen)(client->row, client->owner, {})) << "a const one";
  EXPECT_TRUE(TapActionForSecondaryTarget(client, &Client::close)(client->row, client->owner, {}))
      << "an inherited one";

  const CollectionObjectPtr row = client->row;
  const std::shared_ptr<void> owner = client->owner;
  const std::weak_ptr<Client> gone = client;
  client = nullptr;
  EXPECT_TRUE(gone.expired()) << "the action does not keep its target";
  EXPECT_FALSE(cases[2].action(row, owner, {0, 3}));

  CollectionActions actions;
  const auto unattached = TextRow();
  EXPECT_EQ(drux_attachToObject(actions, unattached, std::shared_ptr<Client>(), &Client::refresh), unattached);
  EXPECT_FALSE(actions.isObjectActionable(unattached)) << "no target";
}

/// A row as high as a function of the width that it is measured at.
class MeasuredRow : public TKVx_DRUXBaseContentViewObject {
 public:
  struct View : TKVx_DRUXBaseContentView {
    static CGFloat heightForObject(const TKVx_DRUXContentViewObject& object, CGFloat width) {
      return static_cast<const MeasuredRow&>(object).height(width);
    }
  };

  explicit MeasuredRow(std::function<CGFloat(CGFloat)> height) : height(std::move(height)) {
    cellDividerPolicy = DRUXCellDividerPolicy::kCustom;
  }
  const ContentViewClass& contentViewClass() const override { return ContentViewClass::of<View>(); }

  std::function<CGFloat(CGFloat)> height;
};

TEST_F(ListTest, ItemsSpanTheListAndAreMeasuredClearOfTheSafeArea) {
  UIScreen::main().setGeometry({.size = {375, 812}, .safeAreaInsets = {.left = 44, .right = 44}});
  std::vector<CGFloat> measuredAt;
  const auto measure = [&](CGFloat width) {
    measuredAt.push_back(width);
    return width / 7;
  };
  const auto always = [](CGFloat height) { return [height](CGFloat) { return height; }; };
  model = std::make_shared<TKVx_DRUXMutableCollectionViewModel>(list);
  for (const auto& height :
       std::vector<std::function<CGFloat(CGFloat)>>{measure, always(INFINITY), always(NAN), always(-5)}) {
    model->appendSection();
    model->addObject(std::make_shared<MeasuredRow>(height));
  }
  list->setModel(model);
  screen.show(list->collectionView(), {0, 0, 375, 400});
  EXPECT_EQ(measuredAt.front(), 287) << "by the layout";
  EXPECT_EQ(cell(0).frame(), CGRect(0, 0, 375, 41));
  EXPECT_EQ(cell(0).contentView()->frame(), CGRect(44, 0, 287, 41));
  for (const int section : {1, 2, 3}) {
    EXPECT_EQ(view().collectionViewLayout().layoutAttributesForItemAtIndexPath({section, 0})->frame.size,
              (CGSize{section == 3 ? 0.0 : 375.0, 0}))
        << section;
  }
}

TEST_F(ListTest, HeadersComeFromTheirSource) {
  struct Source : TKVx_DRUXCollectionViewHeaderViewSource {
    std::shared_ptr<UIView> header = MakeView();
    std::shared_ptr<UIView> viewForHeaderInSection(UICollectionView&, int) override { return header; }
    CGFloat heightForHeaderInSection(UICollectionView&, int section) override { return section == 1 ? 30 : 0; }
  };
  const auto source = std::make_shared<Source>();
  list->setHeaderViewSource(source);
  show({"", RowOfHeight(39.5), "", RowOfHeight(40)});
  EXPECT_EQ(screen.frameOf(*source->header), CGRect(0, 40, 320, 30));
  EXPECT_EQ(cell(0, 1).frame().minY(), 70);
}

TEST_F(ListTest, AClientDelegateIsPutInFrontOnceTheViewLoads) {
  const auto client = std::make_shared<UICollectionViewDelegate>(),
             other = std::make_shared<UICollectionViewDelegate>();
  list->setCollectionViewDelegate(client);
  EXPECT_FALSE(list->isCollectionViewLoaded());
  const auto* dispatcher = dynamic_cast<TKVx_DRUXCollectionViewDelegateDispatcher*>(view().delegate().get());
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(dispatcher->contentController(), list);
  list->setCollectionViewDelegate(other);
  EXPECT_EQ(view().delegate().get(), dispatcher) << "kept for another client";
  list->setCollectionViewDelegate({});
  EXPECT_EQ(view().delegate(), list);
}

TEST_F(ListTest, WithScrollableAxesTheSafeAreaIsLeftToTheCellsToo) {
  UIScreen::main().setGeometry({.size = {375, 812}, .safeAreaInsets = {.left = 44, .right = 44}});
  show({TextRow("Quay")});
  using enum UIScrollViewContentInsetAdjustmentBehavior;
  const CGFloat safeSides = view().safeAreaInsets().horizontal();
  ASSERT_GT(safeSides, 0);
  for (const auto behavior : {kAutomatic, kScrollableAxes, kNever, kAlways}) {
    view().setContentInsetAdjustmentBehavior(behavior);
    CGFloat extra = 0;
    TKVx_DRUXContentInsetsForCellInCollectionView(view(), &extra);
    EXPECT_EQ(extra, behavior == kAlways ? 0 : safeSides) << static_cast<int>(behavior);
  }
}

/// Another model of objects: it answers two rows that could measure themselves, in plain cells.
struct PlainSource : CollectionModel {
  int numberOfSections() const override { return 1; }
  int numberOfItemsInSection(int) const override { return 2; }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, NSIndexPath) override {
    return view.dequeueReusableView<UICollectionViewCell>("plain");
  }
  CollectionObjectPtr objectAtIndexPath(NSIndexPath) const override { return row; }

  CollectionObjectPtr row = TextRow("Quay", "A subtitle makes it taller");
};

TEST_F(ListTest, ItemsOfAnotherDataSourceAreOfTheDefaultHeight) {
  const auto source = std::make_shared<PlainSource>();
  show({source->row});
  TKVx_DRUXCollectionViewFlowLayoutController sizes;
  ASSERT_NE(sizes.sizeForItemAtIndexPath(view(), {0, 0})->height, 44) << "in the kit's own model it measures itself";
  view().setDataSource(source);
  EXPECT_EQ(sizes.sizeForItemAtIndexPath(view(), {0, 1}), (CGSize{320, 44}));
}

TEST_F(ListTest, AnItemIsAsHighAsItsCellClassSaysWhenThatIsAHeight) {
  static CGFloat answer = 0;
  static const CollectionCellClass measuring{
      typeid(UICollectionViewCell),
      []() -> std::shared_ptr<UICollectionReusableView> { return MakeView<UICollectionViewCell>(); }, false,
      [](const CollectionObject&, CGFloat, NSIndexPath, const UICollectionView&,
         const TKVx_HWQCollectionViewStyleController&) { return answer; }};
  struct Measured : CollectionObject {
    const CollectionCellClass* collectionViewCellClass() const override { return &measuring; }
  };
  show({std::make_shared<Measured>(), std::make_shared<CollectionObject>()});
  TKVx_DRUXCollectionViewFlowLayoutController sizes;
  struct Case {
    CGFloat answer;
    CGSize size;
  };
  for (const Case& each : std::vector<Case>{{30, {320, 30}},
                                            {std::numeric_limits<CGFloat>::infinity(), {320, 0}},
                                            {std::numeric_limits<CGFloat>::quiet_NaN(), {320, 0}},
                                            {-5, CGSizeZero}}) {
    answer = each.answer;
    EXPECT_EQ(sizes.sizeForItemAtIndexPath(view(), {0, 0}), each.size) << each.answer;
  }
  EXPECT_EQ(sizes.sizeForItemAtIndexPath(view(), {0, 1}), (CGSize{320, 44})) << "a cell class that does not measure";
}

TEST_F(ListTest, TheClientAnswersTheQuestionsButTheNewsIsTheControllers) {
  struct Client : UICollectionViewDelegate {
    std::optional<bool> shouldSelectItemAtIndexPath(UICollectionView&, NSIndexPath) override { return false; }
    std::optional<bool> shouldShowMenuForItemAtIndexPath(UICollectionView&, NSIndexPath) override { return true; }
    std::optional<bool> canPerformAction(UICollectionView&, UIEditAction action, NSIndexPath) override {
      return action == UIEditAction::kCopy;
    }
    std::optional<NSIndexPath> targetIndexPathForMove(UICollectionView&, NSIndexPath, NSIndexPath) override {
      return NSIndexPath{0, 0};
    }
    void didSelectItemAtIndexPath(UICollectionView&, NSIndexPath) override { news.push_back("selected"); }
    void willDisplayCell(UICollectionView&, UICollectionViewCell&, NSIndexPath) override { news.push_back("shown"); }
    void performAction(UICollectionView&, UIEditAction, NSIndexPath) override { news.push_back("performed"); }
    std::vector<std::string> news;
  };
  struct Listener : TKVx_DRUXCollectionViewListener {
    void willDisplayCell(UICollectionView&, UICollectionViewCell&, NSIndexPath) override { ++shown; }
    int shown = 0;
  };
  const auto client = std::make_shared<Client>();
  const auto listener = std::make_shared<Listener>();
  list->addCollectionViewListener(listener);
  list->setCollectionViewDelegate(client);
  show({TextRow("Quay"), TextRow("Mill Lane")});
  screen.tap(cell(0));
  EXPECT_EQ(view().indexPathForSelectedItem(), std::nullopt);

  UIMenuController& menu = UIMenuController::shared();
  screen.press(screen.centerOf(cell(1)), 1);
  ASSERT_EQ(menu.menuItems().size(), 1u);
  EXPECT_EQ(menu.menuItems()[0].title, "Copy");
  menu.chooseItem(0);
  EXPECT_GT(listener->shown, 0);
  EXPECT_THAT(client->news, IsEmpty());
  // A move lands where the client says.
  EXPECT_EQ(view().delegate()->targetIndexPathForMove(view(), {0, 1}, {0, 1}), (NSIndexPath{0, 0}));

  // Without the client's answer, no menu.
  list->setCollectionViewDelegate({});
  screen.press(screen.centerOf(cell(1)), 1);
  EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(ListTest, CardsAreInsetAndRoundedAtTheirEnds) {
  struct Cards : TKVx_DRUXCollectionContentController {
    std::optional<HWQCellStyle> cellStyleForSection(int) const override { return HWQCellStyle::kCard; }
  };
  list = std::make_shared<Cards>();
  list->styleController()->cellStyle = HWQCellStyle::kCard;
  list->styleController()->innerBackgroundColor = UIColor::redColor();
  show({"", RowOfHeight(40), "", RowOfHeight(40), RowOfHeight(39.5), RowOfHeight(40)});
  EXPECT_EQ(cell(0).contentView()->frame(), CGRect(2.5, 2.5, 315, 40));
  EXPECT_EQ(cell(0).contentView()->layer().maskedCorners(), kCALayerAllCorners);
  EXPECT_TRUE(cell(0).dividerView().isHidden());
  EXPECT_EQ(cell(1, 1).contentView()->layer().maskedCorners(), 0u);
  EXPECT_EQ(cell(1, 1).dividerView().frame(), CGRect(74, 39.5, 244, 0.5));
  EXPECT_EQ(screen.pixel({30, cell(1, 1).frame().minY()}), 0xFFFF0000);
  EXPECT_NE(screen.pixel({30, 1}), 0xFFFF0000);

  const auto insets = [&](DRUXCardInsetType type) {
    return TKVx_DRUXCardMetrics::cardContentInsetsForStyleController(*list->styleController(), type,
                                                                     UIUserInterfaceSizeClass::kRegular, true, false);
  };
  EXPECT_EQ(insets(DRUXCardInsetType::kWide), (UIEdgeInsets{8, 5.5, 0, 5.5}));
  UIScreen::main().setTraits({.userInterfaceIdiom = UIUserInterfaceIdiom::kPad});
  EXPECT_EQ(insets(DRUXCardInsetType::kWide), (UIEdgeInsets{12, 169.5, 0, 169.5}));
  EXPECT_EQ(insets(DRUXCardInsetType::kSideBySide), (UIEdgeInsets{12, 13.5, 9.5, 1.5}));
}

TEST_F(ListTest, CardMarginsWidenOnlyOnATabletOfRegularWidth) {
  using enum DRUXCardInsetType;
  using enum UIUserInterfaceSizeClass;
  TKVx_HWQCollectionViewStyleController style;
  TKVx_DRUXCardMetrics::configureStyleController(style);
  const CGFloat edge = TKVx_DRUXCardMetrics::defaultCardBorderWidth() + 2;
  const struct {
    UIUserInterfaceIdiom idiom;
    UIUserInterfaceSizeClass width;
    DRUXCardInsetType type;
    bool first, last;
    UIEdgeInsets card;
    CGFloat nonCardSide;
  } cases[] = {
      {UIUserInterfaceIdiom::kPhone, kRegular, kMedium, false, false, {8, 8 - edge, 0, 8 - edge}, 0},
      {UIUserInterfaceIdiom::kPhone, kRegular, kNarrow, true, true, {8, 8 - edge, 8 - edge, 8 - edge}, 0},
      {UIUserInterfaceIdiom::kPad, kCompact, kWide, true, true, {8, 8 - edge, 12 - edge, 8 - edge}, 0},
      {UIUserInterfaceIdiom::kPad, kRegular, kNarrow, true, false, {12, 16 - edge, 0, 16 - edge}, 8},
      {UIUserInterfaceIdiom::kPad, kRegular, kMedium, false, true, {8, 64 - edge, 12 - edge, 64 - edge}, 56},
      {UIUserInterfaceIdiom::kPad, kRegular, kWide, false, false, {8, 172 - edge, 0, 172 - edge}, 164},
      {UIUserInterfaceIdiom::kPad, kRegular, kSideBySide, false, false, {12, 4 - edge, 12 - edge, 4 - edge}, 0},
      {UIUserInterfaceIdiom::kPad, kRegular, kSideBySide, false, true, {12, 4 - edge, 12 - edge, 16 - edge}, 0},
      {UIUserInterfaceIdiom::kPad, kRegular, kNone, true, false, {12, -edge, 0, -edge}, -8},
      {UIUserInterfaceIdiom::kPhone, kRegular, kSideBySide, true, false, {8, 8 - edge, 8 - edge, 4 - edge}, 0},
  };
  for (const auto& [idiom, width, type, first, last, card, nonCardSide] : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(idiom) << " width " << static_cast<int>(width) << " type "
                                    << static_cast<int>(type) << " first " << first << " last " << last);
    UIScreen::main().setTraits({.userInterfaceIdiom = idiom});
    EXPECT_EQ(TKVx_DRUXCardMetrics::cardContentInsetsForStyleController(style, type, width, first, last), card);
    EXPECT_EQ(TKVx_DRUXCardMetrics::nonCardInsetsForInsetType(type, width),
              (UIEdgeInsets{.left = nonCardSide, .right = nonCardSide}));
  }
}

TEST_F(ListTest, ACardBackgroundIsRoundedOnlyAtTheEndsOfItsSection) {
  const UIColor red = UIColor::redColor();
  const auto top = [&](HWQOrdinalPosition position) {
    const UIImage image = TKVx_DRUXCardMetrics::cardBackgroundForPosition(position, red);
    return image.bitmap()->argbAt(image.bitmap()->width() / 2, 0);
  };
  EXPECT_EQ(top(HWQOrdinalPosition::kMiddle), 0xFFFF0000u) << "runs on into the cell above";
  EXPECT_EQ(top(HWQOrdinalPosition::kLast), 0xFFFF0000u);
  EXPECT_NE(top(HWQOrdinalPosition::kFirst), 0xFFFF0000u) << "the shadow's room above the card";
  EXPECT_NE(top(HWQOrdinalPosition::kOnly), 0xFFFF0000u);
}

TEST_F(ListTest, TheCentreCellIsTheOneUnderTheMiddleOfTheView) {
  list->defaultIntrasectionCellDividerType = DRUXCellDividerType::kNone;
  show({"", RowOfHeight(90), RowOfHeight(90), RowOfHeight(90), RowOfHeight(90), RowOfHeight(90), RowOfHeight(90)});
  cell(0);
  EXPECT_EQ(TKVx_DRUXCollectionViewVisibleCenterCell(view()).get(), &cell(2));
  static_cast<UIScrollView&>(view()).setContentOffset({0, 130});
  EXPECT_EQ(TKVx_DRUXCollectionViewVisibleCenterCell(view()).get(), &cell(3)) << "the middle moves with the scroll";
  EXPECT_EQ(TKVx_DRUXPreviousIndexPathInCollectionView({0, 0}, view()), std::nullopt);

  static_cast<UIScrollView&>(view()).setContentOffset({0, 0});
  model = std::make_shared<TKVx_DRUXMutableCollectionViewModel>(DRUXSectionedArray{"", RowOfHeight(50)}, list);
  list->setModel(model);
  cell(0);
  EXPECT_EQ(TKVx_DRUXCollectionViewVisibleCenterCell(view()).get(), &cell(0)) << "none under the middle";
}

TEST_F(ListTest, GroupsSlideOutFromBehindTheRowAboveAndBack) {
  struct Headers : TKVx_DRUXCollectionViewHeaderViewSource {
    CGFloat heightForHeaderInSection(UICollectionView&, int section) override { return section == 1 ? 30 : 0; }
  };
  const auto headers = std::make_shared<Headers>();
  list->setHeaderViewSource(headers);
  list->defaultIntrasectionCellDividerType = DRUXCellDividerType::kNone;
  show({"", RowOfHeight(50), ""});
  auto& layout = static_cast<TKVx_DRUXCollectionViewFlowLayout&>(*list->layout());
  const std::vector paths = {*model->addObject(RowOfHeight(44), 1), *model->addObject(RowOfHeight(60), 1)};
  layout.setExpansionInfo(TKVx_DRUXExpansionInfo{{{paths, DRUXExpansionAnimationType::kExpand}}});
  view().performBatchUpdates({.insertedItems = {paths.begin(), paths.end()}}, true);
  const auto opened = UIView::shared(&cell(0, 1));
  EXPECT_EQ(opened->center().y - opened->layer().presentation().position.y, 104) << "the header is not counted";
  EXPECT_EQ(opened->layer().presentation().zPosition, -2);
  EXPECT_FALSE(layout.expansionInfo());
  dispatch::RunFor(1);

  const CGFloat top = opened->frame().minY();
  for (int i = 0; i < 2; ++i) model->removeObjectAtIndexPath({1, 0});
  layout.setExpansionInfo(TKVx_DRUXExpansionInfo{{{paths, DRUXExpansionAnimationType::kCollapse}}});
  view().performBatchUpdates({.deletedItems = {paths.begin(), paths.end()}}, true);
  EXPECT_EQ(opened->frame().minY(), top - 104);
  EXPECT_EQ(opened->layer().zPosition(), -2) << "drawn behind the rest while it goes";
  dispatch::RunFor(1);
  EXPECT_EQ(opened->superview(), nullptr);
}

TEST_F(ListTest, ExpansionGroupsAreEqualAndHashAlikeByTheirPathsAndType) {
  using enum DRUXExpansionAnimationType;
  const std::vector<NSIndexPath> paths = {{1, 0}, {1, 1}};
  const TKVx_DRUXExpansionGroup expand{paths, kExpand};
  EXPECT_EQ(expand, (TKVx_DRUXExpansionGroup{paths, kExpand}));
  EXPECT_EQ(expand.hash(), (TKVx_DRUXExpansionGroup{paths, kExpand}).hash());
  EXPECT_NE(expand, (TKVx_DRUXExpansionGroup{paths, kCollapse}));
  // The type counts 19 a step over the paths' own hash, and 19 more.
  for (const auto type : {kFromPreviousFrame, kPlain, kExpand, kCollapse}) {
    EXPECT_EQ((TKVx_DRUXExpansionGroup{{}, type}).hash(), 19 * static_cast<int>(type) + 19);
    EXPECT_EQ(
        (TKVx_DRUXExpansionGroup{paths, type}).hash() - (TKVx_DRUXExpansionGroup{paths, kFromPreviousFrame}).hash(),
        19 * static_cast<int>(type));
  }
  EXPECT_NE(expand.hash(), (TKVx_DRUXExpansionGroup{{{1, 1}}, kExpand}).hash());
  // The sum wraps in 32 bits with a sign.
  const TKVx_DRUXExpansionGroup large{{{0, std::numeric_limits<int>::max()}}, kCollapse};
  EXPECT_LT(large.hash(), 0);
  EXPECT_GE(large.hash(), std::numeric_limits<int32_t>::min());
}

TEST_F(ListTest, AGroupsFramesMoveUpByItsHeightInSinglePrecision) {
  UICollectionViewLayoutAttributes attributes{.indexPath = {0, 0}, .frame = {0, 300, 320, 44}};
  OffsetLayoutAttributesFrame(attributes, std::nullopt);
  EXPECT_EQ(attributes.frame.minY(), 300) << "no height";
  OffsetLayoutAttributesFrame(attributes, 104.3);
  EXPECT_EQ(attributes.frame.minY(), 300 - static_cast<double>(104.3f));
  EXPECT_NE(attributes.frame.minY(), 300 - 104.3);
}

TEST_F(ListTest, AnItemInTwoGroupsMovesWithTheFirst) {
  list->defaultIntrasectionCellDividerType = DRUXCellDividerType::kNone;
  show({RowOfHeight(30), RowOfHeight(50)});
  auto& layout = static_cast<TKVx_DRUXCollectionViewFlowLayout&>(*list->layout());
  layout.setExpansionInfo(TKVx_DRUXExpansionInfo{
      {{{{0, 1}}, DRUXExpansionAnimationType::kPlain}, {{{0, 0}, {0, 1}}, DRUXExpansionAnimationType::kExpand}}});
  layout.layoutAttributesForElementsInRect(view().bounds());
  const CGRect resting{0, 200, 320, 50};
  const auto first = layout.initialLayoutAttributesForAppearingItem({.indexPath = {0, 1}, .frame = resting});
  EXPECT_EQ(first.frame, resting);
  EXPECT_EQ(first.zIndex, 0);
  const auto second = layout.initialLayoutAttributesForAppearingItem({.indexPath = {0, 0}, .frame = resting});
  EXPECT_EQ(second.frame.minY(), 200 - 80);
  EXPECT_EQ(second.zIndex, -2);
}

TEST_F(ListTest, AReplacedItemStartsWhereTheCellBeforeItWas) {
  show({RowOfHeight(30), RowOfHeight(50)});
  auto& layout = static_cast<TKVx_DRUXCollectionViewFlowLayout&>(*list->layout());
  const CGRect before = cell(1).frame();
  layout.setExpansionInfo(TKVx_DRUXExpansionInfo{{{{{0, 1}, {0, 4}}, DRUXExpansionAnimationType::kFromPreviousFrame}}});
  layout.layoutAttributesForElementsInRect(view().bounds());
  EXPECT_EQ(cell(1).layer().zPosition(), 0) << "only collapsing cells go behind";
  const CGRect elsewhere{0, 200, 320, 80};
  const auto appearing = layout.initialLayoutAttributesForAppearingItem({.indexPath = {0, 1}, .frame = elsewhere});
  EXPECT_EQ(appearing.frame, before);
  EXPECT_EQ(appearing.zIndex, -1);
  EXPECT_EQ(layout.initialLayoutAttributesForAppearingItem({.indexPath = {0, 4}, .frame = elsewhere}).frame, CGRectZero)
      << "no cell was there";
  const auto leaving = layout.finalLayoutAttributesForDisappearingItem({.indexPath = {0, 1}, .frame = elsewhere});
  EXPECT_EQ(leaving.frame, elsewhere);
  EXPECT_EQ(leaving.zIndex, -1);
  EXPECT_EQ(layout.initialLayoutAttributesForAppearingItem({.indexPath = {0, 0}, .frame = elsewhere}).zIndex, 0)
      << "in no group";
  layout.finalizeCollectionViewUpdates();
  EXPECT_EQ(layout.initialLayoutAttributesForAppearingItem({.indexPath = {0, 1}, .frame = elsewhere}).frame, elsewhere)
      << "for one update only";

  layout.setExpansionInfo(TKVx_DRUXExpansionInfo{{{{{0, 0}}, DRUXExpansionAnimationType::kCollapse}}});
  layout.layoutAttributesForElementsInRect(view().bounds());
  EXPECT_EQ(cell(0).layer().zPosition(), -2) << "a collapsing cell goes behind once it is measured";
  EXPECT_EQ(cell(1).layer().zPosition(), 0);
}

TEST_F(ListTest, TheLayoutIsRedoneForANewWidthOrAChangedSafeArea) {
  using enum UIScrollViewContentInsetAdjustmentBehavior;
  UIScreen::main().setGeometry({.size = {375, 812}, .safeAreaInsets = {.left = 44, .right = 44}});
  show({TextRow("Quay")});
  ASSERT_GT(view().safeAreaInsets().left, 0);
  const CGRect bounds = view().bounds();
  const auto freshLayout = [&] {
    auto layout = std::make_shared<TKVx_DRUXCollectionViewFlowLayout>();
    list->setLayout(layout);
    return layout;
  };
  auto layout = freshLayout();
  EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange({bounds.origin, {bounds.width() + 0.5, 100}}));
  EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange({{0, 80}, bounds.size})) << "scrolled";
  EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange(bounds)) << "the safe area, with automatic adjustment";
  view().setContentInsetAdjustmentBehavior(kAlways);
  layout = freshLayout();
  EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange(bounds)) << "a safe area the layout has not seen";
  EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange(bounds)) << "the same safe area again";
  EXPECT_EQ(layout->minimumLineSpacing, 0);
  EXPECT_EQ(layout->minimumInteritemSpacing, 0);

  // Sideways, a new width still redoes it, and the flow layout's own rule answers for the height.
  view().setContentInsetAdjustmentBehavior(kAutomatic);
  layout = freshLayout();
  layout->scrollDirection = UICollectionViewScrollDirection::kHorizontal;
  EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange({bounds.origin, {bounds.width() + 0.5, bounds.height()}}));
  EXPECT_TRUE(layout->shouldInvalidateLayoutForBoundsChange({bounds.origin, {bounds.width(), bounds.height() + 1}}));
  EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange(bounds));
}

TEST_F(ListTest, ALongPressShowsAMenuUntilTheNextTouch) {
  show({TextRow("Quay", "Closed"), TextRow("Mill Lane")});
  UIMenuController& shown = UIMenuController::shared();
  int hidden = 0;
  TKVx_DRUXContextMenuController menu;
  menu.delegate.shouldShowMenuOverView = [](UIView& view) {
    return dynamic_cast<TKVx_DRUXTextContentView*>(&view) != nullptr;
  };
  menu.delegate.canPerformCopyForView = [](UIView&) { return true; };
  menu.delegate.performCopyForView = [&](UIView& view) {
    shown.pasteboardString =
        static_cast<TKVx_DRUXTextContentView&>(view).objectAs<TKVx_DRUXTextContentViewObject>()->textForPasteboard();
  };
  menu.delegate.customActionsForView = [](UIView&) {
    return std::vector<DRUXContextMenuItem>{{"Share", [](UIView&) {}}, {"Unimplemented", {}}};
  };
  menu.delegate.didHideMenuForView = [&](UIView&) { ++hidden; };
  menu.setTargetView(list->collectionView());
  for (int updates = 0; updates < 2; ++updates) menu.updateLongPressGestureRecognizerForView(view());
  EXPECT_EQ(cell(0).innerContentView()->gestureRecognizers().size(), 1u);

  screen.press(screen.centerOf(cell(0)), 1);
  ASSERT_EQ(shown.menuItems().size(), 2u);
  EXPECT_TRUE(shown.lastChangeAnimated());
  shown.chooseItem(0);
  EXPECT_EQ(shown.pasteboardString, "Quay Closed");
  screen.press(screen.centerOf(cell(1)), 1);
  EXPECT_EQ(menu.menuPresentationView(), cell(1).innerContentView());
  screen.tap(cell(0));
  EXPECT_FALSE(shown.isMenuVisible());
  EXPECT_EQ(hidden, 2);

  // Shown and hidden at once when asked to.
  menu.showMenuOverView(cell(1).innerContentView(), /*animated=*/false);
  EXPECT_TRUE(shown.isMenuVisible());
  EXPECT_FALSE(shown.lastChangeAnimated());
  shown.hideMenu();  // By the platform: the controller follows.
  EXPECT_EQ(menu.menuPresentationView(), nullptr);
  menu.showMenuOverView(cell(0).innerContentView(), /*animated=*/false);
  screen.tap(cell(1));
  EXPECT_TRUE(shown.lastChangeAnimated());

  menu.setTargetView(nullptr);
  EXPECT_TRUE(cell(0).innerContentView()->gestureRecognizers().empty());
  EXPECT_FALSE(view().canBecomeFirstResponder());
}

TEST_F(ListTest, AContextMenuOffersOnlyWhatItsOwnerAnswersFor) {
  show({TextRow("Quay"), TextRow("Mill Lane")});
  UIMenuController& shown = UIMenuController::shared();
  TKVx_DRUXContextMenuController menu;
  menu.setTargetView(list->collectionView());
  const auto row = cell(0).innerContentView();
  menu.updateLongPressGestureRecognizerForView(view());
  EXPECT_TRUE(row->gestureRecognizers().empty()) << "no owner's answer, no long press";
  menu.showMenuOverView(row, /*animated=*/false);
  EXPECT_FALSE(menu.showingMenu());

  int showings = 0, hidings = 0;
  std::vector<UIView*> shared;
  menu.delegate.shouldShowMenuOverView = [](UIView&) { return true; };
  menu.delegate.didShowMenuOverView = [&](UIView&) { ++showings; };
  menu.delegate.didHideMenuForView = [&](UIView&) { ++hidings; };
  menu.delegate.canPerformCopyForView = [](UIView&) { return false; };
  menu.delegate.customActionsForView = [&](UIView&) {
    return std::vector<DRUXContextMenuItem>{{"Share", [&](UIView& view) { shared.push_back(&view); }}};
  };
  const auto outside = MakeView<UIView>();
  screen.show(outside, {0, 300, 10, 10});
  menu.showMenuOverView(outside, /*animated=*/false);
  EXPECT_FALSE(menu.showingMenu()) << "not inside the target view";

  menu.showMenuOverView(row, /*animated=*/false);
  menu.showMenuOverView(row, /*animated=*/false);
  EXPECT_EQ(showings, 1) << "shown once over the same view";
  EXPECT_EQ(hidings, 0);
  ASSERT_EQ(shown.menuItems().size(), 1u) << "copy refused";
  EXPECT_EQ(shown.menuItems()[0].title, "Share");
  shown.chooseItem(0);
  EXPECT_THAT(shared, ElementsAre(row.get()));

  int tapped = 0;
  const auto tap = std::make_shared<UITapGestureRecognizer>();
  const Observation taps = tap->recognized.observe([&] { ++tapped; });
  cell(1).innerContentView()->addGestureRecognizer(tap);
  menu.showMenuOverView(row, /*animated=*/false);
  screen.tap(cell(1));
  EXPECT_FALSE(menu.showingMenu());
  EXPECT_EQ(tapped, 1) << "the touch that hides the menu still reaches the row";
}

}  // namespace

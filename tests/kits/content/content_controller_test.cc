#include "kits/content/controller/card_metrics.h"
#include "kits/content/controller/collection_views.h"
#include "kits/content/controller/expanding_flow_layout.h"
#include "kits/content/controller/secondary_target.h"
#include "kits/content/menu/context_menu_controller.h"
#include "list_test.h"
#include "platform/views/input/edit_menu.h"

namespace {

using testing::ElementsAre;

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

TEST_F(ListTest, GroupsSlideOutFromBehindTheRowAboveAndBack) {
  list->defaultIntrasectionCellDividerType = DRUXCellDividerType::kNone;
  show({RowOfHeight(50)});
  auto& layout = static_cast<TKVx_DRUXCollectionViewFlowLayout&>(*list->layout());
  const auto paths = model->addObjectsFromArray({RowOfHeight(44), RowOfHeight(60)});
  layout.expansionInfo = {{{paths, DRUXExpansionAnimationType::kExpand}}};
  view().performBatchUpdates({.insertedItems = {paths.begin(), paths.end()}}, true);
  const auto opened = UIView::shared(&cell(1));
  EXPECT_EQ(opened->center().y - opened->layer().presentation().position.y, 104);
  EXPECT_EQ(opened->layer().presentation().zPosition, -2);
  EXPECT_FALSE(layout.expansionInfo);
  dispatch::RunFor(1);

  for (int i = 0; i < 2; ++i) model->removeObjectAtIndexPath({0, 1});
  layout.expansionInfo = {{{paths, DRUXExpansionAnimationType::kCollapse}}};
  view().performBatchUpdates({.deletedItems = {paths.begin(), paths.end()}}, true);
  EXPECT_EQ(opened->frame().minY(), 50 - 104);
  dispatch::RunFor(1);
  EXPECT_EQ(opened->superview(), nullptr);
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
  menu.updateLongPressGestureRecognizerForView(view());

  screen.press(screen.centerOf(cell(0)), 1);
  ASSERT_EQ(shown.menuItems().size(), 2u);
  shown.chooseItem(0);
  EXPECT_EQ(shown.pasteboardString, "Quay Closed");
  screen.press(screen.centerOf(cell(1)), 1);
  EXPECT_EQ(menu.menuPresentationView(), cell(1).innerContentView());
  screen.tap(cell(0));
  EXPECT_FALSE(shown.isMenuVisible());
  EXPECT_EQ(hidden, 2);

  menu.setTargetView(nullptr);
  EXPECT_TRUE(cell(0).innerContentView()->gestureRecognizers().empty());
  EXPECT_FALSE(view().canBecomeFirstResponder());
}

}  // namespace

#include "kits/content/controller/collection_views.h"
#include "kits/tokens/design_system.h"
#include "list_test.h"
#include "platform/views/controllers/transition.h"

namespace {

using CellLinesTest = ListTest;

TEST_F(CellLinesTest, AFullBleedSectionHasHairlinesInPlaceOfItsLastDivider) {
  const auto last = TextRow("D");
  show({"", TextRow("A"), TextRow("B"), "", TextRow("C"), last});
  for (const auto& shown : view().visibleCells())
    dynamic_cast<TKVx_DRUXCollectionViewCell&>(*shown).isFullBleedStyle = true;
  list->redrawVisibleCells();

  struct Lines {
    bool top, bottom, divider;
    bool operator==(const Lines&) const = default;
  };
  const auto linesOf = [&](int item, int section) {
    const auto& shown = cell(item, section);
    return Lines{!shown.topHairlineView().isHidden(), !shown.bottomHairlineView().isHidden(),
                 !shown.dividerView().isHidden()};
  };
  EXPECT_EQ(linesOf(0, 0), (Lines{false, false, true})) << "the first section has no line above it";
  EXPECT_EQ(linesOf(1, 0), (Lines{false, true, false}));
  EXPECT_EQ(linesOf(0, 1), (Lines{true, false, true}));
  EXPECT_EQ(linesOf(1, 1), (Lines{false, true, false}));

  const CGRect second = screen.frameOf(cell(0, 1));
  EXPECT_EQ(screen.frameOf(cell(0, 1).topHairlineView()).maxY(), second.minY()) << "just above the row";
  EXPECT_EQ(screen.frameOf(cell(1, 0).bottomHairlineView()).maxY(), screen.frameOf(cell(1, 0)).maxY());
  EXPECT_NE(screen.pixel({200, second.minY() - 0.25}), 0xFFFFFFFF);

  last->omitSectionHairlineDivider = true;
  list->redrawVisibleCells();
  EXPECT_EQ(linesOf(1, 1), (Lines{false, false, false}));
}

/// A header row that opens, whose view says how it wants to look.
struct OpeningRow : TKVx_DRUXBaseContentViewObject, TKVx_DRUXExpandableContentViewObject {
  struct View : TKVx_DRUXBaseContentView, TKVx_DRUXExpandableHeaderContentView, TKVx_DRUXInkViewProvider {
    bool animatingCellExpansion() const override { return animating; }
    std::optional<bool> shouldHideDividerViewForCellExpansion() const override { return answer; }
    std::shared_ptr<TKVx_FLXInkView> inkViewForTapAtPoint(CGPoint point) const override {
      return point.x > 100 ? ink : nullptr;
    }
    bool shouldHideInkViewForTapAtPoint(CGPoint point) const override { return point.x < 10; }

    bool animating = false;
    std::optional<bool> answer;
    std::shared_ptr<TKVx_FLXInkView> ink = MakeView<TKVx_FLXInkView>();
  };
  const ContentViewClass& contentViewClass() const override { return ContentViewClass::of<View>(); }
  DRUXExpansionState expansionState() const override { return state; }

  DRUXExpansionState state = DRUXExpansionState::kCollapsed;
};

/// The same view, for an object that does not open.
struct ClosedRow : TKVx_DRUXBaseContentViewObject {
  const ContentViewClass& contentViewClass() const override { return ContentViewClass::of<OpeningRow::View>(); }
};

TEST_F(CellLinesTest, AnOpeningRowHidesItsDividerWhileOpenOrMovingUnlessItsViewSaysOtherwise) {
  using enum DRUXExpansionState;
  const struct {
    const char* situation;
    bool opens;
    DRUXExpansionState state;
    bool animating;
    std::optional<bool> answer;
    bool hidden;
  } cases[] = {
      {"closed", true, kCollapsed, false, {}, false},
      {"open", true, kExpanded, false, {}, true},
      {"moving", true, kCollapsed, true, {}, true},
      {"open, but the view wants it", true, kExpanded, true, false, false},
      {"closed, but the view does not want it", true, kCollapsed, false, true, true},
      {"a row that does not open", false, kExpanded, false, {}, false},
  };
  TKVx_HWQCollectionViewStyleController style;
  style.cellDividerHeight = 1;
  for (const auto& [situation, opens, state, animating, answer, hidden] : cases) {
    SCOPED_TRACE(situation);
    const auto cell = MakeView<TKVx_DRUXCollectionViewCell>(CGRect(0, 0, 320, 44));
    std::shared_ptr<TKVx_DRUXBaseContentViewObject> row;
    if (opens) {
      const auto opening = std::make_shared<OpeningRow>();
      opening->state = state;
      row = opening;
    } else {
      row = std::make_shared<ClosedRow>();
    }
    row->cellDividerType = DRUXCellDividerType::kInset;
    ASSERT_TRUE(cell->shouldUpdateCellWithObject(row));
    auto& view = dynamic_cast<OpeningRow::View&>(*cell->innerContentView());
    view.animating = animating;
    view.answer = answer;
    cell->sectionOrdinalPosition = HWQOrdinalPosition::kMiddle;
    cell->updateCellWithStyleController(style, {0, 1});
    EXPECT_EQ(cell->shouldHideDividerViewForExpansion(), hidden);
    EXPECT_EQ(cell->dividerView().isHidden(), hidden);
  }
  EXPECT_FALSE(MakeView<TKVx_DRUXCollectionViewCell>()->shouldHideDividerViewForExpansion()) << "no content view";
}

TEST_F(CellLinesTest, TheContentViewHasItsSayInTheInkAndTheCellsTraits) {
  const auto cell = MakeView<TKVx_DRUXCollectionViewCell>(CGRect(0, 0, 320, 44));
  const auto row = std::make_shared<OpeningRow>();
  ASSERT_TRUE(cell->shouldUpdateCellWithObject(row));
  cell->layoutIfNeeded();
  const auto& view = dynamic_cast<OpeningRow::View&>(*cell->innerContentView());
  EXPECT_EQ(cell->inkViewForTapAtPoint({5, 20}), nullptr) << "no ripple";
  EXPECT_EQ(cell->inkViewForTapAtPoint({200, 20}), view.ink);
  const auto own = cell->inkViewForTapAtPoint({50, 20});
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, view.ink) << "the cell's own";

  cell->additionalAccessibilityTraits = UIAccessibilityTraitButton;
  EXPECT_EQ(cell->accessibilityTraits(),
            cell->UICollectionViewCell::accessibilityTraits() | UIAccessibilityTraitButton);
  row->setAccessibilityTraits(UIAccessibilityTraitHeader);
  cell->shouldUpdateCellWithObject(row);
  EXPECT_EQ(cell->accessibilityTraits(), UIAccessibilityTraitHeader | UIAccessibilityTraitButton);
  cell->setSelected(true);
  EXPECT_TRUE(view.isSelected());
  cell->prepareForReuse();
  EXPECT_EQ(cell->accessibilityTraits(), UIAccessibilityTraitHeader);
}

TEST_F(CellLinesTest, OnlyWhatRoundingAddsIsKeptBelowTheContent) {
  TKVx_HWQCollectionViewStyleController style;
  for (const auto& [needed, shown] : {std::pair(43.6, 43.6), {43.0, 44.0}, {44.0, 44.0}, {50.0, 44.0}}) {
    const auto cell = MakeView<TKVx_DRUXCollectionViewCell>(CGRect(0, 0, 320, 44));
    cell->shouldUpdateCellWithObject(RowOfHeight(needed));
    cell->updateCellWithStyleController(style, {0, 0});
    cell->layoutIfNeeded();
    EXPECT_NEAR(cell->contentView()->frame().height(), shown, 1e-9) << needed;
  }
}

TEST_F(CellLinesTest, OnAWideTabletKeptToTheSmallStyleRowsStandInFromTheSides) {
  UIScreen::main().setTraits(
      {.horizontalSizeClass = UIUserInterfaceSizeClass::kRegular, .userInterfaceIdiom = UIUserInterfaceIdiom::kPad});
  TKVx_HWQCollectionViewStyleController style;
  const auto widthOf = [&](bool alwaysSmall, bool fullWidth, bool fullBleed) {
    TKVx_DRUXDeviceStyleSetOverrideToAlwaysBeSmall(alwaysSmall);
    const auto cell = MakeView<TKVx_DRUXCollectionViewCell>(CGRect(0, 0, 320, 44));
    const auto row = RowOfHeight(44);
    row->alwaysDrawContentViewFullWidth = fullWidth;
    cell->isFullBleedStyle = fullBleed;
    cell->shouldUpdateCellWithObject(row);
    cell->updateCellWithStyleController(style, {0, 0});
    cell->layoutIfNeeded();
    return cell->contentView()->frame().width();
  };
  EXPECT_EQ(widthOf(true, false, false), 304);
  EXPECT_EQ(widthOf(false, false, false), 320);
  EXPECT_EQ(widthOf(true, true, false), 320);
  EXPECT_EQ(widthOf(true, false, true), 320);
  TKVx_DRUXDeviceStyleSetOverrideToAlwaysBeSmall(false);
}

TEST_F(CellLinesTest, VisibleCellsAreRestyledWhenTheyMayLookDifferent) {
  struct Case {
    const char* event;
    std::function<void(TKVx_DRUXCollectionContentController&)> send;
    bool restyled;
  };
  const std::vector<Case> cases = {
      {"appeared", [](auto& list) { list.viewDidAppear(false); }, true},
      {"will appear", [](auto& list) { list.viewWillAppear(false); }, false},
      {"laid out", [](auto& list) { list.viewDidLayoutSubviews(); }, false},
      {"turned dark", [](auto& list) { list.traitCollectionDidChange(UITraitCollection::light()); }, true},
      {"stayed dark", [](auto& list) { list.traitCollectionDidChange(UITraitCollection::dark()); }, false},
      {"resized",
       [](auto& list) {
         UIViewControllerTransitionCoordinator coordinator(0.3);
         list.viewWillTransitionToSize({320, 300}, coordinator);
         const bool early = !dynamic_cast<TKVx_DRUXCollectionViewCell&>(*list.collectionView()->visibleCells()[0])
                                 .bottomHairlineView()
                                 .isHidden();
         EXPECT_FALSE(early) << "before the transition has completed";
         coordinator.runAnimations();
         coordinator.runCompletions();
       },
       true},
  };
  list->traitCollectionProvider = [] { return UITraitCollection::dark(); };
  show({TextRow("A")});
  for (const Case& each : cases) {
    cell(0).isFullBleedStyle = true;
    each.send(*list);
    EXPECT_EQ(!cell(0).bottomHairlineView().isHidden(), each.restyled) << each.event;
    cell(0).isFullBleedStyle = false;
    list->redrawVisibleCells();
  }
}

TEST_F(CellLinesTest, ATrackingPixelIsEmptyAndLetsTouchesThrough) {
  show({TextRow("A")});
  const auto pixel = std::dynamic_pointer_cast<TKVx_DRUXCollectionReusableView>(
      list->viewForSupplementaryElementOfKind(view(), DRUXCollectionElementKindTrackingPixelRepressedSection, {0, 0}));
  ASSERT_TRUE(pixel);
  EXPECT_TRUE(pixel->isUsedAsTrackingPixel());
  EXPECT_FALSE(pixel->isUserInteractionEnabled());
  EXPECT_EQ(pixel->backgroundColor(), TKVx_InjectWEFColor()->transparentSurface());
  EXPECT_TRUE(pixel->subviews().empty());

  pixel->prepareForReuse();
  EXPECT_FALSE(pixel->isUsedAsTrackingPixel());
  EXPECT_TRUE(pixel->isUserInteractionEnabled());
  EXPECT_FALSE(pixel->backgroundColor());
}

}  // namespace

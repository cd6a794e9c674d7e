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

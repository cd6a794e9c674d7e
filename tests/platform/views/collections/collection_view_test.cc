#include "platform/views/collections/collection_view.h"

#include <gmock/gmock.h>

#include "support/views/test_window.h"

namespace {

using testing::ElementsAre;

/// Each item is a number, which its cell carries as a tag.
struct Numbers : UICollectionViewDataSource {
  std::vector<std::vector<int>> sections;

  int numberOfSections() const override { return std::ssize(sections); }
  int numberOfItemsInSection(int section) const override { return std::ssize(sections[section]); }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, NSIndexPath path) override {
    auto cell = view.dequeueReusableView<UICollectionViewCell>("number");
    cell->setTag(sections.at(path.section).at(path.item));
    return cell;
  }
};

class CollectionViewTest : public ViewTest {
 protected:
  void show(std::vector<std::vector<int>> sections) {
    numbers->sections = std::move(sections);
    view->setDataSource(numbers);
    screen.show(view);
  }
  std::vector<int> shown() const {
    view->layoutIfNeeded();
    std::vector<int> tags;
    for (const auto& cell : view->visibleCells()) tags.push_back(cell->tag());
    return tags;
  }
  CGRect frameOf(NSIndexPath path) const { return view->cellForItemAtIndexPath(path)->frame(); }

  std::shared_ptr<Numbers> numbers = std::make_shared<Numbers>();
  std::shared_ptr<UICollectionViewFlowLayout> layout = std::make_shared<UICollectionViewFlowLayout>();
  std::shared_ptr<UICollectionView> view = MakeView<UICollectionView>(CGRect(0, 0, 150, 300), layout);
};

TEST_F(CollectionViewTest, FillsLinesInEitherDirection) {
  layout->headerReferenceSize = {15, 20};
  layout->sectionInset = UIEdgeInsets::all(5);
  show({{1, 2, 3}});
  EXPECT_EQ(frameOf({0, 1}), CGRect(95, 25, 50, 50));
  EXPECT_EQ(frameOf({0, 2}), CGRect(50, 85, 50, 50));
  EXPECT_EQ(view->contentSize(), (CGSize{150, 140}));

  screen.setRightToLeft(true);
  view->layoutIfNeeded();
  EXPECT_EQ(frameOf({0, 1}).minX(), 5);

  layout->scrollDirection = UICollectionViewScrollDirection::kHorizontal;
  layout->invalidateLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(frameOf({0, 2}), CGRect(20, 245, 50, 50));
}

TEST_F(CollectionViewTest, ACellHiddenByItsOwnerStaysHiddenThroughLayoutUntilItIsShownAfresh) {
  show({{1, 2, 3}});
  view->layoutIfNeeded();
  view->cellForItemAtIndexPath({0, 1})->setAlpha(0);
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 1})->alpha(), 0);
  view->reloadData();
  view->layoutIfNeeded();
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 1})->alpha(), 1);
}

TEST_F(CollectionViewTest, UpdatesKeepCellsAndSelectionWithTheirItems) {
  show({{1}, {2, 3, 4}});
  const auto four = view->cellForItemAtIndexPath({1, 2});
  screen.tap(*four);
  numbers->sections = {{5, 6, 30, 4}};
  bool done = false;
  view->performBatchUpdates(
      {.insertedItems = {{0, 0}, {0, 1}}, .deletedItems = {{1, 0}}, .reloadedItems = {{1, 1}}, .deletedSections = {0}},
      true, [&](bool) { done = true; });
  EXPECT_THAT(shown(), ElementsAre(5, 6, 30, 4));
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 3}), four);
  EXPECT_EQ(view->indexPathForSelectedItem(), (NSIndexPath{0, 3}));
  EXPECT_EQ(FindViews<UICollectionViewCell>(*view).size(), 7u);
  dispatch::RunFor(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(FindViews<UICollectionViewCell>(*view).size(), 4u);
}

TEST_F(CollectionViewTest, UpdatesThatDoNotAddUpReloadEverything) {
  show({{1, 2, 3}});
  numbers->sections = {{7}};
  view->performBatchUpdates({.deletedItems = {{0, 0}}}, true);
  EXPECT_THAT(shown(), ElementsAre(7));
}

}  // namespace

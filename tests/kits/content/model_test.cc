#include "list_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Model = TKVx_DRUXMutableCollectionViewModel;
using Section = TKVx_DRUXMutableCollectionViewModelSection;
using enum DRUXAdjacencyDirection;

CollectionObjectPtr Row(bool repressed = false) {
  auto row = RowOfHeight(10);
  row->visibilityRepressed = repressed;
  return row;
}

TEST(CollectionViewModel, HidesRepressedObjectsThroughEdits) {
  const CollectionObjectPtr a = Row(), hidden = Row(true), b = Row(), c = Row(), tail = Row(true);
  Model model(Model::Objects{a, hidden, b}, {});
  EXPECT_EQ(model.numberOfItemsInSection(0), 2);
  EXPECT_EQ(model.objectAtIndexPath({0, 1}), b);
  EXPECT_EQ(model.unresolvedIndexPathForObject(b)->item, 2);
  EXPECT_EQ(model.indexPathForObject(hidden), std::nullopt);
  EXPECT_THAT(model.visuallyRepressedObjectsAdjacentToObjectAtIndexPath({0, 0}, kAfter), ElementsAre(hidden));
  EXPECT_THAT(model.visuallyRepressedObjectsAdjacentToObjectAtIndexPath({0, 1}, kBefore), ElementsAre(hidden));
  EXPECT_THAT(model.visuallyRepressedObjectsAdjacentToObjectAtIndexPath({0, 0}, kBefore), IsEmpty());

  EXPECT_EQ(model.addObject(tail), std::nullopt);
  EXPECT_EQ(model.insertObject(c, {0, 3}), std::nullopt);
  EXPECT_EQ(model.insertObject(c, {0, 2}), (NSIndexPath{0, 2}));
  EXPECT_THAT(model.sections()[0]->items(), ElementsAre(a, hidden, b, tail, c));
  EXPECT_EQ(model.removeObjectAtUnresolvedIndexPath({0, 1}), std::nullopt);
  EXPECT_EQ(model.removeObjectAtIndexPath({0, 0}), (NSIndexPath{0, 0}));
  EXPECT_THAT(model.sections()[0]->visuallyRepressedIndexes(), ElementsAre(1));
  EXPECT_EQ(model.removeObjectAtUnresolvedIndexPath({0, 2}), (NSIndexPath{0, 1}));
}

TEST(CollectionViewModel, BuildsAndEditsSections) {
  EXPECT_EQ(Model(Model::Objects{}, {}).numberOfSections(), 0);
  Model model(
      DRUXSectionedArray{"A", Row(), "B", std::make_shared<Section>("own"), Row(), std::make_shared<Section>("last")},
      {});
  ASSERT_EQ(model.numberOfSections(), 5);
  EXPECT_EQ(model.sections()[1]->headerTitle, "B");
  EXPECT_EQ(model.numberOfItemsInSection(3), 1);
  EXPECT_EQ(model.addObject(Row()), (NSIndexPath{5, 0})) << "not into the caller's own section";
  EXPECT_EQ(model.insertSection(std::make_shared<Section>("own"), 0), std::nullopt);
  EXPECT_EQ(model.insertSection(std::make_shared<Section>("new"), "own", kAfter), 3);
  EXPECT_EQ(model.insertSectionWithTitle("C", 8), std::nullopt);
  EXPECT_EQ(model.removeSectionAtIndex(0), 0);
  EXPECT_EQ(model.indexOfSectionWithIdentifier("new"), 2);
}

TEST(CollectionViewModel, ASectionRemovesOnlyWhatItReports) {
  const CollectionObjectPtr twice = Row(), other = Row();
  Section section;
  EXPECT_THAT(section.addObjectsFromArray({twice, Row(true), other, twice}), ElementsAre(0, 1, 2));
  EXPECT_EQ(section.removeObject(twice), 0);
  EXPECT_THAT(section.items(), ElementsAre(other, twice));
  EXPECT_THAT(section.removeObjectsFromArray({twice, other}), ElementsAre(0, 1));
  EXPECT_THAT(section.items(), IsEmpty());
}

}  // namespace

#include "list_test.h"
#include "map_framework/services/logging/view_logging.h"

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
  Model empty(Model::Objects{}, {});
  EXPECT_EQ(empty.numberOfSections(), 0);
  EXPECT_EQ(empty.addObject(Row()), (NSIndexPath{0, 0})) << "into a new first section";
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

TEST(CollectionViewModel, DescribesEachSectionWithItsTitleItemsAndRepressedPlaces) {
  const auto row = Row();
  Model model(DRUXSectionedArray{"", row, Row(true)}, {});
  model.appendSection();
  const std::string text = model.description();
  EXPECT_THAT(text, testing::StartsWith("<TKVx_DRUXMutableCollectionViewModel: 0x"));
  EXPECT_THAT(text, testing::HasSubstr(">\nSections:\n\nSection index: 0\n<TKVx_DRUXCollectionViewModelSection: 0x"));
  EXPECT_THAT(text, testing::HasSubstr(">\nSection header title: \"\"\nSection items: " + row->description() + ", "));
  EXPECT_THAT(text, testing::HasSubstr("\nSection repressed indexes: 1\nSection index: 1\n"));
  EXPECT_THAT(text, testing::EndsWith(">\nSection header title: \"(null)\"\nSection items: "))
      << "an untitled section, told apart from one with an empty title";
}

using CollectionViewModelTest = ListTest;

TEST_F(CollectionViewModelTest, AnObjectWithoutACellGetsALoggedFallbackCell) {
  struct Logging : TKVx_DRUXViewLogging {
    Params loggingParametersForView(const UIView&) const override { return nullptr; }
    void setLoggingParameters(Params, UIView&) override {}
    void setIdentifier(int64_t identifier, UIView& view, bool logTaps) override {
      logged.push_back({identifier, &view, logTaps});
    }
    std::vector<std::tuple<int64_t, UIView*, bool>> logged;
  };
  struct Delegate : CollectionModelDelegate {
    std::shared_ptr<UICollectionViewCell> cellForObject(UICollectionView&, NSIndexPath,
                                                        const CollectionObjectPtr& object) override {
      asked.push_back(object);
      return nullptr;
    }
    std::vector<CollectionObjectPtr> asked;
  };
  const auto logging = std::make_shared<Logging>();
  TKVx_QNVRegistry::shared().install<TKVx_DRUXViewLogging>(logging);
  const auto delegate = std::make_shared<Delegate>();
  const CollectionObjectPtr row = Row();
  Model model(Model::Objects{Row(true), row}, delegate);

  const auto cell = model.cellForItemAtIndexPath(view(), {0, 0});
  TKVx_QNVRegistry::shared().install<TKVx_DRUXViewLogging>(nullptr);
  ASSERT_TRUE(std::dynamic_pointer_cast<TKVx_DRUXCollectionViewCell>(cell));
  EXPECT_EQ(cell->reuseIdentifier(), "com.vorbel.Maps.FallbackCell");
  EXPECT_THAT(delegate->asked, ElementsAre(row)) << "the visible object";
  EXPECT_THAT(logging->logged, ElementsAre(std::tuple(29, cell.get(), true)));
  EXPECT_TRUE(Model(Model::Objects{row}, {}).cellForItemAtIndexPath(view(), {0, 0})) << "without a delegate";
}

TEST_F(CollectionViewModelTest, PrefetchingPassesTheObjectsThatAreThere) {
  struct Delegate : CollectionModelDelegate {
    std::shared_ptr<UICollectionViewCell> cellForObject(UICollectionView&, NSIndexPath,
                                                        const CollectionObjectPtr&) override {
      return nullptr;
    }
    void prefetchItems(UICollectionView&, const std::vector<NSIndexPath>& paths,
                       const std::vector<CollectionObjectPtr>& objects) override {
      told.push_back({paths, objects});
    }
    void cancelPrefetchingItems(UICollectionView&, const std::vector<NSIndexPath>& paths,
                                const std::vector<CollectionObjectPtr>& objects) override {
      told.push_back({paths, objects});
    }
    std::vector<std::pair<std::vector<NSIndexPath>, std::vector<CollectionObjectPtr>>> told;
  };
  const auto delegate = std::make_shared<Delegate>();
  const CollectionObjectPtr a = Row(), b = Row();
  Model model(Model::Objects{a, Row(true), b}, delegate);
  const std::vector<NSIndexPath> paths = {{0, 1}, {0, 2}, {1, 0}, {0, 0}};
  model.prefetchItemsAtIndexPaths(view(), paths);
  model.cancelPrefetchingForItemsAtIndexPaths(view(), {{0, 1}});
  ASSERT_EQ(delegate->told.size(), 2u);
  EXPECT_EQ(delegate->told[0].first, paths) << "the paths as they were asked for";
  EXPECT_THAT(delegate->told[0].second, ElementsAre(b, a));
  EXPECT_THAT(delegate->told[1].second, ElementsAre(b));
}

}  // namespace

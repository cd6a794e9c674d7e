#include "kits/content/rows/loading.h"
#include "kits/content/rows/text_content_view_object.h"
#include "kits/navcontroller/cards/card_cell.h"
#include "kits/navcontroller/cards/table_view_controller.h"
#include "map_framework/components/activity_indicator.h"
#include "support/views/test_window.h"

namespace {

using LoadingRowTest = ViewTest;

TEST_F(LoadingRowTest, ACardTableShowsATurningIndicatorInTheMiddleOfALoadingCard) {
  const auto loading = std::make_shared<TKVx_XUBLoadingContentViewObject>();
  const auto controller = MakeController<TKVx_XUBTableViewController>();
  controller->setModel(std::make_shared<TKVx_XUBTableViewModel>(std::vector<TKVx_XUBTableViewModel::Section>{
      {"Nearby", {std::make_shared<TKVx_DRUXTextContentViewObject>(DRUXText("Fuel")), loading}}}));
  controller->view()->setFrame({0, 0, 375, 600});
  screen.show(controller->view());
  screen.render();
  screen.savePNG(testing::TempDir() + "loading_card.png");

  const auto views = FindViews<TKVx_XUBLoadingContentView>(*controller->view());
  ASSERT_EQ(views.size(), 1u);
  const TKVx_XUBLoadingContentView& view = *views.front();
  const UIView* cell = &view;
  while (cell && !dynamic_cast<const TKVx_XUBCardTableViewCell*>(cell)) cell = cell->superview();
  EXPECT_TRUE(cell) << "a loading row is a card";
  EXPECT_TRUE(view.activityIndicator()->isAnimating());
  EXPECT_EQ(view.activityIndicator()->frame().center(), view.bounds().center());
  EXPECT_GE(view.bounds().height(), TKVx_XUBLoadingContentViewObject::kContentHeight);

  loading->paddingProvider = [](auto&, auto&) { return UIEdgeInsets{.top = 6, .bottom = 4}; };
  EXPECT_EQ(HeightOfContentViewObject(*loading, 375), TKVx_XUBLoadingContentViewObject::kContentHeight + 10);
  EXPECT_EQ(TKVx_XUBLoadingContentView::heightForObject(
                *std::make_shared<TKVx_DRUXTextContentViewObject>(DRUXText("Fuel")), 375),
            0);
  views.front()->prepareForReuse();
  EXPECT_FALSE(view.activityIndicator()->isAnimating()) << "stops when the row goes";
}

}  // namespace

#include <algorithm>

#include <gmock/gmock.h>

#include "navigation/ui/directions_list/directions_list_controller.h"
#include "navigation/ui/directions_list/step_row.h"
#include "support/drive/drive.h"
#include "support/views/test_window.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

std::vector<std::string> Rows(UIView& list) {
  list.window()->layoutIfNeeded();
  auto views = FindViews<TKVx_DRUXBaseContentView>(list);
  std::ranges::sort(views, {},
                    [](const auto& view) { return view->convertRectToView(view->bounds(), nullptr).minY(); });
  std::vector<std::string> labels;
  for (const auto& view : views) labels.push_back(view->accessibilityLabel());
  return labels;
}

TEST(NavigatorDirectionsList, FollowsTheGuidanceOfARealNavigatorUntilItIsReleased) {
  Drive drive(R"(
      A------B------C
             |
             |
             |
             D------E )",
              {{"ABC", "High Street"}, {"BD", "Mill Lane"}, {"DE", "Quay"}});
  ASSERT_EQ(drive.navigate("A", "E"), TKVRouteStatus::kOK);
  TestWindow screen;
  auto list = TKVNavigationDirectionsListController::create(drive.session()->navigator());
  const auto view = screen.show(list->directionsListView(), screen.rootView().bounds());
  list->reloadData();
  EXPECT_THAT(Rows(*view), ElementsAre(EndsWith("High Street"), testing::_, EndsWith("Mill Lane"), testing::_,
                                       StartsWith("Arrive")));

  drive.follow("AB");
  const std::vector<std::string> atTheTurn = Rows(*view);
  EXPECT_THAT(atTheTurn, ElementsAre(StartsWith("In "), StartsWith("Arrive")));
  drive.follow("BD");
  EXPECT_THAT(Rows(*view), ElementsAre(testing::Ne(atTheTurn.front()), StartsWith("Arrive")));
  list = nullptr;
  drive.follow("DE");
  EXPECT_TRUE(drive.arrived());
}

}  // namespace

#include <gmock/gmock.h>

#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/ui/directions_list/directions_list_controller.h"
#include "navigation/ui/directions_list/distance_row.h"
#include "navigation/ui/directions_list/step_row.h"
#include "navigation/ui/style/navigation_colors.h"
#include "support/guidance/guided_drive.h"
#include "support/views/test_window.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

class DirectionsListTest : public GuidedDrive {
 protected:
  void open(TripBuilder route) {
    trip = fresh(std::move(route));
    start({trip});
    list = TKVNavigationDirectionsListController::create({manager, nullptr, [this] { return lighting; }});
    screen.show(list->directionsListView(), screen.rootView().bounds());
  }
  void drive(std::initializer_list<double> stops) {
    for (const double meters : stops) {
      dispatch::RunFor(1);
      driveTo(trip, meters);
    }
  }
  /// From the top.
  std::vector<std::shared_ptr<TKVx_DRUXBaseContentView>> rowViews() const {
    screen.window().layoutIfNeeded();
    auto views = FindViews<TKVx_DRUXBaseContentView>(*list->directionsListView());
    std::ranges::sort(views, {}, [&](const auto& view) { return screen.frameOf(*view).minY(); });
    return views;
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> labels;
    for (const auto& view : rowViews()) labels.push_back(view->accessibilityLabel());
    return labels;
  }

  TestWindow screen;
  TKVNavigationLightingMode lighting = TKVNavigationLightingMode::kNormal;
  TKVDTrip::Ptr trip;
  TKVNavigationDirectionsListController::Ptr list;
};

TEST_F(DirectionsListTest, CountsDownToEachStepAndEndsWithTheArrivalAlone) {
  open(TownTrip());
  EXPECT_THAT(rows(), ElementsAre());
  drive({100});
  EXPECT_THAT(rows(), ElementsAre("In 400 m", EndsWith("Mill Lane"), "300 m", EndsWith("Quay"), "200 m", testing::_));
  const auto laterRow = rowViews()[3]->object();
  drive({440});
  EXPECT_EQ(rows().front(), "In 60 m");
  EXPECT_EQ(rowViews()[3]->object(), laterRow);

  drive({600});
  EXPECT_THAT(rows(), ElementsAre(StartsWith("In "), EndsWith("Quay"), "200 m", testing::_));
  drive({850, 950, 1000});
  EXPECT_EQ(rows().size(), 1);
}

TEST_F(DirectionsListTest, StaysEmptyUntilItsViewIsAskedForAndThenFillsWithTheNextFix) {
  trip = fresh(TownTrip());
  start({trip});
  list = TKVNavigationDirectionsListController::create({manager, nullptr, [this] { return lighting; }});
  drive({100, 440});
  screen.show(list->directionsListView(), screen.rootView().bounds());
  EXPECT_THAT(rows(), ElementsAre());
  drive({450});
  EXPECT_THAT(rows(), ElementsAre("In 50 m", EndsWith("Mill Lane"), "300 m", EndsWith("Quay"), "200 m", testing::_));
}

TEST_F(DirectionsListTest, ListsLaterLegsAndTakesTheNightWithTheNextFix) {
  open(TownTrip().depart("Quay").drive(400).arrive("Depot"));
  drive({600, 850});
  EXPECT_THAT(rows(), ElementsAre(StartsWith("In "), testing::_, HasSubstr("Quay"), "400 m", testing::_));
  lighting = TKVNavigationLightingMode::kLowLight;
  drive({860});
  EXPECT_EQ(list->directionsListView()->backgroundColor(), TKVNavigationBackgroundColorForLowLight());
  EXPECT_EQ(rowViews().back()->objectAs<TKVNavigationStepContentViewObject>()->textColor, UIColor::whiteColor());
}

TEST_F(DirectionsListTest, OnlyTheCurrentStepCountsDownAndRowsOpenWithRoomAtALegOrTheCurrentStep) {
  TKVDStepValues values;
  values.distanceFromPrevStepMeters = 300;
  values.distanceUnits = XEJDistanceUnit::kMetric;
  const auto step = TKVDStep::create(values);
  const auto waypoint = TownTrip().build()->waypoints.back();
  TKVDDistanceFormatter formatter(nullptr);
  const struct {
    const char* what;
    bool current, first, completed;
    double meters;
    const char* distance;
    CGFloat distanceTop, stepTop;
    bool lineHidden;
  } cases[] = {
      {"a later step", false, false, false, 60, "300 m", 0, 16, false},
      {"a later leg's first step", false, true, false, 60, "300 m", 16, 16, false},
      {"the current step", true, false, false, 60, "In 60 m", 16, 4, true},
      {"the current step, distance unknown", true, false, false, -1, "In 300 m", 16, 4, true},
      {"the current step, first of its leg", true, true, false, 60, "In 60 m", 16, 16, true},
      {"the completed step", true, false, true, 0, "In 0 m", 16, 16, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TKVNavigationDistanceContentViewObject distance(*step, c.meters, c.first, c.current, lighting, formatter);
    const TKVNavigationStepContentViewObject stepRow(*step, *waypoint, c.first, c.current, c.completed, lighting);
    EXPECT_EQ(distance.distanceText, c.distance);
    EXPECT_EQ(distance.decorativeLineHidden, c.lineHidden);
    EXPECT_EQ(TKVx_DRUXPaddingFromContentViewObject(distance).top, c.distanceTop);
    EXPECT_EQ(stepRow.padding.top.small, c.stepTop);
    const auto view = MakeView<TKVNavDistanceContentView>();
    view->updateViewWithObject(std::make_shared<TKVNavigationDistanceContentViewObject>(
        *step, c.meters, c.first, c.current, lighting, formatter));
    EXPECT_EQ(FindViews<UILabel>(*view).size(), 1);
    EXPECT_EQ(view->subviews().back()->isHidden(), c.lineHidden);
  }
}

TEST_F(DirectionsListTest, EndsWithTheLastLegThatHasADestination) {
  open(TownTrip().depart("Quay").drive(400).arrive("Depot").edit(
      [](TKVDTripValues& values) { values.waypoints.pop_back(); }));
  drive({600, 850});
  EXPECT_THAT(rows(), ElementsAre(StartsWith("In "), testing::_));
}

TEST_F(DirectionsListTest, ATollIsAWarningUnderTheOtherNoticesAndAnArrivalNamesItsWaypoint) {
  TKVDStepValues values;
  values.maneuverType = TKVDManeuverType::kDestination;
  values.notices = {TKVx_DirectionsNotice::create({.headline = "Toll road", .type = TKVDNoticeType::kToll}),
                    TKVx_DirectionsNotice::create({.headline = "On the left"})};
  const auto row = std::make_shared<TKVNavigationStepContentViewObject>(
      *TKVDStep::create(values), *TownTrip().build()->waypoints.back(), false, false, false, lighting);
  const auto view =
      screen.show(MakeView<TKVNavigationStepContentView>(), {0, 0, 390, HeightOfContentViewObject(*row, 390)});
  view->updateViewWithObject(row);
  view->layoutIfNeeded();

  EXPECT_EQ(view->accessibilityLabel(), "Destination, On the left, Toll road");
  const auto warning = FindViews<UILabel>(*view).front();
  EXPECT_EQ(warning->frame().minY(), view->detailTextLabel()->frame().maxY() + 4);
  EXPECT_LE(warning->frame().maxY(), view->frame().height() - 16);
}

}  // namespace

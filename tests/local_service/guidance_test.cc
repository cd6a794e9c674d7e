#include <gmock/gmock.h>

#include "local_service/maps/town.h"
#include "local_service/requests.h"

namespace local_service {
namespace {

using Step = TKVx_QELVDStep;
const Tags kOneWay = {{"oneway", "yes"}};

TEST(Guidance, ReadsThroughTheTown) {
  const Town town = BuiltInTown();
  const auto directions = Ask(town.map, RequestFor({town.start, town.destination}));
  ASSERT_EQ(
      Turns(directions),
      Texts({"Turn right onto High Street", "At the roundabout, take the third exit onto North Road",
             "Turn right onto the ramp toward Harbour", "Merge onto M7", "Take exit 5 on the right toward Harbour",
             "Turn right onto Harbour Road", "Turn left onto Quayside"}));
  const auto& steps = StepsOf(directions);
  EXPECT_EQ(steps[0].summary().text(), "Head north on Orchard Lane");
  EXPECT_EQ(steps[8].summary().notice(0).side_of_road(), TKVx_QELVDSide::RIGHT);
  EXPECT_NEAR(steps[2].roundabout_turn_angle(), 270, 1);
  EXPECT_EQ(steps[4].speed_limit_change(0).speed_limit_kph(), 100);
  const auto guidance = &TKVx_QELVDLaneGuidance::guidance;
  const auto off = testing::Property(guidance, TKVx_QELVDLaneGuidance::NOT_ON_ROUTE);
  EXPECT_THAT(steps[5].lane_guidance(),
              testing::ElementsAre(off, off, testing::Property(guidance, TKVx_QELVDLaneGuidance::RECOMMENDED)));
}

TEST(Guidance, SpeaksOnlyWhereThereIsADecision) {
  const Drawing drawing(R"(
      A----B----C   J
                |   |
           H----D---E----F
                |        |
                I        G )",
                        {{"ABCDI", "High Street"},
                         {"HD", "Yard", {{"highway", "service"}}},
                         {"DE", "Quay"},
                         {"EFG", "Strand"},
                         {"EJ", "Lane"}});
  EXPECT_EQ(Turns(drawing, "AI"), Texts());
  EXPECT_EQ(Turns(drawing, "AG"), Texts({"Turn left onto Quay"}));
  EXPECT_EQ(Turns(drawing, "JA"), Texts({"Turn right onto Quay", "Turn right onto High Street"}));
}

TEST(Guidance, NamesForksAndRoadsThatTurnOff) {
  const Drawing drawing(R"(
                        D
      A-----B-----C
            |           E
            F )",
                        {{"ABF", "High Street"}, {"BC", "Quay"}, {"CD", "Upper Road"}, {"CE", "Lower Road"}});
  EXPECT_EQ(Turns(drawing, "AF"), Texts({"Turn right to stay on High Street"}));
  EXPECT_EQ(Turns(drawing, "AD"), Texts({"Keep left onto Upper Road"}));
  EXPECT_EQ(Turns(drawing, "AE"), Texts({"Keep right onto Lower Road"}));
}

// A staggered crossing made as one maneuver is named by where it leads, not by the road it only crosses.
TEST(Guidance, PointsAStaggeredCrossingTowardTheRoadBeyondIt) {
  const Drawing drawing(R"(
               N
               |
      A--------B
               C--------D--------E
               |
               S )",
                        {{"AB"}, {"NBCS", "Cross Street"}, {"CD"}, {"DE", "Far Road"}}, 10);
  EXPECT_EQ(Turns(drawing, "AE"), Texts({"Continue straight toward Far Road"}));
}

TEST(Guidance, MakesOneManeuverOfWhatADriverSeesAsOne) {
  const Drawing dual(R"(
      D-------------------C----F
      A-------------------B----E )",
                     {{"ABE", "Avenue", kOneWay}, {"FCD", "Avenue", kOneWay}, {"BC"}});
  EXPECT_EQ(Turns(dual, "AD"), Texts({"Make a U-turn on Avenue"}));

  const Drawing slip(
      R"(
      A-----B--C-----D
               |
               |
               E
               |
               F )",
      {{"ABCD", "High Street"}, {"CEF", "Quay"}, {"BE", "", {{"highway", "tertiary_link"}, {"oneway", "yes"}}}});
  EXPECT_EQ(Turns(slip, "AF"), Texts({"Turn right onto Quay"}));
}

TEST(Guidance, ClockwiseRoundaboutsMeanDrivingOnTheLeft) {
  const Drawing drawing(
      R"(
            N
            |
            B
      W----A C----E
            D
            |
            S )",
      {{"ABCDA", "", {{"junction", "roundabout"}}}, {"WA"}, {"NB", "In", kOneWay}, {"CE", "East"}, {"DS", "South"}});
  const auto directions = Ask(drawing.map(), RequestFor(drawing, "WS"));
  ASSERT_EQ(Turns(directions), Texts({"At the roundabout, take the second exit onto South"}));
  EXPECT_EQ(StepsOf(directions)[1].driving_side(), Step::DRIVE_ON_LEFT);
  EXPECT_NEAR(StepsOf(directions)[1].roundabout_turn_angle(), 270, 1);
  EXPECT_TRUE(RoadNetwork(drawing.map(), {.driveOnRight = true}).drivesOnRight());
}

}  // namespace
}  // namespace local_service

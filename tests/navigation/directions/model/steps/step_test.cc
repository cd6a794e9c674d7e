#include "navigation/directions/model/steps/step.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kits/style/icons/icon_dictionary.h"
#include "kits/style/renderable/renderable_component.h"
#include "map_framework/messages/trip.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/message_accessors.h"
#include "platform/foundation/archive.h"
#include "support/trips/trip_builder.h"

namespace {

using ::testing::ElementsAre;

TKVDStep::Ptr Step(const std::string& text, int firstEvent = 0) {
  return TKVDStep::createWithStepProto(MessageFromText<TKVx_QELVDStep>(text), firstEvent, {});
}

std::string Names(const TKVx_CueMap::Cues& cues) {
  std::string names;
  for (const auto& cue : cues) names += cue->name;
  return names;
}

TEST(Step, MarksEachCueOnceAndLongerNamesFirst) {
  const std::string cues = "step_cue { name: 'Main' } step_cue {} step_cue { name: 'Main St' }";
  const auto step = Step(cues +
                         "summary { renderable { text_box { text: 'Main St' } } renderable {} renderable { text_box { "
                         "text: ' to Main Main' } } }");
  std::string marks;
  for (const auto& run : step->text().runs()) {
    const std::string part = step->text().substring(run.range).string();
    const auto cue = step->cueAt(run.range.location);
    marks += cue ? "[" + cue->name + "]" : part;
  }
  EXPECT_EQ(marks, "[Main St] to [Main] Main");
}

TEST(Step, OrdersCuesByTheirLengthInCharacters) {
  // "ééé" has more bytes than "éabc" but fewer characters, so the two overlapping names go to "éabc".
  const auto step =
      Step("step_cue { name: 'ééé' } step_cue { name: 'éabc' } summary { renderable { text_box { text: 'éééabc' } } }");
  std::vector<std::string> marked;
  for (const auto& run : step->text().runs()) {
    if (const auto cue = step->cueAt(run.range.location)) marked.push_back(cue->name);
  }
  EXPECT_THAT(marked, ElementsAre("éabc"));
}

/// What a step archive holds of its level, in the form of now and of old.
struct LevelOnly {
  TKVFeatureID level;
  void fields(foundation::Archive& archive) { archive("_levelID", level); }
};
struct LevelAsText {
  std::string level;
  void fields(foundation::Archive& archive) { archive("_levelID", level); }
};

TEST(Step, KeepsItsLevelInAnArchiveAndReadsTheOlderWrittenForm) {
  const TKVFeatureID level = TKVFeatureIDMake(0x47e66e2964e34e2d, 0x8ddca9ee380ef7e0);
  const auto read = [](const auto& stored) {
    const auto step = foundation::UnarchiveObject<TKVDStep::Ptr>(foundation::ArchiveObject(stored));
    return step.ok() && *step ? (*step)->levelID : TKVFeatureIDMake(1, 1);
  };
  EXPECT_EQ(read(std::make_shared<LevelOnly>(LevelOnly{level})), level);
  EXPECT_EQ(read(std::make_shared<LevelAsText>(LevelAsText{TKVFeatureIDToString(level)})), level);
  EXPECT_EQ(read(std::make_shared<LevelAsText>()), kTKVFeatureIDInvalid);

  const auto step = Step("step_cue { name: 'Main' }");
  const auto copy = foundation::UnarchiveObject<std::shared_ptr<LevelOnly>>(foundation::ArchiveObject(step));
  ASSERT_TRUE(copy.ok()) << copy.status();
  EXPECT_EQ((*copy)->level, kTKVFeatureIDInvalid);
}

TEST(Step, ComesBackFromAnArchiveWhole) {
  const auto step = TKVDStep::createWithStepProto(MessageFromText<TKVx_QELVDStep>(R"(
          maneuver_type: DESTINATION turn_type: SHARP ved: 'v7' roundabout_turn_angle: 90
          turn_side: LEFT driving_side: DRIVE_ON_LEFT heading_type: EAST names_valid_for_entire_step: true
          building_level { feature_id: 'level' } popup {}
          step_cue { name: 'Mill Lane' }
          summary { travel_mode: WALK notice { type: 8 side_of_road: RIGHT }
                    renderable { text_box { text: 'Into Mill Lane' } } }
          lane_guidance { guidance: POSSIBLE lane_turn { shape: STRAIGHT } }
          speed_limit_change { speed_limit_kph: 36 } speed_limit_change { step_offset_meters: 100 speed_limit_kph: 72 })"),
                                                  4,
                                                  {.pointIndex = 6,
                                                   .coordinate = {48.1, 11.2},
                                                   .incomingBearing = 45,
                                                   .outgoingBearing = 135,
                                                   .stepNumber = 2,
                                                   .distanceFromPrevStepMeters = 300,
                                                   .timeFromPrevStepSeconds = 40,
                                                   .distanceUnits = XEJDistanceUnit::kImperial,
                                                   .extensions = {{"k", "v"}}});
  TKVDRegisterArchiveClasses();
  const auto restored = foundation::UnarchiveObject<TKVDStep::Ptr>(foundation::ArchiveObject(step));
  ASSERT_TRUE(restored.ok()) << restored.status();
  const TKVDStep& copy = **restored;
  EXPECT_EQ(copy.coordinate, (TKVCoordinate{48.1, 11.2}));
  EXPECT_EQ(copy.pointIndex, 6);
  EXPECT_EQ(copy.incomingBearing, 45);
  EXPECT_EQ(copy.outgoingBearing, 135);
  EXPECT_EQ(copy.stepNumber, 2);
  EXPECT_EQ(copy.distanceFromPrevStepMeters, 300);
  EXPECT_EQ(copy.timeFromPrevStepSeconds, 40);
  EXPECT_EQ(copy.distanceUnits, XEJDistanceUnit::kImperial);
  EXPECT_EQ(copy.maneuverType, TKVDManeuverType::kDestination);
  EXPECT_EQ(copy.turnType, TKVDTurnType::kSharp);
  EXPECT_EQ(copy.turnSide, TKVDSide::kLeft);
  EXPECT_EQ(copy.drivingSide, TKVDDrivingSide::kLeft);
  EXPECT_EQ(copy.sideOfRoad, TKVDSide::kRight);
  EXPECT_EQ(copy.headingType, TKVDHeadingType::kEast);
  EXPECT_EQ(copy.travelMode, XEJTravelMode::kWalking);
  EXPECT_TRUE(copy.namesValidForEntireStep);
  EXPECT_EQ(copy.extensions, (foundation::Value::Dictionary{{"k", "v"}}));
  ASSERT_TRUE(copy.buildingLevel);
  EXPECT_EQ(copy.buildingLevel->feature_id(), "level");
  EXPECT_EQ(copy.navigationPopups.size(), 1u);
  ASSERT_EQ(copy.notices.size(), 1u);
  EXPECT_EQ(copy.notices[0]->type, TKVDNoticeType::kDestinationSide);
  EXPECT_EQ(copy.roundaboutTurnAngle, 90);
  EXPECT_EQ(copy.ved, "v7");
  ASSERT_EQ(copy.laneGuides.size(), 1u);
  EXPECT_EQ(copy.laneGuides[0].description(), step->laneGuides[0].description());
  ASSERT_EQ(copy.speedLimitChanges.size(), 2u);
  EXPECT_EQ(copy.speedLimitChangeAtOffset(150)->offset, 100);
  ASSERT_EQ(copy.guidanceEvents.size(), 0u);
  EXPECT_EQ(copy.cueAt(copy.text().length() - 1)->name, "Mill Lane");
}

TEST(Step, MarksCuesThatMeetWithoutOverlapping) {
  // Either name may be marked first: the later one meets it at its start or at its end.
  for (const char* cues :
       {"step_cue { name: 'Mill' } step_cue { name: 'Lane' }", "step_cue { name: 'Lane' } step_cue { name: 'Mill' }"}) {
    const auto step = Step(std::string(cues) + " summary { renderable { text_box { text: 'MillLane' } } }");
    std::vector<std::string> marked;
    for (const auto& run : step->text().runs()) {
      if (const auto cue = step->cueAt(run.range.location)) marked.push_back(cue->name);
    }
    EXPECT_THAT(marked, ElementsAre("Mill", "Lane")) << cues;
  }
}

TEST(Step, NumbersItsEventsAndOwnsThem) {
  const auto step = Step("spoken_text { text: 'Go' } guidance_event {} guidance_event {} guidance_event {}", 7);
  std::vector<int> indices;
  for (const auto& event : step->guidanceEvents) {
    indices.push_back(event->guidanceIndex);
    EXPECT_EQ(event->step(), step);
    EXPECT_EQ(event->spokenText, "Go");
    EXPECT_FALSE(event->hasOverrideOrNoticeText());
  }
  EXPECT_THAT(indices, ElementsAre(7, 8, 9));
  EXPECT_FALSE(Step("spoken_text { text: 'Go' is_muted: true } guidance_event {}")->guidanceEvents[0]->spokenText);
}

TEST(Step, TakesEachValueFromItsMessage) {
  const TKVFeatureID level = TKVFeatureIDMake(0x47e66e2964e34e2d, 0x8ddca9ee380ef7e0);
  const auto step = Step(R"(
      maneuver_type: TURN turn_type: SHARP turn_side: LEFT driving_side: DRIVE_ON_LEFT heading_type: EAST
      ved: 'v7' names_valid_for_entire_step: true building_level { feature_id: ')" +
                         TKVFeatureIDToString(level) + R"(' }
      step_cue { type: EXIT_NUMBER name: '12' } step_cue { type: EXIT_NUMBER name: '12a' }
      step_cue { type: TRANSIT_SIGNPOST name: 'North' } step_cue { type: TRANSIT_SIGNPOST name: 'South' }
      step_cue { type: TRANSIT_ENTRANCE_NAME name: 'Gate A' } step_cue { type: TRANSIT_ENTRANCE_NAME name: 'Gate B' }
      step_cue { type: TRANSIT_EXIT_NAME name: 'Exit 1' } step_cue { type: TRANSIT_EXIT_NAME name: 'Exit 2' }
      summary { travel_mode: WALK notice { headline: 'Steps' chrome_icon {} }
                renderable { text_box { text: 'Turn ' } } renderable { text_box { text: '' } }
                renderable { text_box { text: 'left' } } })");
  EXPECT_EQ(step->maneuverType, TKVDManeuverType::kTurn);
  EXPECT_EQ(step->turnType, TKVDTurnType::kSharp);
  EXPECT_EQ(step->turnSide, TKVDSide::kLeft);
  EXPECT_EQ(step->drivingSide, TKVDDrivingSide::kLeft);
  EXPECT_EQ(step->headingType, TKVDHeadingType::kEast);
  EXPECT_EQ(step->travelMode, XEJTravelMode::kWalking);
  EXPECT_EQ(step->ved, "v7");
  EXPECT_TRUE(step->namesValidForEntireStep);
  EXPECT_EQ(step->levelID, level);
  ASSERT_TRUE(step->buildingLevel);
  EXPECT_EQ(step->buildingLevel->feature_id(), TKVFeatureIDToString(level));
  ASSERT_TRUE(step->stepProto);
  EXPECT_EQ(step->stepProto->ved(), "v7");
  EXPECT_EQ(step->instructions, "Turn left");
  EXPECT_EQ(step->text().string(), "Turn left");
  EXPECT_EQ(step->cues.size(), 8u);
  EXPECT_EQ(step->exitNumber()->name, "12");
  EXPECT_EQ(step->transitSignpost()->name, "South") << "the last signpost";
  EXPECT_EQ(step->transitEntranceName()->name, "Gate A");
  EXPECT_EQ(step->transitExitName()->name, "Exit 1");
  ASSERT_EQ(step->notices.size(), 1u);
  EXPECT_EQ(step->notices[0]->calloutIcon->travelMode(), XEJTravelMode::kWalking) << "hinted with the step's mode";

  const auto bare = Step("");
  EXPECT_FALSE(bare->exitNumber() || bare->transitSignpost() || bare->transitEntranceName() || bare->transitExitName());
  EXPECT_EQ(bare->levelID, kTKVFeatureIDInvalid);
  EXPECT_FALSE(bare->buildingLevel);
  EXPECT_EQ(bare->text().string(), "");
}

TEST(Step, TellsAbsentFieldsFromZero) {
  EXPECT_EQ(Step("")->roundaboutTurnAngle, -1);
  EXPECT_EQ(Step("")->turnSide, TKVDSide::kNeither);
  EXPECT_EQ(Step("roundabout_turn_angle: 0")->roundaboutTurnAngle, 0);
}

TEST(Step, OnlyAnArrivalTakesItsSideFromANotice) {
  const std::string notices =
      "summary { notice { type: 5 } notice { type: 8 side_of_road: LEFT } notice { type: 8 side_of_road: RIGHT } }";
  EXPECT_EQ(Step(notices + "maneuver_type: DESTINATION")->sideOfRoad, TKVDSide::kLeft);
  EXPECT_EQ(Step(notices + "maneuver_type: TURN")->sideOfRoad, TKVDSide::kNeither);
}

TEST(Step, FindsTheSpeedLimitInForce) {
  const auto step = Step(
      "speed_limit_change { speed_limit_kph: 36 } speed_limit_change { step_offset_meters: 100 speed_limit_kph: 72 }");
  EXPECT_FALSE(step->speedLimitChangeAtOffset(-1));
  EXPECT_DOUBLE_EQ(step->speedLimitChangeAtOffset(99.5)->speedLimit, 10);
  EXPECT_DOUBLE_EQ(step->speedLimitChangeAtOffset(100)->speedLimit, 20);
  EXPECT_EQ(step->speedLimitChangeAtEnd()->offset, 100);
}

TEST(Step, DropsIncompleteLanesAndTurns) {
  const auto step = Step(R"(lane_guidance { lane_turn { shape: NORMAL } }
      lane_guidance { guidance: RECOMMENDED }
      lane_guidance { guidance: POSSIBLE lane_turn { shape: STRAIGHT } lane_turn {} lane_turn { shape: NORMAL is_right_turn: true } })");
  ASSERT_EQ(step->laneGuides.size(), 1u);
  EXPECT_EQ(step->laneGuides[0].description(),
            "{Guidance:1}, {LaneTurns:({Shape:↑}, {isRightTurn:NO} {Shape:↱}, {isRightTurn:YES})}");
}

TEST(Step, AnnouncesAtMostThreeFurtherStepsTogether) {
  TripBuilder builder;
  builder.depart("A").drive(500);
  for (const char* road : {"B", "C", "D", "E", "F"})
    builder.turnLeft(road).with("guidance_event { next_step_relevant: true }").drive(20);
  const auto trip = builder.arrive().build();
  const auto& steps = trip->allSteps();
  EXPECT_EQ(TKVDStep::lastStepInChain(steps[0]), steps[0]);
  EXPECT_EQ(TKVDStep::lastStepInChain(steps[1]), steps[4]);
  EXPECT_EQ(TKVDStep::lastStepInChain(steps[5]), steps[6]);
  EXPECT_EQ(steps[1]->guidanceEvents.back()->nextStepActEvent(), steps[2]->guidanceEvents[1]);
}

TEST(Step, MadeUpStepsDepartArriveAndGetOff) {
  const auto departure = TKVDStep::syntheticDepartureStepWithText("Leave the car park");
  EXPECT_EQ(departure->maneuverType, TKVDManeuverType::kDepart);
  EXPECT_EQ(departure->text().string(), "Leave the car park");
  EXPECT_EQ(departure->roundaboutTurnAngle, 0);
  EXPECT_TRUE(departure->namesValidForEntireStep);
  EXPECT_FALSE(departure->stepProto || departure->buildingLevel);
  EXPECT_EQ(departure->coordinate, kTKVCoordinateInvalid);
  const auto arrival = TKVDStep::syntheticDestinationStep();
  EXPECT_EQ(arrival->maneuverType, TKVDManeuverType::kDestination);
  EXPECT_EQ(arrival->text().string(), "");
  EXPECT_EQ(arrival->stringValue(), "maneuverType:30 turnType:0 turnSide:3 stepNumber:0 text:(null)");

  const auto getOff = TKVDStep::syntheticTransitGetOffStep(
      {.pointIndex = 4, .coordinate = {48, 11}, .stepNumber = 2, .distanceFromPrevStepMeters = 300}, 7,
      "Get off at Mill");
  EXPECT_EQ(getOff->travelMode, XEJTravelMode::kTransit);
  EXPECT_EQ(getOff->text().string(), "Get off at Mill");
  EXPECT_EQ(getOff->stringValue(), "maneuverType:0 turnType:0 turnSide:3 stepNumber:2 text:Get off at Mill");
  EXPECT_EQ(getOff->pointIndex, 4);
  EXPECT_EQ(getOff->distanceFromPrevStepMeters, 300);
  ASSERT_EQ(getOff->guidanceEvents.size(), 1u);
  const auto& event = *getOff->guidanceEvents[0];
  EXPECT_EQ(event.eventType, TKVDGuidanceEventType::kAct);
  EXPECT_EQ(event.guidanceIndex, 7);
  EXPECT_EQ(event.step(), getOff);
  EXPECT_EQ(event.cannedMessageID, -1);
}

TEST(Step, KeepsItsMessagesPopups) {
  const auto message = MessageFromText<TKVx_QELVDStep>("popup {} popup {}");
  EXPECT_EQ(TKVDStep::navigationPopupsWithFerrowStepProto(message).size(), 2u);
  EXPECT_EQ(TKVDStep::createWithStepProto(message, 0, {})->navigationPopups.size(), 2u);
  EXPECT_TRUE(TKVDStep::navigationPopupsWithFerrowStepProto(TKVx_QELVDStep()).empty());
}

TEST(GuidanceEvent, ChoosesTheFirstLooseWordingThatFits) {
  const auto step = Step(R"(guidance_event {
      guidance_with_distance { text { text: 'strict' } max_distance_meters: 100 strict_range: true }
      guidance_with_distance { text { text: 'middle' } min_distance_meters: 50 max_distance_meters: 200 }
      guidance_with_distance { text { text: 'wide' } max_distance_meters: 500 } })");
  for (const auto& [meters, expected] :
       {std::pair(60, "middle"), {50, "middle"}, {200, "middle"}, {20, "wide"}, {-5, "wide"}, {600, "none"}}) {
    const auto* spoken = step->guidanceEvents[0]->guidanceSpokenTextForDistanceMeters(meters);
    EXPECT_EQ(spoken ? spoken->text() : "none", expected) << meters;
  }
}

TEST(GuidanceEvent, ReadsItsNoticeOrElseTheStep) {
  const auto step = Step(
      "summary { notice { headline: 'Toll' } renderable { text_box { text: 'Go' } } } guidance_event { notice_index: 0 "
      "} guidance_event { notice_index: 1 }");
  EXPECT_EQ(step->guidanceEvents[0]->noticeOrStepText(), "Toll");
  EXPECT_EQ(step->guidanceEvents[1]->noticeOrStepText(), "Go");
  EXPECT_TRUE(step->guidanceEvents[1]->hasOverrideOrNoticeText());
}

TEST(GuidanceEvent, ReadsAbsentFieldsAsNone) {
  const auto read = [](const std::string& text) {
    return TKVDGuidanceEvent::guidanceEventWithFerrowProto(MessageFromText<TKVx_QELVDGuidanceEventProto>(text), 4, {});
  };
  const auto bare = read("type: NOTE relevance_range_end_meters: -30");
  EXPECT_EQ(bare->noteIndex, -1);
  EXPECT_EQ(bare->cannedMessageID, -1);
  EXPECT_FALSE(bare->overrideOrNoticeText());
  EXPECT_FALSE(bare->hasOverrideOrNoticeText());
  EXPECT_EQ(bare->relevanceRangeEnd, -30);
  EXPECT_EQ(bare->guidanceIndex, 4);
  const auto zeros = read("notice_index: 0 canned_message_id: 0 text_override: ''");
  EXPECT_EQ(zeros->noteIndex, 0);
  EXPECT_EQ(zeros->cannedMessageID, 0);
  EXPECT_EQ(zeros->overrideOrNoticeText(), "");
  EXPECT_TRUE(read("notice_index: 0")->hasOverrideOrNoticeText()) << "the first notice, found or not";

  for (const auto& [type, name] : {std::pair(0, "PREPARE"), {1, "ACT"}, {2, "SUCCESS"}, {3, "NOTE"}, {7, "UNKNOWN"}}) {
    EXPECT_EQ(TKVDGuidanceEvent({.eventType = TKVDGuidanceEventType{type}}).eventTypeAsString(), name);
  }
}

TEST(GuidanceEvent, TakesItsMessageWholeAndDescribesIt) {
  const auto step = Step(R"(summary { renderable { text_box { text: 'Go' } } } spoken_text { text: 'Go on' }
      guidance_event { type: SUCCESS relevance_range_end_meters: -30 min_relevance_seconds: 8
        min_relevance_meters: 120 next_step_relevant: true text_override: 'Keep left' canned_message_id: 5
        guidance_with_distance { text { text: 'In 100 m' canned_message { canned_message_id: 3 }
          canned_message { canned_message_id: 4 } } min_distance_meters: 50 max_distance_meters: 150 strict_range: true }
        guidance_with_distance { text { text: 'Now' } max_distance_meters: 50 } }
      guidance_event { type: NOTE guidance_with_distance { text { text: 'Soon' } } })",
                         6);
  const TKVDGuidanceEvent& event = *step->guidanceEvents.at(0);
  EXPECT_EQ(event.eventType, TKVDGuidanceEventType::kSuccess);
  EXPECT_EQ(event.guidanceIndex, 6);
  EXPECT_EQ(step->guidanceEvents.at(1)->guidanceIndex, 7);
  EXPECT_EQ(std::tuple(event.relevanceRangeEnd, event.minRelevanceSeconds, event.minRelevanceDistance),
            std::tuple(-30, 8, 120));
  EXPECT_TRUE(event.isNextStepRelevant);
  EXPECT_EQ(event.overrideOrNoticeText(), "Keep left");
  EXPECT_EQ(event.cannedMessageID, 5);
  EXPECT_EQ(event.stringValue(),
            "end:-30 length:120 duration:8 text:Go step:Go type:SUCCESS guidanceWithDistance:\n"
            "{text:\"In 100 m\" cannedMessages:[3,4] strictRange:YES minDistance:50 maxDistance:150 }, \n"
            "{text:\"Now\" cannedMessages:[] strictRange:NO minDistance:0 maxDistance:50 } ");
  EXPECT_THAT(step->guidanceEvents[1]->stringValue(),
              testing::EndsWith("type:NOTE guidanceWithDistance:{text:\"Soon\" cannedMessages:[] strictRange:NO "
                                "minDistance:0 maxDistance:0 } "));
  EXPECT_THAT(event.description(), testing::StartsWith("TKVDGuidanceEvent 0x"));
  EXPECT_THAT(event.description(), testing::EndsWith(": " + event.stringValue() + "\n"));

  const auto copy = event.copy();
  EXPECT_NE(copy.get(), &event);
  EXPECT_EQ(copy->step(), step);
  EXPECT_EQ(copy->guidanceWithDistanceArray, event.guidanceWithDistanceArray);
  EXPECT_EQ(copy->stringValue(), event.stringValue());

  TKVDRegisterArchiveClasses();
  const auto restored = foundation::UnarchiveObject<TKVDStep::Ptr>(foundation::ArchiveObject(step));
  ASSERT_TRUE(restored.ok()) << restored.status();
  const auto& read = *(*restored)->guidanceEvents.at(0);
  EXPECT_EQ(read.step(), *restored);
  EXPECT_EQ(read.stringValue(), event.stringValue());
  EXPECT_EQ(read.guidanceIndex, 6);
  EXPECT_TRUE(read.isNextStepRelevant);
  EXPECT_EQ(read.overrideText, "Keep left");
  EXPECT_EQ(read.cannedMessageID, 5);
  EXPECT_EQ(read.spokenText, "Go on");
}

TEST(GuidanceEvent, NamesTheNextActOnlyWhenTheNextStepIsAnnouncedToo) {
  const auto trip = TripBuilder()
                        .depart("A")
                        .drive(500)
                        .turnLeft("B")
                        .with("guidance_event { next_step_relevant: true }")
                        .drive(20)
                        .turnLeft("C")
                        .drive(20)
                        .arrive()
                        .build();
  const auto& steps = trip->allSteps();
  ASSERT_EQ(steps[2]->guidanceEvents.at(0)->eventType, TKVDGuidanceEventType::kPrepare);
  EXPECT_EQ(steps[1]->guidanceEvents.back()->nextStepActEvent(), steps[2]->guidanceEvents.at(1));
  EXPECT_EQ(steps[1]->guidanceEvents.front()->nextStepActEvent(), nullptr);
}

TEST(GuidanceEvent, AFarNoticeStillCountsAsTheEventsTextButReadsTheStep) {
  const auto step = Step(
      "summary { notice { headline: 'Toll' } notice { headline: 'Ferry' } renderable { text_box { text: 'Go' } } } "
      "guidance_event { notice_index: 2 } guidance_event { notice_index: 1 text_override: 'Pay' } guidance_event {}");
  const TKVDGuidanceEvent& far = *step->guidanceEvents[0];
  EXPECT_TRUE(far.hasOverrideOrNoticeText());
  EXPECT_FALSE(far.noticeText());
  EXPECT_FALSE(far.overrideOrNoticeText());
  EXPECT_EQ(far.noticeOrStepText(), "Go");
  EXPECT_EQ(step->guidanceEvents[1]->overrideOrNoticeText(), "Pay") << "the override before the notice";
  EXPECT_EQ(step->guidanceEvents[1]->noticeOrStepText(), "Ferry");
  EXPECT_THAT(step->guidanceEvents[1]->stringValue(), testing::HasSubstr(" text:Ferry step:Go "));
  EXPECT_FALSE(step->guidanceEvents[2]->noticeText()) << "an event without a notice";
  EXPECT_EQ(step->guidanceEvents[2]->noticeOrStepText(), "Go");
}

TEST(GuidanceEvent, KeepsItsNoticeInAnArchive) {
  const auto event = TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kNote, .noteIndex = 2});
  const auto restored = foundation::UnarchiveObject<TKVDGuidanceEvent::Ptr>(foundation::ArchiveObject(event));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ((*restored)->noteIndex, 2);
  EXPECT_EQ((*restored)->eventType, TKVDGuidanceEventType::kNote);
}

TEST(StepCue, TakesAnIconOnlyFromAFirstVariantWithAnAddress) {
  const auto read = [](const std::string& text) {
    return TKVDStepCue::cueWithFerrowProto(MessageFromText<TKVx_QELVDDirectionsStepCueProto>(text));
  };
  const auto exit =
      read("type: EXIT_NUMBER name: '12' spoken_name: '' icon { variant { url: '//host/a.png' } } icon_text: 'A'");
  EXPECT_EQ(exit->iconURL, "https://host/a.png");
  EXPECT_EQ(exit->iconText, "A");
  EXPECT_TRUE(exit->isExitNumber);
  EXPECT_EQ(exit->spokenName(), "12");
  const auto road =
      read("name: 'Main' spoken_name: 'Maine' icon { variant {} variant { url: '//host/b.png' } } icon_text: 'B'");
  EXPECT_EQ(road->iconURL, "");
  EXPECT_EQ(road->iconText, "");
  EXPECT_FALSE(road->isExitNumber);
  EXPECT_EQ(road->spokenName(), "Maine");
}

TEST(CueMap, CountsTheDestinationsNamesOnlyOnArrival) {
  using enum StepCueType;
  const auto cue = &TKVDStepCue::cueWithType;
  const TKVx_CueMap::Cues cues = {cue(kAddress, "a"),        cue(kTitle, "t"),      cue(kTitle, "u"),
                                  cue(kTowardRoadName, "2"), cue(kTowardName, "1"), cue(StepCueType{-1}, "?"),
                                  cue(StepCueType{14}, "?")};
  const TKVx_CueMap arrival(TKVDManeuverType::kDestination, cues);
  EXPECT_EQ(Names(arrival.followCues()), "t");
  EXPECT_EQ(Names(arrival.indirectCues()), "12a");
  EXPECT_EQ(Names(arrival.allCues()), "12tua");
  const TKVx_CueMap turn(TKVDManeuverType::kTurn, cues);
  EXPECT_EQ(turn.primaryCue(), nullptr);
  EXPECT_EQ(Names(turn.indirectCues()), "12");
}

TEST(CueMap, NamesACalloutAfterTheMostTellingCue) {
  std::string cues = "step_cue { type: INTERSECTION }";
  const auto callout = [&] { return Step(cues)->cueMap().calloutManeuverStringWithIndirectFormatString("toward %@"); };
  EXPECT_FALSE(callout());
  for (const std::string type : {"TOWARD_NAME", "TO_ROAD_NAME", "FOLLOW_ROAD_NAME", "INTERSECTION"}) {
    cues += "step_cue { type: " + type + " name: '" + type + "' }";
    EXPECT_EQ(callout(), type == "TOWARD_NAME" ? "toward " + type : type);
  }
}

TEST(StepCue, ShowsItsStoredSpokenNameAndWhetherItIsAnExit) {
  const TKVDStepCue exit{.type = StepCueType::kExitNumber, .name = "12", .isExitNumber = true};
  EXPECT_EQ(exit.stringValue(), "type:3 name:12 spokenName:  isExitNumber");
  EXPECT_EQ(exit.spokenName(), "12");
  const TKVDStepCue road{.name = "Main", .pronunciation = "Maine"};
  EXPECT_EQ(road.stringValue(), "type:0 name:Main spokenName: Maine ");
  EXPECT_THAT(road.description(), testing::MatchesRegex("TKVDStepCue 0x[0-9a-f]+: type:0 name:Main .*"));
}

TEST(CueMap, ComesBackFromAnArchiveWithItsListsBuiltAgain) {
  using enum StepCueType;
  TKVDRegisterArchiveClasses();
  const auto cue = &TKVDStepCue::cueWithType;
  const auto shield = std::make_shared<TKVDStepCue>(TKVDStepCue{.type = kExitNumber,
                                                                .name = "4",
                                                                .pronunciation = "four",
                                                                .iconURL = "https://x/a.png",
                                                                .iconText = "A",
                                                                .isExitNumber = true});
  TKVx_CueMap map(TKVDManeuverType::kDestination, {cue(kAddress, "a"), cue(kTitle, "t"), cue(kIntersection, "x"),
                                                   cue(kToRoadName, "r"), shield, cue(kFollowRoadName, "f")});
  const auto restored = foundation::UnarchiveObject<TKVx_CueMap>(foundation::ArchiveObject(map));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(Names(restored->directCues()), "rt");
  EXPECT_EQ(Names(restored->indirectCues()), "a");
  EXPECT_EQ(Names(restored->followCues()), "f");
  EXPECT_EQ(Names(restored->intersectionCues()), "x");
  EXPECT_EQ(Names(restored->allCues()), "r4ftax");
  const auto& exit = *restored->cuesForCueType(kExitNumber).at(0);
  EXPECT_EQ(exit.stringValue(), shield->stringValue());
  EXPECT_EQ(exit.iconURL, "https://x/a.png");
  EXPECT_EQ(exit.iconText, "A");
}

TEST(CueMap, CuesAddedByHandGoWhereTheyAreSentAndAreCounted) {
  using enum StepCueType;
  TKVx_CueMap map;
  EXPECT_THAT(
      map.description(),
      testing::MatchesRegex("TKVx_CueMap 0x[0-9a-f]+: 0:0 1:0 2:0 3:0 4:0 5:0 6:0 7:0 8:0 9:0 10:0 11:0 12:0 13:0 "
                            "direct:0 indirect:0 follow:0 intersection:0"));
  map.addDirectCue(TKVDStepCue::cueWithType(kTowardName, "d"));
  map.addDirectCue(TKVDStepCue::cueWithType(kTowardName, "e"));
  map.addCue(TKVDStepCue::cueWithType(kToRoadName, "s"), kIntersection);
  map.addTransitSignpostCue(TKVDStepCue::cueWithType(kToRoadName, "p"));
  EXPECT_EQ(Names(map.directCues()), "de");
  EXPECT_EQ(Names(map.followCues()), "de") << "the direct cues stand in for follow cues";
  EXPECT_EQ(map.primaryCue()->name, "d");
  EXPECT_TRUE(map.intersectionCues().empty()) << "a slot alone feeds no list";
  EXPECT_EQ(Names(map.cuesForCueType(kToRoadName)), "de");
  EXPECT_EQ(Names(map.cuesForCueType(kIntersection)), "s");
  EXPECT_EQ(Names(map.cuesForCueType(kTransitSignpost)), "p");
  EXPECT_THAT(map.description(), testing::EndsWith(": 0:2 1:0 2:0 3:0 4:0 5:0 6:0 7:0 8:0 9:1 10:1 11:0 12:0 13:0 "
                                                   "direct:2 indirect:0 follow:0 intersection:0"));
}

TEST(MessageAccessors, ReadTheModelsDefaultsWhereAFieldIsAbsent) {
  using enum XEJDistanceUnit;
  const auto summary = [](const char* text) { return MessageFromText<TKVx_QELVDSummary>(text); };
  EXPECT_EQ(tkv_travelMode(summary("")), XEJTravelMode::kDriving);
  EXPECT_EQ(tkv_travelMode(summary("travel_mode: WALK")), XEJTravelMode::kWalking);
  const std::tuple<const char*, XEJDistanceUnit, XEJDistanceUnit> units[] = {
      {"", kImperial, kImperial},
      {"distance { meters: 5 }", kImperial, kImperial},
      {"distance { units: KILOMETERS }", kImperial, kMetric},
      {"distance { units: MILES }", kMetric, kImperial},
  };
  for (const auto& [text, fallback, unit] : units)
    EXPECT_EQ(tkv_distanceUnitWithDefault(summary(text), fallback), unit) << text;
  EXPECT_EQ(tkv_distanceMeters(summary("distance { meters: 5 }")), 5);
  EXPECT_EQ(tkv_distanceMeters(summary("")), 0);
  EXPECT_EQ(tkv_durationSeconds(summary("nominal_duration { seconds: 7 rounded_seconds: 60 }")), 7);

  EXPECT_EQ(tkv_type(MessageFromText<TKVx_QELVDDirectionsStepCueProto>("type: EXIT_NUMBER")), StepCueType::kExitNumber);
  EXPECT_EQ(tkv_type(MessageFromText<TKVx_QELVDGuidanceEventProto>("type: SUCCESS")), TKVDGuidanceEventType::kSuccess);
  EXPECT_EQ(tkv_severity(MessageFromText<TKVx_QELVDNotice>("severity: WARNING")), TKVDNoticeSeverity::kWarning);

  const auto bare = MessageFromText<TKVx_QELVDStep>("");
  EXPECT_EQ(tkv_turnSide(bare), TKVDSide::kNeither);
  EXPECT_EQ(tkv_headingType(bare), TKVDHeadingType::kUnknown);
  EXPECT_EQ(tkv_turnType(bare), TKVDTurnType::kUnknown);
  EXPECT_EQ(tkv_drivingSide(bare), TKVDDrivingSide::kUnknown);
  const auto step =
      MessageFromText<TKVx_QELVDStep>("turn_side: LEFT heading_type: EAST turn_type: KEEP driving_side: DRIVE_ON_LEFT");
  EXPECT_EQ(tkv_turnSide(step), TKVDSide::kLeft);
  EXPECT_EQ(tkv_headingType(step), TKVDHeadingType::kEast);
  EXPECT_EQ(tkv_turnType(step), TKVDTurnType::kKeep);
  EXPECT_EQ(tkv_drivingSide(step), TKVDDrivingSide::kLeft);
}

TEST(StepGroup, SummarisesOnlyDrivingAndWalking) {
  TKVx_IconDictionary icons;
  for (const auto context : {IconUIContext::kDark, IconUIContext::kDefault}) {
    const auto icon = TKVx_IconResource::create({}, "bus", TKVx_kIconTypeTransitRegular, context);
    icons.setIconResource(icon, icon->key());
  }
  const auto summary = [&](const std::string& mode) {
    const auto message = MessageFromText<TKVx_QELVDStepGroup>("summary { " + mode + R"( distance { meters: 9 }
        nominal_duration { seconds: 55 rounded_seconds: 60 } driving { duration_with_traffic { seconds: 80 } }
        renderable { icon { id: 'bus' type: TRANSIT } } renderable { icon { id: 'bus' } } })");
    return TKVDStepGroup::createWithProto(message, 0, XEJDistanceUnit::kImperial, &icons)->stepGroupSummary;
  };
  EXPECT_FALSE(summary(""));
  EXPECT_FALSE(summary("travel_mode: TRANSIT"));
  EXPECT_EQ(summary("travel_mode: DRIVE")->durationSeconds, 80);
  const auto walk = summary("travel_mode: WALK");
  EXPECT_EQ(walk->durationSeconds, 60);
  EXPECT_EQ(walk->distanceUnit, XEJDistanceUnit::kImperial);
  ASSERT_EQ(walk->icons.size(), 2u);
  EXPECT_EQ(walk->icons[1]->uiContext(), IconUIContext::kDark);
}

TEST(StepGroup, TakesTrafficOnlyFromTheDrivingPart) {
  const auto summary = [](const std::string& text) {
    const auto message = MessageFromText<TKVx_QELVDStepGroup>("summary { " + text + " }");
    return *TKVDStepGroup::createWithProto(message, 0, XEJDistanceUnit::kMetric, nullptr)->stepGroupSummary;
  };
  const auto jammed = summary(
      "travel_mode: DRIVE nominal_duration { seconds: 55 } driving { duration_with_traffic { seconds: 80 } "
      "delay_category: MEDIUM }");
  EXPECT_EQ(jammed.durationSeconds, 80);
  EXPECT_EQ(jammed.delayCategory, TKVDDelayCategory::kMedium);
  const auto unknown = summary("travel_mode: DRIVE text: 'Via A9' nominal_duration { seconds: 55 }");
  EXPECT_EQ(unknown.durationSeconds, 0);
  EXPECT_EQ(unknown.delayCategory, TKVDDelayCategory::kUnrated);
  EXPECT_EQ(unknown.instruction, "Via A9");
  const auto walk = summary("travel_mode: WALK nominal_duration { seconds: 55 } driving { delay_category: HEAVY }");
  EXPECT_EQ(walk.durationSeconds, 55);
  EXPECT_EQ(walk.delayCategory, TKVDDelayCategory::kUnrated);
  EXPECT_FALSE(walk.distanceMeters);
}

TEST(StepGroup, HintsItsNoticesWithItsModeAndGivesThemNoIconsOfTheAnswer) {
  TKVx_IconDictionary icons;
  const auto icon = TKVx_IconResource::create({}, "bus", TKVx_kIconTypeTrafficReportCallout, IconUIContext::kDefault);
  icons.setIconResource(icon, icon->key());
  const auto group = TKVDStepGroup::createWithProto(
      MessageFromText<TKVx_QELVDStepGroup>("summary { travel_mode: WALK notice { chrome_icon { id: 'bus' } } }"), 0,
      XEJDistanceUnit::kMetric, &icons);
  ASSERT_EQ(group->notices.size(), 1u);
  const auto& callout = group->notices[0]->calloutIcon;
  ASSERT_TRUE(callout);
  EXPECT_EQ(callout->travelMode(), XEJTravelMode::kWalking);
  EXPECT_TRUE(callout->resourcesByContext().empty());
}

TEST(StepGroup, KeepsWhatAGroupWithoutATravelModeCarries) {
  const auto group = TKVDStepGroup::createWithProto(
      MessageFromText<TKVx_QELVDStepGroup>(
          "summary { text: 'Ferry' notice { headline: 'Rough sea' } } preferred_transit_route_start_specifier: 'ab' "
          "ved: 'v1'"),
      3, XEJDistanceUnit::kMetric, nullptr);
  EXPECT_EQ(group->travelMode, XEJTravelMode::kInvalid);
  EXPECT_FALSE(group->stepGroupSummary);
  ASSERT_EQ(group->notices.size(), 1u);
  EXPECT_EQ(group->notices[0]->headline, "Rough sea");
  EXPECT_EQ(group->preferredTransitRouteStartSpecifier, "ab");
  EXPECT_EQ(group->ved, "v1");
  EXPECT_EQ(group->index, 3u);
  EXPECT_TRUE(group->extensions.empty());
}

/// What an older version wrote of a step group.
struct OldStepGroup {
  std::string ved = "v1";
  void fields(foundation::Archive& archive) { archive("ved", ved); }
};

TEST(StepGroup, IsReadUnderItsOlderName) {
  TKVDRegisterArchiveClasses();
  // The name is taken already, so this changes only what is written.
  foundation::RegisterArchiveClass<OldStepGroup>("StepGroup");
  const auto restored =
      foundation::UnarchiveObject<TKVDStepGroup::Ptr>(foundation::ArchiveObject(std::make_shared<OldStepGroup>()));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ((*restored)->ved, "v1");
}

TEST(StepGroup, GainsAndLosesDetailsInCopies) {
  const auto ride = TKVDStepGroup::create({})->stepGroupWithTransit("line", "vehicles");
  const auto both = ride->stepGroupWithOnlineTaxiDetails("taxi");
  EXPECT_EQ(both->transit(), "line");
  EXPECT_EQ(both->onlineTaxiDetails(), "taxi");
  EXPECT_TRUE(ride->onlineTaxiDetails().isNull());
  EXPECT_EQ(both->stepGroupWithTransit({}, {})->extensions.size(), 1u);
  EXPECT_EQ(ride->stepGroupWithTransit("tram", "cars")->transit(), "tram") << "a new detail replaces the old";
}

TEST(StepGroup, KeepsEachRideDetailUnderItsOwnKeyAndTheRestOfTheGroup) {
  using Group = TKVDStepGroup;
  using foundation::Value;
  const struct {
    Group::Ptr (Group::*set)(Value) const;
    Value (Group::*get)() const;
    const char* key;
  } details[] = {
      {&Group::stepGroupWithDockedBikesharingDetails, &Group::dockedBikesharingDetails, "kDockedBikesharingDetails"},
      {&Group::stepGroupWithDocklessBikesharingDetails, &Group::docklessBikesharingDetails, "kBikesharingDetails"},
      {&Group::stepGroupWithOnlineTaxiDetails, &Group::onlineTaxiDetails, "kOnlineTaxiDetails"},
      {&Group::stepGroupWithOfflineTaxiDetails, &Group::offlineTaxiDetails, "kOfflineTaxiDetails"},
  };
  const auto plain = Group::create({.index = 3, .travelMode = XEJTravelMode::kWalking, .ved = "v"});
  for (const auto& [set, get, key] : details) {
    const auto group = (*plain.*set)("d");
    EXPECT_EQ(group->extensions, (Value::Dictionary{{key, "d"}})) << key;
    EXPECT_EQ((*group.*get)(), "d") << key;
    for (const auto& other : details) {
      if (other.key != key) {
        EXPECT_TRUE(((*group).*other.get)().isNull()) << key << " " << other.key;
      }
    }
    EXPECT_EQ(std::tuple(group->index, group->travelMode, group->ved), std::tuple(3u, XEJTravelMode::kWalking, "v"));
  }
  EXPECT_EQ(plain->stepGroupWithTransit("line", "vehicles")->extensions,
            (Value::Dictionary{{"kTransitKey", "line"}, {"kTransitVehicleGroupKey", "vehicles"}}));
  EXPECT_EQ(plain->stepGroupWithTransit("line", "vehicles")->transitVehicleGroup(), "vehicles");

  // The rest of a group goes into the copy, but not its links.
  const auto parsed = Group::createWithProto(
      MessageFromText<TKVx_QELVDStepGroup>("summary { travel_mode: WALK text: 'Walk' notice { headline: 'Steps' } } "
                                           "preferred_transit_route_start_specifier: 'S' ved: 'w'"),
      4, XEJDistanceUnit::kMetric, nullptr);
  const auto step = TKVDStep::create({});
  parsed->setNextStepGroup(plain);
  parsed->setFirstStep(step);
  const auto copy = parsed->stepGroupWithOnlineTaxiDetails("taxi");
  ASSERT_EQ(copy->notices.size(), 1u);
  EXPECT_EQ(copy->notices, parsed->notices);
  ASSERT_TRUE(copy->stepGroupSummary);
  EXPECT_EQ(copy->stepGroupSummary->instruction, "Walk");
  EXPECT_EQ(copy->preferredTransitRouteStartSpecifier, "S");
  EXPECT_FALSE(copy->nextStepGroup());
  EXPECT_FALSE(copy->firstStep());
  EXPECT_EQ(parsed->nextStepGroup(), plain);
}

}  // namespace

#include "navigation/voice/speech/speech_message.h"

#include "absl/hash/hash.h"
#include "navigation/voice/network/speech_client.h"
#include "navigation/voice/speech/distance_formatter.h"
#include "platform/foundation/archive.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using enum XEJDistanceUnit;
using Canned = TKVx_CannedSpokenMessage;
using SpeechMessage = PlatformTest;

std::string Said(const TKVDGuidanceEvent::Ptr& event, int meters) {
  const auto message = TKVx_SpeechMessage::speechMessageForEvent(event, meters, kMetric, {});
  return message ? message->spokenText.text : "nothing";
}

/// The clips of a tree, as "[step 7, optional [THEN]]".
std::string CannedMessageDescription(const Canned& tree) {
  if (const auto* composite = tree.as<TKVx_CannedSpokenCompositeMessage>()) {
    std::string parts;
    for (const Canned::Ptr& part : composite->messages) {
      parts += (parts.empty() ? "" : ", ") + CannedMessageDescription(*part);
    }
    return "[" + parts + "]";
  }
  if (const auto* optional = tree.as<TKVx_CannedSpokenOptionalMessage>())
    return "optional " + CannedMessageDescription(*optional->optionalMessage);
  if (const auto* step = tree.as<TKVx_CannedSpokenStepMessage>()) return "step " + std::to_string(step->manueverID);
  if (const auto* distance = tree.as<TKVx_CannedSpokenDistanceMessage>()) {
    return "distance " + std::to_string(distance->meters) + (distance->units == kImperial ? " imperial" : " metric");
  }
  if (const auto* predefined = tree.as<TKVx_CannedSpokenPredefinedMessage>())
    return std::string(CannedPredefinitionName(predefined->predefinitionType));
  return "canned " + std::to_string(tree.as<TKVx_CannedSpokenCannedMessage>()->cannedMessageId);
}

TEST_F(SpeechMessage, RoundsDistancesForTheEar) {
  const std::tuple<int, XEJDistanceUnit, const char*> cases[] = {{94, kMetric, "In 50 meters"},
                                                                 {95, kMetric, "In 100 meters"},
                                                                 {950, kMetric, "In 1 kilometer"},
                                                                 {1300, kMetric, "In one and a half kilometers"},
                                                                 {2499, kMetric, "In 2 kilometers"},
                                                                 {2500, kMetric, "In 3 kilometers"},
                                                                 {395, kAutomatic, "In 1000 feet"},
                                                                 {396, kImperial, "In a quarter of a mile"},
                                                                 {4023, kImperial, "In 2 miles"},
                                                                 {4024, kImperial, "In 3 miles"},
                                                                 {INT32_MAX, kMetric, ""}};
  for (const auto& [meters, units, text] : cases) {
    EXPECT_EQ(TKVx_SpeechMessageDistanceFormatter::inXDistanceStringForMeters(meters, units), text);
  }
}

TEST_F(SpeechMessage, EachFigureIsSaidFromItsOwnDistanceUpToTheNext) {
  using Figures = std::vector<std::pair<int, std::string>>;
  const std::pair<XEJDistanceUnit, Figures> units[] = {
      {kMetric,
       {{0, "In 50 meters"},
        {95, "In 100 meters"},
        {145, "In 150 meters"},
        {190, "In 200 meters"},
        {280, "In 300 meters"},
        {370, "In 400 meters"},
        {460, "In 500 meters"},
        {550, "In 600 meters"},
        {750, "In 800 meters"},
        {950, "In 1 kilometer"},
        {1300, "In one and a half kilometers"},
        {1850, "In 2 kilometers"}}},
      {kImperial,
       {{0, "In 50 feet"},
        {28, "In 100 feet"},
        {44, "In 150 feet"},
        {57, "In 200 feet"},
        {85, "In 300 feet"},
        {112, "In 400 feet"},
        {140, "In 500 feet"},
        {167, "In 600 feet"},
        {225, "In 800 feet"},
        {289, "In 1000 feet"},
        {396, "In a quarter of a mile"},
        {724, "In half a mile"},
        {1126, "In three quarters of a mile"},
        {1528, "In 1 mile"},
        {2092, "In one and a half miles"},
        {2896, "In 2 miles"}}},
  };
  for (const auto& [unit, figures] : units) {
    for (size_t i = 0; i < figures.size(); ++i) {
      const auto& [from, text] = figures[i];
      EXPECT_EQ(TKVx_SpeechMessageDistanceFormatter::inXDistanceStringForMeters(from, unit), text) << from;
      if (i + 1 < figures.size()) {
        const int last = figures[i + 1].first - 1;
        EXPECT_EQ(TKVx_SpeechMessageDistanceFormatter::inXDistanceStringForMeters(last, unit), text) << last;
      }
    }
  }
}

TEST_F(SpeechMessage, ComposesEachKindOfEvent) {
  const auto trip = TripBuilder()
                        .depart("High Street")
                        .withoutEvents()
                        .with(R"(guidance_event { type: SUCCESS } guidance_event { type: NOTE })")
                        .drive(2000)
                        .turnLeft("Quay")
                        .with(R"(guidance_event { type: ACT next_step_relevant: true }
                                guidance_event { type: ACT next_step_relevant: true text_override: "Board" }
                                guidance_event { type: PREPARE text_override: "Keep left for the A1" }
                                guidance_event { type: PREPARE text_override: "A1 closed ahead" })")
                        .drive(30)
                        .arrive()
                        .build();
  const auto& depart = trip->allSteps()[0]->guidanceEvents;
  const auto& turn = trip->allSteps()[1]->guidanceEvents;
  EXPECT_EQ(Said(depart[0], -40), "Continue on High Street for 2 kilometers");
  EXPECT_EQ(Said(depart[1], 0), "nothing");
  EXPECT_EQ(Said(turn[0], 300), "In 300 meters, turn left onto Quay");
  EXPECT_EQ(Said(turn[0], -1), "nothing");
  EXPECT_EQ(Said(turn[0], 0), "In 50 meters, turn left onto Quay");
  EXPECT_EQ(Said(turn[2], 10), "Turn left onto Quay, then you will reach your destination");
  EXPECT_EQ(Said(turn[3], 10), "Board");
  EXPECT_EQ(Said(turn[4], 300), "In 300 meters, keep left for the A1");
  EXPECT_EQ(Said(turn[5], 300), "In 300 meters, A1 closed ahead");
  EXPECT_EQ(Said(trip->allSteps()[2]->actEvent(), 0), "You have arrived");
}

TEST_F(SpeechMessage, EachPartIsAMessageOfItsOwnKindWithItsClips) {
  using Type = SpeechMessageType;
  const auto trip = TripBuilder()
                        .depart("High Street")
                        .withoutEvents()
                        .with(R"(guidance_event { type: SUCCESS })")
                        .drive(2000)
                        .turnLeft("Quay")
                        .with(R"(guidance_event { type: ACT next_step_relevant: true canned_message_id: 7 }
                                guidance_event { type: ACT next_step_relevant: true text_override: "Board" canned_message_id: 8 })")
                        .drive(30)
                        .arrive()
                        .build();
  const auto& turn = trip->allSteps()[1]->guidanceEvents;
  const auto describe = [](const Canned::Ptr& tree) { return tree ? CannedMessageDescription(*tree) : "none"; };
  const struct {
    TKVx_SpeechMessage::Ptr message;
    Type type;
    std::string text, clips;
  } cases[] = {
      {TKVx_SpeechMessage::speechMessageForEvent(turn[2], 10, kMetric, {}), Type::kAct,
       "Turn left onto Quay, then you will reach your destination", "[step 7, optional [THEN, WILL_ARRIVE]]"},
      {TKVx_SpeechMessage::speechMessageForEvent(turn[3], 10, kMetric, {}), Type::kAct, "Board",
       "[step 8, optional [THEN, WILL_ARRIVE]]"},
      {TKVx_SpeechMessage::speechMessageForEvent(turn[0], 300, kMetric, {}), Type::kPrepare,
       "In 300 meters, turn left onto Quay", "[distance 300 metric]"},
      {TKVx_SpeechMessage::baseMessageForEvent(turn[0], 300, kMetric, {}), Type::kPrepare, "Turn left onto Quay",
       "none"},
      {TKVx_SpeechMessage::stepMessageForEvent(turn[2], false, {}), Type::kAct, "Turn left onto Quay", "step 7"},
      {TKVx_SpeechMessageDistanceFormatter::distancePrefixSpeechMessageForEvent(turn[0], 400, kImperial, {}),
       Type::kDistancePrefix, "In a quarter of a mile", "distance 400 imperial"},
      {TKVx_SpeechMessage::speechMessageForEvent(trip->allSteps()[0]->guidanceEvents[0], 0, kImperial, {}),
       Type::kContinue, "Continue on High Street for 1 mile", "GENERIC_CONTINUE"},
      {TKVx_SpeechMessageDistanceFormatter::continueForSpeechMessageForEvent(nullptr, 100, kImperial, {}),
       Type::kContinue, "Continue for 300 feet", "GENERIC_CONTINUE"},
      {TKVx_SpeechMessage::speechMessageForEvent(TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType(4)}),
                                                 {"Note"}, nullptr, {}),
       Type::kOtherEvent, "Note", "none"},
      {TKVx_SpeechMessage::speechMessageForEvent(TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kNote}),
                                                 {"Note"}, nullptr, {}),
       Type::kNote, "Note", "none"},
      {TKVx_SpeechMessage::speechMessageForAudioSettingChangedWithTTSConfiguration({}), Type::kAudioSettingChanged,
       "Directions will sound like this", "none"},
  };
  for (const auto& [message, type, text, clips] : cases) {
    ASSERT_TRUE(message) << text;
    EXPECT_EQ(message->type, type) << text;
    EXPECT_EQ(message->spokenText.text, text);
    EXPECT_EQ(describe(message->cannedMessage), clips) << text;
  }

  // Muting down to alerts still lets these through.
  for (int type = 0; type <= 12; ++type) {
    const TKVx_SpeechMessage message{.type = static_cast<Type>(type)};
    EXPECT_EQ(message.isTrafficAlert(), type == 8 || type == 9) << type;
  }

  // The destination's side, said ahead of it and on reaching it.
  const struct {
    TKVDSide side;
    TKVDGuidanceEventType eventType;
    std::string text, clips;
  } destinations[] = {
      {TKVDSide::kLeft, TKVDGuidanceEventType::kPrepare, "In 300 meters, your destination will be on the left",
       "[distance 300 metric, DESTINATION_WILL_BE_ON_LEFT]"},
      {TKVDSide::kLeft, TKVDGuidanceEventType::kAct, "Your destination is on the left", "DESTINATION_ON_LEFT"},
      {TKVDSide::kRight, TKVDGuidanceEventType::kPrepare, "In 300 meters, your destination will be on the right",
       "[distance 300 metric, DESTINATION_WILL_BE_ON_RIGHT]"},
      {TKVDSide::kRight, TKVDGuidanceEventType::kAct, "Your destination is on the right", "DESTINATION_ON_RIGHT"},
      {TKVDSide::kNeither, TKVDGuidanceEventType::kPrepare, "In 300 meters, you will reach your destination",
       "[distance 300 metric, WILL_ARRIVE]"},
      {TKVDSide::kUnspecified, TKVDGuidanceEventType::kAct, "You have arrived", "ARRIVED"},
  };
  for (const auto& [side, eventType, text, clips] : destinations) {
    TKVDStepValues arrival;
    arrival.maneuverType = TKVDManeuverType::kDestination;
    arrival.sideOfRoad = side;
    const auto event = TKVDGuidanceEvent::create({.eventType = eventType});
    arrival.guidanceEvents = {event};
    const auto destination = TKVDStep::create(arrival);
    const auto message = TKVx_SpeechMessage::speechMessageForEvent(event, 300, kMetric, {});
    ASSERT_TRUE(message) << text;
    EXPECT_EQ(message->spokenText.text, text);
    EXPECT_EQ(describe(message->cannedMessage), clips) << text;
  }
}

TEST_F(SpeechMessage, MessagesAreOneWhenTheySayTheSameWordsOfOneKindForOneEvent) {
  using enum SpeechMessageType;
  const auto event = TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kAct});
  const TKVx_SpeechMessage message{.type = kAct, .guidanceEvent = event, .spokenText = {"Turn left", "nlg"}};
  const struct {
    TKVx_SpeechMessage other;
    bool equal;
    const char* what;
  } cases[] = {
      {{.type = kAct, .guidanceEvent = event, .spokenText = {"Turn left", "nlg"}}, true, "the same words built again"},
      {{.type = kOtherEvent, .guidanceEvent = event, .spokenText = {"Turn left", "nlg"}}, false, "another kind"},
      {{.type = kAct,
        .guidanceEvent = TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kAct}),
        .spokenText = {"Turn left", "nlg"}},
       false,
       "an event alike but not the same"},
      {{.type = kAct, .spokenText = {"Turn left", "nlg"}}, false, "no event"},
      {{.type = kAct, .guidanceEvent = event, .spokenText = {"Turn right", "nlg"}}, false, "other words"},
      {{.type = kAct, .guidanceEvent = event, .spokenText = {"Turn left", "other"}}, false, "other data"},
  };
  for (const auto& [other, equal, what] : cases) {
    EXPECT_EQ(message == other, equal) << what;
    if (equal) {
      EXPECT_EQ(absl::HashOf(message), absl::HashOf(other)) << what;
    }
  }
}

TEST_F(SpeechMessage, SaysHowFarToContinueInTheWordsOfEachDistance) {
  using Formatter = TKVx_SpeechMessageDistanceFormatter;
  const struct {
    XEJDistanceUnit units;
    int32_t meters;
    const char *continues, *continuesOn;
  } cases[] = {
      {kMetric, 300, "Continue for 300 meters", "Continue on Quay for 300 meters"},
      {kMetric, 1000, "Continue for 1 kilometer", "Continue on Quay for 1 kilometer"},
      {kMetric, 1500, "Continue for one and a half kilometers", "Continue on Quay for one and a half kilometers"},
      {kImperial, 120, "Continue for 400 feet", "Continue on Quay for 400 feet"},
      {kImperial, 500, "Continue for a quarter of a mile", "Continue on Quay for a quarter of a mile"},
      {kImperial, 900, "Continue for half a mile", "Continue on Quay for half a mile"},
      {kImperial, 1300, "Continue for three quarters of a mile", "Continue on Quay for three quarters of a mile"},
      {kImperial, 1600, "Continue for 1 mile", "Continue on Quay for 1 mile"},
      {kImperial, 2500, "Continue for one and a half miles", "Continue on Quay for one and a half miles"},
  };
  for (const auto& [units, meters, continues, continuesOn] : cases) {
    EXPECT_EQ(Formatter::formattedStringForMeters(meters, std::nullopt,
                                                  Formatter::continueSpeechFormatRulesForDistanceUnits(units)),
              continues);
    EXPECT_EQ(Formatter::formattedStringForMeters(meters, "Quay",
                                                  Formatter::continueOnSpeechFormatRulesForDistanceUnits(units)),
              continuesOn);
  }

  // A road without a name to say is left out.
  TKVDStepValues values;
  values.cues = {std::make_shared<TKVDStepCue>(TKVDStepCue{})};
  const auto event = TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kSuccess});
  values.guidanceEvents = {event};
  const auto step = TKVDStep::create(values);
  ASSERT_TRUE(step->cueMap().primaryCue());
  EXPECT_EQ(Formatter::continueForSpeechMessageForEvent(event, 300, kMetric, {})->spokenText.text,
            "Continue for 300 meters");
}

TEST_F(SpeechMessage, EachUnitHasItsListsOfRulesAndAnyOtherNone) {
  using Formatter = TKVx_SpeechMessageDistanceFormatter;
  foundation::Locale::setCurrent(foundation::Locale("en_GB"));
  EXPECT_EQ(Formatter::prefixSpeechFormatRulesForDistanceUnits(kAutomatic),
            Formatter::prefixSpeechFormatRulesForDistanceUnits(kImperial))
      << "Britain speaks miles";
  EXPECT_EQ(Formatter::continueOnSpeechFormatRulesForDistanceUnits(kMetric)->size(), 12u);
  EXPECT_EQ(Formatter::continueSpeechFormatRulesForDistanceUnits(kImperial)->size(), 16u);
  const auto unknown = static_cast<XEJDistanceUnit>(3);
  EXPECT_EQ(Formatter::prefixSpeechFormatRulesForDistanceUnits(unknown), nullptr);
  EXPECT_EQ(Formatter::formattedStringForMeters(100, std::nullopt, nullptr), "");
  const auto* continueOn = Formatter::continueOnSpeechFormatRulesForDistanceUnits(kMetric);
  const struct {
    int32_t meters;
    const char* text;
  } cases[] = {{949, "Continue on Quay for 800 meters"},
               {1849, "Continue on Quay for one and a half kilometers"},
               {1850, "Continue on Quay for 2 kilometers"},
               {INT32_MAX, ""}};
  for (const auto& [meters, text] : cases) {
    EXPECT_EQ(Formatter::formattedStringForMeters(meters, "Quay", continueOn), text) << meters;
  }
}

TEST_F(SpeechMessage, PronouncesEveryNameOfAnInstruction) {
  const auto cue = [](const char* name, const char* spoken) {
    return std::make_shared<TKVDStepCue>(TKVDStepCue{.name = name, .pronunciation = spoken});
  };
  TKVDStepValues values;
  values.instructions = "Take Ä1 toward St Ives";
  values.cues = {cue("Ä1", "the A one"), cue("St Ives", "Saint Ives")};
  values.guidanceEvents = {TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kAct})};
  const auto step = TKVDStep::create(values);
  EXPECT_EQ(Said(step->actEvent(), 0), "Take the A one toward Saint Ives");

  // The event's own wording comes before the step's.
  const auto worded = TKVDGuidanceEvent::create({.eventType = TKVDGuidanceEventType::kAct, .spokenText = "Bear right"});
  values.guidanceEvents = {worded};
  const auto wordedStep = TKVDStep::create(values);
  EXPECT_EQ(Said(worded, 0), "Bear right");
}

TEST_F(SpeechMessage, CanUseTheServersWordingForTheDistance) {
  const auto event = TKVDGuidanceEvent::guidanceEventWithFerrowProto(MessageFromText<TKVx_QELVDGuidanceEventProto>(R"(
          type: PREPARE
          guidance_with_distance {
            text { text: "$IN_X_DISTANCE, go" nlg_data: "far" canned_message { canned_message_id: 4 } }
            min_distance_meters: 100 max_distance_meters: 400 }
          guidance_with_distance {
            text { text: "Go now" nlg_data: "near" canned_message { canned_message_id: 5 } canned_message { canned_message_id: 6 } }
            min_distance_meters: 10 max_distance_meters: 99 }
          guidance_with_distance { text { text: "" } min_distance_meters: 500 max_distance_meters: 600 })"),
                                                                     0, {});
  const struct {
    int meters;
    std::string text;
    std::optional<std::string> data;
    std::string clips;
  } cases[] = {
      {300, "In 300 meters, go", std::nullopt, "canned 4"},  // The data would voice other words.
      {50, "Go now", "near", "[canned 5, canned 6]"},
      {550, "nothing"},
      {700, "nothing"},
  };
  TKVx_SpeechMessage::setUseGuidanceWithDistance(true);
  for (const auto& [meters, text, data, clips] : cases) {
    const auto message = TKVx_SpeechMessage::speechMessageForEvent(event, meters, kMetric, {});
    EXPECT_EQ(message ? message->spokenText.text : "nothing", text) << meters;
    if (!message) continue;
    EXPECT_EQ(message->type, SpeechMessageType::kDistanceRanged);
    EXPECT_EQ(message->spokenText.opaqueNLGData, data) << meters;
    EXPECT_EQ(CannedMessageDescription(*message->cannedMessage), clips) << meters;
  }
  TKVx_SpeechMessage::setUseGuidanceWithDistance(false);
}

TEST_F(SpeechMessage, ClipListsEndAtAMissingPartAndSurviveArchiving) {
  Canned::registerArchiveClasses();
  const auto then = std::static_pointer_cast<const TKVx_CannedSpokenCompositeMessage>(
      Canned::messageFromMessages({Canned::predefinedMessageOfType(CannedPredefinitionType::kThen)}));
  const auto tree =
      Canned::messageFromMessages({Canned::distanceMessageForMeters(90, kAutomatic), Canned::stepMessageForId(0),
                                   TKVx_CannedSpokenOptionalMessage::optionalMessageFromMessage(then),
                                   Canned::stepMessageForId(-1), Canned::stepMessageForId(5)});
  const Canned::Ptr copy = foundation::UnarchiveObject<Canned::Ptr>(foundation::ArchiveObject(tree)).value();
  const auto& parts = copy->as<TKVx_CannedSpokenCompositeMessage>()->messages;
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0]->as<TKVx_CannedSpokenDistanceMessage>()->units, kImperial);
  ASSERT_EQ(parts[1]->type(), Canned::Type::kStep);
  EXPECT_EQ(parts[1]->as<TKVx_CannedSpokenStepMessage>()->manueverID, 0);
  const auto* optional = parts[2]->as<TKVx_CannedSpokenOptionalMessage>();
  ASSERT_TRUE(optional);
  const auto& wrapped = optional->optionalMessage->as<TKVx_CannedSpokenCompositeMessage>()->messages;
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_EQ(wrapped[0]->as<TKVx_CannedSpokenPredefinedMessage>()->predefinitionType, CannedPredefinitionType::kThen);
  EXPECT_FALSE(Canned::messageFromMessages({nullptr, Canned::stepMessageForId(1)})
                   ->as<TKVx_CannedSpokenCompositeMessage>()
                   ->messages.size());
}

TEST_F(SpeechMessage, EveryKindOfClipKeepsWhatItNamesThroughAnArchive) {
  using enum CannedPredefinitionType;
  Canned::registerArchiveClasses();
  const auto tree = Canned::messageFromMessages(
      {Canned::distanceMessageForMeters(450, kImperial), Canned::stepMessageForId(5), Canned::cannedMessageForId(9),
       Canned::predefinedMessageOfType(kGenericContinue),
       Canned::optionalMessageFromMessages({Canned::predefinedMessageOfType(kThen), Canned::stepMessageForId(6)})});
  const Canned::Ptr copy = foundation::UnarchiveObject<Canned::Ptr>(foundation::ArchiveObject(tree)).value();
  EXPECT_EQ(CannedMessageDescription(*copy),
            "[distance 450 imperial, step 5, canned 9, GENERIC_CONTINUE, optional [THEN, step 6]]");

  // Only a negative id names no clip.
  EXPECT_EQ(Canned::cannedMessageForId(-1), nullptr);
  EXPECT_EQ(CannedMessageDescription(*Canned::cannedMessageForId(0)), "canned 0");
  EXPECT_EQ(Canned::stepMessageForId(-1), nullptr);
  EXPECT_EQ(CannedMessageDescription(*Canned::stepMessageForId(0)), "step 0");

  foundation::Locale::setCurrent(foundation::Locale("de_DE"));
  EXPECT_EQ(TKVx_CannedSpokenDistanceMessage(90, kAutomatic).units, kMetric);
  const auto then = std::make_shared<TKVx_CannedSpokenCompositeMessage>(
      std::vector<Canned::Ptr>{Canned::predefinedMessageOfType(kThen)});
  EXPECT_EQ(TKVx_CannedSpokenOptionalMessage(then).optionalMessage, then);

  // Each kind reports its own code.
  const std::pair<Canned::Ptr, int> kinds[] = {
      {Canned::predefinedMessageOfType(kThen), 1},
      {Canned::stepMessageForId(1), 2},
      {Canned::distanceMessageForMeters(1, kMetric), 3},
      {Canned::optionalMessageFromMessages({}), 4},
      {Canned::messageFromMessages({}), 5},
      {Canned::cannedMessageForId(1), 6},
  };
  for (const auto& [kind, code] : kinds) {
    EXPECT_EQ(static_cast<int>(kind->type()), code) << CannedMessageDescription(*kind);
  }
}

TEST_F(SpeechMessage, FixedPhrasesGoByTheNamesVoiceBundlesListThemUnder) {
  const char* const names[] = {"THEN",
                               "GPS_LOST",
                               "DATA_LOST",
                               "NAVIGATION_RESUMED",
                               "PLEASE_DESCRIBE_PROBLEM",
                               "ARRIVED",
                               "WILL_ARRIVE",
                               "DESTINATION_ON_LEFT",
                               "DESTINATION_ON_RIGHT",
                               "DESTINATION_WILL_BE_ON_LEFT",
                               "DESTINATION_WILL_BE_ON_RIGHT",
                               "GENERIC_CONTINUE",
                               ""};
  for (int type = 0; type < std::ssize(names); ++type) {
    EXPECT_EQ(CannedPredefinitionName(static_cast<CannedPredefinitionType>(type)), names[type]) << type;
  }
}

TEST_F(SpeechMessage, RequestEscapesTheTextAndFillsPlaceholdersOnce) {
  EXPECT_EQ(
      TKVx_RequestForSpokenText("\"A\"&\n$LAT_E7", {"x?$TEXT&$LOCALE&$LAT_E7&$LONG_E7", "de", {-33.8688, 51.5}}).url,
      "x?%5C%22A%5C%22%26%20$LAT_E7&de&-338687999&515000000");
}

}  // namespace

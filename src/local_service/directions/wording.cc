#include "local_service/directions/wording.h"

#include <cmath>

#include <absl/strings/str_cat.h>
#include <absl/strings/str_replace.h>
#include <zlib.h>

#include "map_framework/geometry/angles.h"

namespace local_service {
namespace {

using Cue = TKVx_QELVDDirectionsStepCueProto;

constexpr const char* kHeadings[] = {"north", "northeast", "east", "southeast",
                                     "south", "southwest", "west", "northwest"};
constexpr const char* kOrdinals[] = {"first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth"};

std::string Spoken(const std::string& text) { return absl::StrReplaceAll(text, {{"/", ", "}}); }

class Sentence {
 public:
  Sentence(const Maneuver& maneuver, Step& step) : maneuver_(maneuver), step_(step) {}

  std::string compose() {
    switch (maneuver_.type) {
      case Step::DEPART:
        return absl::StrCat("Head ", kHeadings[HeadingOf(maneuver_.angle) - Step::NORTH],
                            maneuver_.road.empty() ? target() : road(" on "));
      case Step::TURN:
        return turn() + target();
      case Step::U_TURN:
        return "Make a U-turn" + road(maneuver_.staysOnRoad ? " on " : " onto ");
      case Step::FORK:
        return "Keep " + side() + (maneuver_.road.empty() ? " at the fork" : "") + target();
      case Step::ON_RAMP:
        return ramp() + signs(" to ");
      case Step::OFF_RAMP:
        return exit() + " on the " + side() + signs(" toward ");
      case Step::MERGE:
        return maneuver_.road.empty() ? "Merge with the traffic" : "Merge" + road(" onto ");
      case Step::ROUNDABOUT_ENTER:
        return "Enter the roundabout";
      case Step::ROUNDABOUT_EXIT:
        return "Exit the roundabout" + target();
      case Step::ROUNDABOUT_ENTER_AND_EXIT:
        return "At the roundabout, take " + roundaboutExit() + target();
      case Step::FERRY_BOAT:
        return "Take the ferry" + road(": ");
      case Step::DESTINATION:
        return maneuver_.side == Side::NEITHER ? "Arrive at your destination" : "Your destination is on the " + side();
      default:
        return "Continue straight" + target();
    }
  }

 private:
  std::string side() const { return maneuver_.side == Side::LEFT ? "left" : "right"; }

  std::string turn() const {
    if (maneuver_.turn == Step::SLIGHT) return "Bear " + side();
    return (maneuver_.turn == Step::SHARP ? "Turn sharp " : "Turn ") + side();
  }

  std::string ramp() const {
    if (maneuver_.side == Side::NEITHER) return "Continue straight onto the ramp";
    return maneuver_.turn == Step::KEEP ? "Take the ramp on the " + side() : turn() + " onto the ramp";
  }

  std::string exit() {
    return maneuver_.exitNumber.empty() ? "Take the exit"
                                        : "Take exit" + cue(" ", Cue::EXIT_NUMBER, maneuver_.exitNumber);
  }

  std::string roundaboutExit() const {
    const int count = maneuver_.roundaboutExit;
    return count <= std::ssize(kOrdinals) ? absl::StrCat("the ", kOrdinals[count - 1], " exit")
                                          : absl::StrCat("exit ", count);
  }

  std::string road(const char* lead) { return cue(lead, Cue::TO_ROAD_NAME, maneuver_.road); }

  /// Signs, where there are any, are easier to spot than the name of a ramp.
  std::string target() {
    if (!maneuver_.towardRoad.empty() || !maneuver_.towardPlace.empty()) return signs(" toward ");
    return road(maneuver_.staysOnRoad ? " to stay on " : " onto ");
  }

  std::string signs(const char* lead) {
    const bool both = !maneuver_.towardRoad.empty() && !maneuver_.towardPlace.empty();
    const std::string road =
        cue(both && maneuver_.type != Step::ON_RAMP ? " for " : lead, Cue::TOWARD_ROAD_NAME, maneuver_.towardRoad);
    return road + cue(" toward ", Cue::TOWARD_NAME, maneuver_.towardPlace);
  }

  /// Nothing without a name.
  std::string cue(const char* lead, Cue::Type type, const std::string& name) {
    if (name.empty()) return "";
    Cue& cue = *step_.add_step_cue();
    cue.set_type(type);
    cue.set_name(name);
    cue.set_spoken_name(Spoken(name));
    return lead + name;
  }

  const Maneuver& maneuver_;
  Step& step_;
};

/// The sentence without any names, and for a roundabout exit too high to have been recorded, without that.
std::string RecordedSentence(const Maneuver& maneuver) {
  const bool tooHigh =
      maneuver.type == Step::ROUNDABOUT_ENTER_AND_EXIT && maneuver.roundaboutExit > std::ssize(kOrdinals);
  const Maneuver nameless{.type = tooHigh ? Step::ROUNDABOUT_ENTER : maneuver.type,
                          .turn = maneuver.turn,
                          .side = maneuver.side,
                          .angle = maneuver.angle,
                          .roundaboutExit = maneuver.roundaboutExit};
  Step unused;
  return Sentence(nameless, unused).compose();
}

int32_t ClipID(const std::string& sentence) {
  return static_cast<int32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(sentence.data()), sentence.size()) >> 1);
}

std::map<int32_t, std::string> ListRecordedInstructions() {
  std::map<int32_t, std::string> sentences;
  const auto add = [&](const Maneuver& maneuver) {
    const std::string sentence = RecordedSentence(maneuver);
    sentences.emplace(ClipID(sentence), sentence);
  };
  for (int heading = 0; heading < std::ssize(kHeadings); ++heading)
    add({.type = Step::DEPART, .angle = 45.0 * heading});
  for (int exit = 1; exit <= std::ssize(kOrdinals); ++exit)
    add({.type = Step::ROUNDABOUT_ENTER_AND_EXIT, .roundaboutExit = exit});
  for (const auto type :
       {Step::TURN, Step::U_TURN, Step::FORK, Step::ON_RAMP, Step::OFF_RAMP, Step::MERGE, Step::STRAIGHT,
        Step::ROUNDABOUT_ENTER, Step::ROUNDABOUT_EXIT, Step::FERRY_BOAT, Step::DESTINATION}) {
    for (const auto side : {Side::LEFT, Side::RIGHT, Side::NEITHER}) {
      for (const auto turn : {Step::UNKNOWN_TURN, Step::SLIGHT, Step::SHARP, Step::KEEP})
        add({.type = type, .turn = turn, .side = side});
    }
  }
  return sentences;
}

}  // namespace

const std::map<int32_t, std::string>& RecordedInstructions() {
  static const auto* const sentences = new std::map(ListRecordedInstructions());
  return *sentences;
}

void WriteInstruction(const Maneuver& maneuver, Step& step) {
  const std::string text = Sentence(maneuver, step).compose();
  step.mutable_summary()->set_text(text);
  TKVx_QELVDRenderableComponent& component = *step.mutable_summary()->add_renderable();
  component.set_type(TKVx_QELVDRenderableComponent::TEXT);
  component.mutable_text_box()->set_text(text);
  step.mutable_spoken_text()->set_text(Spoken(text));
  step.mutable_spoken_text()->add_canned_message()->set_canned_message_id(ClipID(RecordedSentence(maneuver)));
}

Step::HeadingType HeadingOf(double bearing) {
  return static_cast<Step::HeadingType>(Step::NORTH + std::lround(TKVClampToModRange(bearing, 0, 360) / 45) % 8);
}

}  // namespace local_service

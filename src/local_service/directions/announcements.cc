#include "local_service/directions/announcements.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <absl/strings/ascii.h>

namespace local_service {
namespace {

using Event = TKVx_QELVDGuidanceEventProto;

constexpr int kActSeconds = 6;
constexpr double kSpeakingSeconds = 4;
/// Announcements start this much early, so that they are still within the distance that they round to.
constexpr double kRoundingMeters = 20;
/// Quiet stretches from this length on are opened with how far to continue.
constexpr double kLongStretchMeters = 1000;

Event& AddEvent(Step& step, Event::Type type, double startMeters, double endMeters) {
  Event& event = *step.add_guidance_event();
  event.set_type(type);
  if (type != Event::SUCCESS) event.set_canned_message_id(step.spoken_text().canned_message(0).canned_message_id());
  event.set_relevance_range_end_meters(std::floor(endMeters));
  event.set_min_relevance_meters(std::max(0.0, std::floor(endMeters) - std::ceil(startMeters)));
  return event;
}

void AddWording(Event& event, std::string text) {
  Event::GuidanceWithDistance& wording = *event.add_guidance_with_distance();
  wording.mutable_text()->set_text(std::move(text));
  wording.set_max_distance_meters(INT_MAX);
}

std::string Uncapitalised(std::string text) {
  if (!text.empty()) text[0] = absl::ascii_tolower(text[0]);
  return text;
}

/// Distances are metres before the step's maneuver.
class Plan {
 public:
  Plan(const Approach& approach, Mode mode, bool inMiles) : approach_(approach), mode_(mode), inMiles_(inMiles) {}

  /// The farthest first.
  std::vector<double> prepareDistances() const {
    const double latest = actDistance() + kSpeakingSeconds * approach_.speed;
    const double earliest = room() - std::max(10.0, 1.5 * approach_.speed);
    std::vector<double> distances;
    for (const double distance : ladder()) {
      if (distance + kRoundingMeters <= earliest && distance > latest) distances.push_back(distance + kRoundingMeters);
    }
    // Without a word soon after the last maneuver, the traveller would not know how far the next one is.
    const bool leavesAGap = distances.empty() || (room() < kLongStretchMeters && earliest > 2.2 * distances.front());
    if (leavesAGap && earliest > std::max(latest, 45.0)) distances.insert(distances.begin(), earliest);
    return distances;
  }

  void writePrepareAndAct(bool mentionNext) const {
    Step& step = *approach_.step;
    const std::vector<double> distances = prepareDistances();
    for (size_t i = 0; i < distances.size(); ++i) {
      const double end = i + 1 < distances.size() ? distances[i + 1] : actDistance();
      AddWording(AddEvent(step, Event::PREPARE, -distances[i], -end),
                 "$IN_X_DISTANCE, " + Uncapitalised(step.spoken_text().text()));
    }
    // The lead grows with the real speed only where it cannot reach back over what comes before.
    const double space = distances.empty() ? room() : distances.back();
    const bool adapts = !isArrival() && space > 1.6 * actDistance();
    Event& act = AddEvent(step, Event::ACT, -(adapts ? shortestActDistance() : std::min(actDistance(), room())), 0);
    if (adapts) act.set_min_relevance_seconds(kActSeconds);
    act.set_next_step_relevant(mentionNext);
    AddWording(act, step.spoken_text().text());
  }

  bool isLongAndQuiet() const {
    const std::vector<double> distances = prepareDistances();
    return room() >= kLongStretchMeters &&
           room() - (distances.empty() ? 0 : distances.front()) > 15 * approach_.speed + 100;
  }

 private:
  bool isArrival() const { return approach_.step->maneuver_type() == Step::DESTINATION; }
  double shortestActDistance() const { return mode_ == Mode::kDrive ? 35 : 15; }

  /// Guidance ends with the arrival's last announcement, so that one waits until the traveller is there.
  double actDistance() const {
    return isArrival() ? (mode_ == Mode::kDrive ? 20 : 10)
                       : std::max(shortestActDistance(), kActSeconds * approach_.speed);
  }

  /// How far before the maneuver the traveller is free to listen.
  double room() const {
    return std::max(approach_.meters - approach_.busyMeters, std::min(15.0, 0.7 * approach_.meters));
  }

  std::vector<double> ladder() const {
    if (mode_ == Mode::kWalk) return {50};
    if (mode_ == Mode::kCycle) return {150};
    if (approach_.speed > 20) return {inMiles_ ? 1609.0 : 2000.0, inMiles_ ? 800.0 : 500.0};
    return approach_.speed > 14 ? std::vector{inMiles_ ? 1609.0 : 1000.0, 400.0}
                                : std::vector{800.0, inMiles_ ? 140.0 : 200.0};
  }

  const Approach& approach_;
  const Mode mode_;
  const bool inMiles_;
};

}  // namespace

void PlanAnnouncements(std::span<const Approach> approaches, Mode mode, bool inMiles) {
  constexpr double kContinueAfterMeters = 40;
  constexpr double kContinueWithinMeters = 200;
  for (size_t i = 0; i < approaches.size(); ++i) {
    Step& step = *approaches[i].step;
    const Approach* next = i + 1 < approaches.size() ? &approaches[i + 1] : nullptr;
    const bool mentionNext = next && Plan(*next, mode, inMiles).prepareDistances().empty();
    if (i == 0) {
      Event& act = AddEvent(step, Event::ACT, 0, 0);
      act.set_next_step_relevant(mentionNext);
      AddWording(act, step.spoken_text().text());
    } else {
      Plan(approaches[i], mode, inMiles).writePrepareAndAct(mentionNext);
    }
    if (next && Plan(*next, mode, inMiles).isLongAndQuiet()) {
      const double start = next->busyMeters + kContinueAfterMeters;
      AddEvent(step, Event::SUCCESS, start, start + std::min(kContinueWithinMeters, 15 * next->speed));
    }
  }
}

}  // namespace local_service

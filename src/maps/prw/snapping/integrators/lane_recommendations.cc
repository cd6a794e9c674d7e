#include "maps/prw/snapping/integrators/lane_recommendations.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>

#include "maps/prw/snapping/integrators/integrator_result.h"
#include "proto/lane_scoring/trip_with_segments.pb.h"
#include "util/logging.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

namespace lane_scoring = maps_prw_nav::lane_scoring;
using Eligibility = MapTrackingResult::LaneEligibility;
using LaneScore = lane_scoring::ScoredSegmentProto::ScoredLaneProto::LaneScoreProto;

constexpr double kWholePolyline = 255;

// A nudge needs a driver who is surely on this road, surely in one lane, and mostly where they should not be.
constexpr double kMinModalRoadProbability = 0.9;
constexpr double kMaxLaneEntropy = 0.3;
constexpr double kMinMisplacedShare = 0.7;

uint8_t Quantise(double fraction) { return util::SaturatingCast<uint8_t>(std::rint(fraction * kWholePolyline)); }

Eligibility Classify(const LaneRecommendation& lane, double fraction) {
  if (lane.usable_until == 0 || !(lane.usable_until / kWholePolyline >= fraction)) return LaneScore::NOT_USABLE;
  const bool recommended = lane.recommended_from != lane.recommended_to &&
                           lane.recommended_from / kWholePolyline <= fraction &&
                           fraction <= lane.recommended_to / kWholePolyline;
  return recommended ? LaneScore::RECOMMENDED : LaneScore::USABLE;
}

double Wrongness(Eligibility lane) {
  if (lane == LaneScore::RECOMMENDED) return 0;
  return lane == LaneScore::USABLE ? 0.5 : 1;
}

/// In nats; the probability that lies on no lane counts as one more outcome.
double Entropy(const std::vector<double>& probabilities) {
  const auto term = [](double p) { return p > 0 ? -p * std::log(p) : 0; };
  double entropy = 0;
  double remainder = 1;
  for (const double p : probabilities) {
    entropy += term(p);
    remainder -= p;
  }
  return entropy + term(remainder);
}

std::string_view LanePhrase(int lane, int count) {
  if (lane == 0) return "the left lane";
  if (lane == count - 1) return "the right lane";
  if ((count == 3 && lane == 1) || (count == 5 && lane == 2)) return "the middle lane";
  if (lane == 1) return "the second from left lane";
  if (lane == count - 2) return "the second from right lane";
  if (lane == 2) return "the third from left lane";
  if (lane == count - 3) return "the third from right lane";
  return "some lane";
}

std::string NudgeText(const std::vector<Eligibility>& lanes) {
  const int count = static_cast<int>(lanes.size());
  const auto best = std::find(lanes.rbegin(), lanes.rend(), LaneScore::RECOMMENDED);
  if (best == lanes.rend() || count == 1) return "";

  const bool has_second_best = std::ranges::count(lanes, LaneScore::USABLE) > 0;
  std::string text = has_second_best ? "Prefer " : "Use ";
  text += LanePhrase(static_cast<int>(lanes.rend() - best) - 1, count);
  if (!has_second_best) return text;

  const auto unusable = [&](int lane) { return lanes[lane] == LaneScore::NOT_USABLE; };
  if (unusable(0) && !unusable(1)) text += ", avoid the left lane";
  if (unusable(count - 1) && !unusable(count - 2)) text += ", avoid the right lane";
  if (unusable(0) && unusable(1)) text += ", avoid the left lanes";
  if (unusable(count - 1) && unusable(count - 2)) text += ", avoid the right lanes";
  return text;
}

/// Appends ` name: value` for a field that is set, in the short text form of a message.
template <typename Value>
void AppendField(std::string& text, const char* name, bool has, const Value& value) {
  if (has) absl::StrAppend(&text, text.empty() ? "" : " ", name, ": ", value);
}

std::string ShortText(const lane_scoring::LaneConnectionProto& connection) {
  std::string text;
  AppendField(text, "lane_number", connection.has_lane_number(), connection.lane_number());
  AppendField(text, "polyline_id", connection.has_polyline_id(), connection.polyline_id());
  AppendField(text, "start_x_wu", connection.has_start_x_wu(), connection.start_x_wu());
  AppendField(text, "start_y_wu", connection.has_start_y_wu(), connection.start_y_wu());
  AppendField(text, "bearing_degrees", connection.has_bearing_degrees(), connection.bearing_degrees());
  return text;
}

/// A lane as given for a trip, without its curves.
std::string ShortText(const lane_scoring::SegmentProto::LaneProto& lane) {
  std::string text;
  AppendField(text, "lane_number", lane.has_lane_number(), lane.lane_number());
  AppendField(text, "value_5", lane.has_value_5(), lane.value_5());
  AppendField(text, "flag_6", lane.has_flag_6(), lane.flag_6() ? "true" : "false");
  for (const auto& connection : lane.driving_lane_connection()) {
    absl::StrAppend(&text, text.empty() ? "" : " ", "driving_lane_connection { ", ShortText(connection), " }");
  }
  return text;
}

std::string ShortText(const lane_scoring::ScoredSegmentProto::ScoredLaneProto& lane) {
  std::string text;
  AppendField(text, "lane_index", lane.has_lane_index(), lane.lane_index());
  AppendField(text, "usable_until", lane.has_usable_until(), lane.usable_until());
  return text;
}

}  // namespace

void LaneRecommendations::Set(const lane_scoring::LaneScoredTripListProto& trips) {
  start_index_by_polyline_.clear();
  entries_.clear();
  const auto selected = std::find_if(trips.trips().begin(), trips.trips().end(),
                                     [&](const auto& trip) { return trip.route_id() == trips.selected_route_id(); });
  if (selected == trips.trips().end()) return;

  int32_t map_id = 0;
  bool left_to_right = true;
  for (const lane_scoring::ScoredSegmentProto& segment : selected->segments()) {
    if (segment.has_map_id()) map_id = segment.map_id();
    if (segment.has_drive_on_right()) left_to_right = segment.drive_on_right();
    if (segment.lanes().empty()) continue;
    start_index_by_polyline_.try_emplace({map_id, static_cast<int64_t>(segment.polyline_id())},
                                         static_cast<int32_t>(entries_.size()));
    AppendLanes(segment, left_to_right);
  }
}

void LaneRecommendations::AppendLanes(const lane_scoring::ScoredSegmentProto& segment, bool left_to_right) {
  for (const auto& lane : segment.lanes()) entries_.push_back({.usable_until = Quantise(lane.usable_until())});
  const std::span lanes = std::span(entries_).last(segment.lanes_size());
  for (const lane_scoring::RecommendedLanePortion& portion : lane_scoring::GetRecommendedLanePortions(segment)) {
    if (portion.lane_index < 0 || portion.lane_index >= segment.lanes_size()) continue;
    lanes[portion.lane_index].recommended_from = Quantise(portion.start);
    lanes[portion.lane_index].recommended_to = Quantise(portion.end);
  }
  if (!left_to_right) std::ranges::reverse(lanes);
  lanes.back().ends_segment = true;
}

std::span<const LaneRecommendation> LaneRecommendations::GetRecommendations(const MapSegmentRef& segment) const {
  const auto found = start_index_by_polyline_.find({segment.MapId(), segment.PolylineId()});
  if (found == start_index_by_polyline_.end()) return {};
  const auto first = entries_.begin() + found->second;
  return {first, std::ranges::find_if(first, entries_.end(), &LaneRecommendation::ends_segment) + 1};
}

void LaneRecommendations::ComputeLaneNudgingRecommendation(LocationIntegratorResult& result, bool force) {
  const std::span<const LaneRecommendation> lanes = GetRecommendations(result.segment);
  const double fraction = std::clamp(
      (result.distance_along_segment + result.segment.DistanceAlongPolyline()) / result.segment.PolylineLength(), 0.0,
      1.0);

  result.lane_eligibility.clear();
  double misplaced = 0;
  double total = 0;
  for (size_t i = 0; i < std::min(lanes.size(), result.lane_probabilities.size()); ++i) {
    result.lane_eligibility.push_back(Classify(lanes[i], fraction));
    misplaced += Wrongness(result.lane_eligibility.back()) * result.lane_probabilities[i];
    total += result.lane_probabilities[i];
  }
  if (!(total > 0)) return;

  const bool clearly_misplaced = misplaced / total > kMinMisplacedShare &&
                                 Entropy(result.lane_probabilities) < kMaxLaneEntropy &&
                                 result.modal_road_probability > kMinModalRoadProbability;
  if (!force && !clearly_misplaced) {
    last_nudge_text_.clear();
  } else if (std::string text = NudgeText(result.lane_eligibility); text != last_nudge_text_) {
    result.lane_nudge_text = last_nudge_text_ = std::move(text);
  }
}

absl::StatusOr<lane_scoring::LaneDecorationResultListProto> CalculateLaneDecorationResultList(
    const lane_scoring::TripWithSegmentsListProto& trips, const lane_scoring::LaneDecorationConfigProto& config,
    LaneRecommendations* recommendations, bool log) {
  auto scored = lane_scoring::LaneScoringController::ScoreTrips(trips);
  if (!scored.ok()) return scored.status();
  if (recommendations) recommendations->Set(*scored);
  auto decorations = lane_scoring::CalculateLaneDecorationResultList(config, *scored);
  if (log) {
    LogTripWithSegmentsPlotwispView(trips);
    LogLaneScoredTripPlotwispView(*scored);
  }
  if (!decorations.ok()) VORBEL_LOG(kError) << decorations.status() << "; Error adding lane decoration";
  return decorations;
}

void LogTripWithSegmentsPlotwispView(const lane_scoring::TripWithSegmentsListProto& trips) {
  const auto trip =
      std::ranges::find(trips.trips(), trips.selected_route_id(), &lane_scoring::TripWithSegmentsProto::route_id);
  if (trip == trips.trips().end()) return;
  for (const auto& segment : trip->segments()) {
    for (const auto& lane : segment.lanes()) {
      VORBEL_LOG(kInfo) << absl::StrFormat("%d: %s", static_cast<int64_t>(segment.polyline_id()), ShortText(lane));
    }
  }
}

void LogLaneScoredTripPlotwispView(const lane_scoring::LaneScoredTripListProto& scored) {
  const auto trip =
      std::ranges::find(scored.trips(), scored.selected_route_id(), &lane_scoring::LaneScoredTripProto::route_id);
  if (trip == scored.trips().end()) return;
  for (const auto& segment : trip->segments()) {
    const std::vector<lane_scoring::RecommendedLanePortion> portions =
        lane_scoring::GetRecommendedLanePortions(segment);
    for (const auto& lane : segment.lanes()) {
      std::string line = absl::StrFormat("%d: %s", static_cast<int64_t>(segment.polyline_id()), ShortText(lane));
      const auto portion = std::ranges::find(portions.rbegin(), portions.rend(), lane.lane_index(),
                                             &lane_scoring::RecommendedLanePortion::lane_index);
      if (portion != portions.rend()) absl::StrAppendFormat(&line, "\nREC {%f,%f}", portion->start, portion->end);
      VORBEL_LOG(kInfo) << line;
    }
  }
}

}  // namespace maps_prw_snapping

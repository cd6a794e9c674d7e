#include "maps/prw/snapping/trace/trace_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "maps/prw/geometry/world_units.h"
#include "maps/prw/snapping/routes/route_list.h"
#include "util/geometry/r2_polyline_clipper.h"
#include "util/saturating_cast.h"

namespace maps_prw_snapping {
namespace {

using logs_prw::SnappingTrace;
using logs_prw::SnappingTraceEvent;
using Point = SnappingTracer::Point;

/// Halves away from zero; NaN gives 0.

/// Half the side of the square around each located event that bounds the trace's routes.
constexpr double kBoundsHalfSideMeters = 100.0;

/// Where an event is, for the trace's origin, bounds and position deltas.
std::optional<Point> LocationOf(const SnappingTracer::Event& event) {
  if (const auto* raw = std::get_if<SnappingTracer::RawLocationEvent>(&event)) return raw->position;
  if (const auto* observed = std::get_if<SnappingTracer::ObservationEvent>(&event)) {
    Point point;
    if (AsObservation(observed->observation).GetLocation(&point, nullptr)) return point;
    return std::nullopt;
  }
  if (const auto* processed = std::get_if<SnappingTracer::ProcessedLocationEvent>(&event)) return processed->position;
  return std::nullopt;
}

/// A box in world units that grows around points.
struct Bounds {
  void Include(const Point& point) {
    const int half_side = static_cast<int>(maps_prw_geometry::WorldUnitsPerMeterAtY(point.y) * kBoundsHalfSideMeters);
    lo_x = std::min<int64_t>(lo_x, int64_t{point.x} - half_side);
    lo_y = std::min<int64_t>(lo_y, int64_t{point.y} - half_side);
    hi_x = std::max<int64_t>(hi_x, int64_t{point.x} + half_side);
    hi_y = std::max<int64_t>(hi_y, int64_t{point.y} + half_side);
  }
  R2BoundingBox Box() const {
    return {R2::Point(static_cast<double>(lo_x), static_cast<double>(lo_y)),
            R2::Point(static_cast<double>(hi_x), static_cast<double>(hi_y))};
  }

  int64_t lo_x = std::numeric_limits<int32_t>::max();
  int64_t lo_y = std::numeric_limits<int32_t>::max();
  int64_t hi_x = std::numeric_limits<int32_t>::min();
  int64_t hi_y = std::numeric_limits<int32_t>::min();
};

/// A running position in whole metres east and north of the origin, written as deltas.
class Cursor {
 public:
  Cursor(const Point& origin, double meters_per_world_unit) : origin_(origin), scale_(meters_per_world_unit) {}

  /// The point in whole metres from the origin.
  std::pair<double, double> Meters(const Point& point) const {
    return {static_cast<double>(util::Rounded(static_cast<double>(int64_t{point.x} - origin_.x) * scale_)),
            static_cast<double>(util::Rounded(static_cast<double>(int64_t{point.y} - origin_.y) * scale_))};
  }

  /// Writes only the coordinates that changed.
  void MoveTo(const Point& point, SnappingTraceEvent& event) {
    const auto [x, y] = Meters(point);
    if (x != x_) event.set_dx_meters(util::Rounded(x - x_));
    if (y != y_) event.set_dy_meters(util::Rounded(y - y_));
    x_ = x;
    y_ = y;
  }

 private:
  Point origin_;
  double scale_;
  double x_ = 0;
  double y_ = 0;
};

double MetersPerWorldUnitAt(const Point& point) { return 1 / maps_prw_geometry::WorldUnitsPerMeterAtY(point.y); }

/// The routes clipped to `bounds`, as one list of metre deltas from the origin.
void AddRouteFragmentsToSnappingTraceEvent(SnappingTraceEvent& event, const RouteList& routes, const Point& origin,
                                           const Bounds& bounds) {
  auto& fragments = *event.mutable_route_fragments();
  std::vector<RouteId> ids = routes.route_ids();
  std::sort(ids.begin(), ids.end());
  const double scale = MetersPerWorldUnitAt(origin);
  const TKVx_R2PolylineClipper clipper(TKVx_R2PolylineClipper::ClippingType::kKeepInside);
  int32_t x = 0, y = 0, count = 0;
  for (const RouteId id : ids) {
    if (routes.selected_route_id() == id) fragments.set_selected_route_index(fragments.route_start_indices_size());
    fragments.add_route_start_indices(count);
    const auto route = routes.routes().find(id);
    if (route == routes.routes().end()) continue;
    R2Polyline polyline;
    for (const Point& vertex : route->second.geometry.polyline()) {
      polyline.AddPoint(R2::Point(vertex.x, vertex.y));
    }
    std::vector<R2Polyline> pieces;
    clipper.ClipPolyline(polyline, bounds.Box(), &pieces);
    for (const R2Polyline& piece : pieces) {
      fragments.add_fragment_start_indices(count);
      for (int i = 0; i < piece.num_points(); ++i) {
        const Point vertex = maps_prw_geometry::RoundToWorldPoint({piece.point(i).x, piece.point(i).y});
        const int32_t vx = util::Rounded(static_cast<double>(int64_t{vertex.x} - origin.x) * scale);
        const int32_t vy = util::Rounded(static_cast<double>(int64_t{vertex.y} - origin.y) * scale);
        if (i > 0 && vx == x && vy == y) continue;
        fragments.add_dx_meters(vx - x);
        fragments.add_dy_meters(vy - y);
        x = vx;
        y = vy;
        ++count;
      }
    }
  }
}

/// Lower 32 bits, as a signed value.
int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }
int32_t WrappingDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

bool IsFinite(float value) { return std::isfinite(value); }

/// Builds one trace: the events of a window, after the baseline that holds at its start.
class TraceWriter {
 public:
  TraceWriter(const Point& origin, const Bounds& bounds, bool observation_extras_format)
      : origin_(origin),
        bounds_(bounds),
        cursor_(origin, MetersPerWorldUnitAt(origin)),
        extras_format_(observation_extras_format) {}

  void WriteOrigin() {
    const auto latlng = maps_prw_geometry::LatLngFromWorldUnits(origin_);
    auto& descriptor = *trace_.mutable_logged_context()->add_results()->mutable_descriptor();
    descriptor.set_role(location::unified::CURRENT_LOCATION);
    descriptor.set_producer(location::unified::DEVICE_LOCATION);
    descriptor.mutable_latlng()->set_latitude_e7(util::Rounded(latlng.lat * 1e7));
    descriptor.mutable_latlng()->set_longitude_e7(util::Rounded(latlng.lng * 1e7));
  }

  void WriteBaseline(const SnappingTracer::Baseline& baseline) {
    if (!baseline.is_foreground) trace_.add_events()->set_is_foreground(false);
    if (!baseline.is_navigating) trace_.add_events()->set_is_navigating(false);
    if (baseline.travel_mode != 0) trace_.add_events()->set_travel_mode(baseline.travel_mode);
    if (baseline.car_projection) *trace_.add_events()->mutable_car_projection_update() = *baseline.car_projection;
    if (baseline.routes)
      AddRouteFragmentsToSnappingTraceEvent(*trace_.add_events(), *baseline.routes, origin_, bounds_);
    if (baseline.pressure_bias.deviation_e1 != 0) {
      auto& bias = *trace_.add_events()->mutable_pressure_bias();
      bias.set_bias_e1(baseline.pressure_bias.bias_e1);
      bias.set_deviation_e1(baseline.pressure_bias.deviation_e1);
    }
    if (baseline.state_for_replay) WriteHypotheses(*baseline.state_for_replay);
  }

  void WriteWindow(const std::vector<SnappingTracer::StashedEvent>& window, int64_t time_base_ms) {
    const int32_t base = Low32(time_base_ms);
    int32_t previous = 0;
    for (const auto& stashed : window) {
      SnappingTraceEvent event;
      const int32_t since_base = WrappingDifference(Low32(stashed.time_ms), base);
      if (const int32_t delta = WrappingDifference(since_base, previous); delta != 0) event.set_time_delta_ms(delta);
      previous = since_base;
      std::optional<Point> location = LocationOf(stashed.event);
      if (const auto* queued = std::get_if<SnappingTracer::GuidanceQueuedEvent>(&stashed.event)) {
        location = queued->position;
      }
      if (location) cursor_.MoveTo(*location, event);
      if (std::holds_alternative<SnappingTracer::SnapperStateEvent>(stashed.event)) continue;
      std::visit([&](const auto& kind) { Details(kind, stashed, event); }, stashed.event);
      *trace_.add_events() = std::move(event);
    }
  }

  SnappingTrace Take() { return std::move(trace_); }

 private:
  using S = SnappingTracer;

  void WriteHypotheses(const StateForReplay& state) {
    for (const auto& stored : state.on_segment_hypotheses()) {
      auto& event = *trace_.add_events();
      cursor_.MoveTo({stored.point_x(), stored.point_y()}, event);
      auto& hypothesis = *event.mutable_hypothesis();
      hypothesis.set_distance_along_meters_e1(util::Rounded(stored.distance_along_segment() * 10.0));
      hypothesis.set_probability(stored.density_scale());
      hypothesis.set_speed_mps_e1(util::Rounded(stored.speed() * 10.0));
      hypothesis.set_bearing_degrees(util::Rounded(stored.bearing()));
      hypothesis.add_covariance(stored.distance_variance());
      hypothesis.add_covariance(stored.speed_variance());
      hypothesis.add_covariance(stored.distance_speed_covariance());
      hypothesis.set_upper_distance_truncation_e1(util::Rounded(stored.upper_distance_truncation() * 10.0));
      if (stored.lower_distance_truncation() != 0) {
        hypothesis.set_lower_distance_truncation_e1(util::Rounded(stored.lower_distance_truncation() * 10.0));
      }
    }
  }

  /// The source when it differs from the previous raw location's, "unknown" for none.
  std::optional<std::string> ChangedSource(const std::string& source) {
    if (source == last_source_) return std::nullopt;
    last_source_ = source;
    return source.empty() ? std::string("unknown") : source;
  }

  void Details(const S::RawLocationEvent& raw, const S::StashedEvent& stashed, SnappingTraceEvent& event) {
    const auto source = ChangedSource(raw.source);
    if (extras_format_) {
      auto& extras = *event.mutable_observation();
      extras.set_is_raw_location(true);
      if (IsFinite(raw.accuracy_meters)) extras.set_accuracy_meters(util::Rounded(raw.accuracy_meters));
      if (IsFinite(raw.speed_mps)) extras.set_speed_mps_e1(util::Rounded(raw.speed_mps * 10.0));
      if (IsFinite(raw.bearing_degrees)) extras.set_bearing_degrees(util::Rounded(raw.bearing_degrees));
      if (source) extras.set_raw_location_source(*source);
      if (stashed.opened_spontaneously) extras.set_opened_spontaneously(true);
      return;
    }
    auto& out = *event.mutable_raw_location();
    if (source) out.set_source(*source);
    if (IsFinite(raw.accuracy_meters)) out.set_accuracy_meters(raw.accuracy_meters);
    if (IsFinite(raw.speed_mps)) out.set_speed_mps(raw.speed_mps);
    if (IsFinite(raw.bearing_degrees)) out.set_bearing_degrees(raw.bearing_degrees);
    if (stashed.opened_spontaneously) out.set_opened_spontaneously(true);
  }

  void Details(const S::RawLocationTimeoutEvent&, const S::StashedEvent& stashed, SnappingTraceEvent& event) {
    if (extras_format_) {
      auto& extras = *event.mutable_observation();
      extras.set_is_raw_location_timeout(true);
      if (stashed.opened_spontaneously) extras.set_opened_spontaneously(true);
      return;
    }
    auto& out = *event.mutable_raw_location();
    out.set_timeout(true);
    if (stashed.opened_spontaneously) out.set_opened_spontaneously(true);
  }

  void Details(const S::ObservationEvent& observed, const S::StashedEvent&, SnappingTraceEvent& event) {
    const Observation& observation = AsObservation(observed.observation);
    if (!extras_format_) return observation.SetSnaptraceEventDetails(event);
    auto& extras = *event.mutable_observation();
    extras.set_is_non_position_observation(true);
    observation.FillSnaptraceObservationExtras(extras);
  }

  void Details(const S::BleBeaconObservationEvent& beacon, const S::StashedEvent&, SnappingTraceEvent& event) {
    const uint64_t high = absl::Uint128High64(beacon.id);
    const uint64_t low = absl::Uint128Low64(beacon.id);
    if (extras_format_) {
      auto& extras = *event.mutable_observation();
      extras.set_is_non_position_observation(true);
      extras.set_beacon_id_high(static_cast<int64_t>(high));
      extras.set_beacon_id_low(static_cast<int64_t>(low));
      extras.set_beacon_signal_strength(beacon.signal_strength);
      extras.set_beacon_reference_signal_strength(beacon.reference_signal_strength);
      return;
    }
    auto& out = *event.mutable_beacon_observation();
    out.set_beacon_id_high(high);
    out.set_beacon_id_low(low);
    out.set_reference_signal_strength(static_cast<float>(beacon.reference_signal_strength));
    out.set_signal_strength(static_cast<float>(beacon.signal_strength));
  }

  void Details(const S::ProcessedLocationEvent& processed, const S::StashedEvent& stashed, SnappingTraceEvent& event) {
    auto& out = *event.mutable_processed();
    if (IsFinite(processed.accuracy_meters)) out.set_accuracy_meters(util::Rounded(processed.accuracy_meters));
    if (IsFinite(processed.speed_mps)) out.set_speed_mps_e1(util::Rounded(processed.speed_mps * 10.0));
    if (IsFinite(processed.bearing_degrees)) out.set_bearing_degrees(util::Rounded(processed.bearing_degrees));
    if (processed.road_snapping_data_version != -1 && processed.road_snapping_data_version != last_version_) {
      last_version_ = processed.road_snapping_data_version;
      out.set_road_snapping_data_version(static_cast<int32_t>(last_version_));
    }
    if (processed.on_road != last_on_road_) out.set_on_road(last_on_road_ = processed.on_road);
    if (processed.in_tunnel != last_in_tunnel_) out.set_in_tunnel(last_in_tunnel_ = processed.in_tunnel);
    if (processed.jumped_disconnected_segments) out.set_jumped_disconnected_segments(true);
    if (processed.jumped_backwards_and_spun) out.set_jumped_backwards_and_spun(true);
    if (processed.failsafes_generated) out.set_failsafes_generated(true);
    if (stashed.triggered_by_jumped_disconnected_segments) out.set_jumped_disconnected_segments_window(true);
    if (stashed.triggered_by_jumped_backwards_and_spun) out.set_jumped_backwards_and_spun_window(true);
    if (stashed.triggered_by_failsafes_generated) out.set_failsafes_generated_window(true);
    if (stashed.triggered_by_acausal_resolution) out.set_acausal_window(true);
  }

  void Details(const S::SnapperStateEvent&, const S::StashedEvent&, SnappingTraceEvent&) {}

  void Details(const S::PressureBiasEvent& pressure, const S::StashedEvent&, SnappingTraceEvent& event) {
    event.mutable_pressure_bias()->set_bias_e1(pressure.bias.bias_e1);
    event.mutable_pressure_bias()->set_deviation_e1(pressure.bias.deviation_e1);
  }

  void Details(const S::RerouteDueToOffrouteEvent&, const S::StashedEvent& stashed, SnappingTraceEvent& event) {
    auto& out = *event.mutable_reroute_request();
    if (stashed.triggered_by_reroute) out.set_triggered_window(true);
  }

  void Details(const S::RoutesEvent& routes, const S::StashedEvent&, SnappingTraceEvent& event) {
    AddRouteFragmentsToSnappingTraceEvent(event, routes.routes ? *routes.routes : RouteList(), origin_, bounds_);
  }

  void Details(const S::TravelModeChangedEvent& changed, const S::StashedEvent&, SnappingTraceEvent& event) {
    event.set_travel_mode(changed.travel_mode);
  }
  void Details(const S::IsNavigatingUpdateEvent& update, const S::StashedEvent&, SnappingTraceEvent& event) {
    event.set_is_navigating(update.is_navigating);
  }
  void Details(const S::ForegroundnessUpdateEvent& update, const S::StashedEvent&, SnappingTraceEvent& event) {
    event.set_is_foreground(update.is_foreground);
  }
  void Details(const S::CarProjectionStateEvent& projection, const S::StashedEvent&, SnappingTraceEvent& event) {
    *event.mutable_car_projection_update() = projection.state;
  }
  void Details(const S::GuidanceQueuedEvent& queued, const S::StashedEvent&, SnappingTraceEvent& event) {
    *event.mutable_guidance_queued() = queued.extras;
  }
  void Details(const S::GuidanceStartedEvent& started, const S::StashedEvent&, SnappingTraceEvent& event) {
    *event.mutable_guidance_started() = started.started;
  }
  void Details(const S::GuidanceEndedEvent& ended, const S::StashedEvent&, SnappingTraceEvent& event) {
    event.set_guidance_ended(ended.ended);
  }

  SnappingTrace trace_;
  Point origin_;
  const Bounds& bounds_;
  Cursor cursor_;
  bool extras_format_;
  // What the previous events of this trace said, so that an unchanged value is written once.
  std::string last_source_;
  int64_t last_version_ = 0;
  bool last_on_road_ = true;
  bool last_in_tunnel_ = false;
};

}  // namespace

std::optional<SnappingTrace> WriteSnappingTrace(const SnappingTracer::Baseline& baseline,
                                                const std::vector<SnappingTracer::StashedEvent>& window,
                                                bool observation_extras_format) {
  std::optional<Point> origin;
  Bounds bounds;
  for (const SnappingTracer::StashedEvent& stashed : window) {
    if (const auto location = LocationOf(stashed.event)) {
      if (!origin) origin = location;
      bounds.Include(*location);
    }
  }
  if (!origin) return std::nullopt;

  TraceWriter writer(*origin, bounds, observation_extras_format);
  writer.WriteOrigin();
  int64_t time_base_ms = window.front().time_ms;
  if (baseline.state_for_replay) time_base_ms = std::min(time_base_ms, baseline.state_for_replay_time_ms);
  writer.WriteBaseline(baseline);
  writer.WriteWindow(window, time_base_ms);
  return writer.Take();
}

}  // namespace maps_prw_snapping

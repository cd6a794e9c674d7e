#include "navigation/location/tracks/integrator_result_event.h"

#include <cmath>

#include <absl/strings/str_format.h>

#include "map_framework/geometry/point2d.h"
#include "maps/prw/snapping/integrators/integrator_result.h"

std::string TKVDLocationIntegratorResultEvent::generateXML(const maps_prw_snapping::LocationIntegratorResult& result,
                                                           int64_t timeMs) {
  const TKVPoint2D point{result.position.x, result.position.y};
  std::string xml =
      absl::StrFormat(R"(<event time="%d"><expected-location lat="%f" lng="%f" accuracy="%f" tileVer="%d" )", timeMs,
                      point.latitude(), point.longitude(), result.position_standard_deviation, result.snaptile_version);
  if (!std::isnan(result.speed)) {
    absl::StrAppendFormat(&xml, R"( speed="%f" speedAcc="%f")", result.speed, result.speed_standard_deviation);
  }
  if (result.bearing != maps_prw_snapping::MapTrackingResult::kNoBearing) {
    absl::StrAppendFormat(&xml, R"( bearing="%f" bearingAcc="%f")", result.bearing, result.bearing_standard_deviation);
  }
  if (!std::isnan(result.altitude)) {
    absl::StrAppendFormat(&xml, R"( altitude="%f" vertAcc="%f")", result.altitude, result.altitude_standard_deviation);
  }
  if (result.on_road) xml += R"( onRoad="true")";
  if (result.awaiting_motion) xml += R"( sc="true")";
  if (result.regenerated_while_on_road) xml += R"( failsafes="true")";
  if (!result.segment.IsNull() && result.segment->GetTunnelness(0) == maps_prw_snapping::Tunnelness::kTunnel) {
    xml += R"( inTunnel="true")";
  }
  return xml + "/></event>\n";
}

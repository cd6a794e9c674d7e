#include "navigation/location/tracks/track_events.h"

#include <absl/strings/escaping.h>
#include <absl/strings/str_format.h>
#include <absl/strings/str_replace.h>

#include "platform/foundation/random.h"
#include "util/string_view.h"

namespace {

constexpr double kMadeUpHeadingAccuracy = 0.2;
constexpr double kJitterSpanDegrees = 0.0003;
constexpr int kJitterSteps = 65535;

double Jitter() {
  return (static_cast<double>(foundation::RandomUInt64() % kJitterSteps) / kJitterSteps - 0.5) * kJitterSpanDegrees;
}

CLLocation Altered(CLLocation location, const TKVDTrackEventDispatchParams& params) {
  if (params.jitter) {
    location.coordinate.latitude += Jitter();
    location.coordinate.longitude += Jitter();
  }
  location.horizontalAccuracy = params.horizontalAccuracyOr(location.horizontalAccuracy);
  if (location.speed >= 0) location.speed *= params.speedMultiplier;
  if (params.overrideTimestamp > 0) location.timestamp = TKVNSDateFromTimeMs(params.overrideTimestamp);
  return location;
}

std::string Attribute(std::string_view name, std::string_view value) {
  const std::string escaped = absl::StrReplaceAll(util::ToAbsl(value), {{"&", "&amp;"},
                                                                        {"<", "&lt;"},
                                                                        {">", "&gt;"},
                                                                        {"\"", "&quot;"},
                                                                        {"\n", "&#10;"},
                                                                        {"\r", "&#13;"},
                                                                        {"\t", "&#9;"}});
  return absl::StrFormat(R"( %s="%s")", util::ToAbsl(name), escaped);
}

}  // namespace

CLHeading TKVDTrackHeadingMake(double degrees, absl::Time timestamp) {
  return {.magneticHeading = degrees,
          .trueHeading = degrees,
          .headingAccuracy = kMadeUpHeadingAccuracy,
          .timestamp = timestamp};
}

std::string TKVDTrackEvent::XML() const { return absl::StrFormat(R"(<event time="%d"/>)", timestamp_); }

std::string TKVDLocationTrackEvent::generateXML(const std::vector<CLLocation>& locations, int64_t timestamp) {
  std::string xml = absl::StrFormat("<event time=\"%d\">\n", timestamp);
  for (const CLLocation& fix : locations) {
    absl::StrAppendFormat(&xml,
                          R"(  <location time="%d" lat="%f" lng="%f" accuracy="%f" altitude="%f" vertAcc="%f")"
                          R"( bearing="%f" bearingAcc="%f" speed="%f" speedAcc="%f" provider="coreloc" />)"
                          "\n",
                          TKVTimeMsFromNSDate(fix.timestamp), fix.coordinate.latitude, fix.coordinate.longitude,
                          fix.horizontalAccuracy, fix.altitude, fix.verticalAccuracy, fix.course, fix.courseAccuracy,
                          fix.speed, fix.speedAccuracy);
  }
  return xml + "</event>\n";
}

TKVDLocation::Ptr TKVDLocationTrackEvent::location() const {
  if (locations_.empty()) return nullptr;
  const CLLocation& fix = locations_.back();
  return TKVDLocation::locationFromCLLocation(
      fix, TKVTimeMsFromNSDate(fix.timestamp - absl::Milliseconds(monotonicOffset_)));
}

std::optional<CLLocation> TKVDLocationTrackEvent::lastLocation() const {
  return locations_.empty() ? std::nullopt : std::optional(locations_.back());
}

void TKVDLocationTrackEvent::dispatchFrom(const TKVDLocationManager& manager, TKVDLocationManagerDelegate& delegate,
                                          const TKVDTrackEventDispatchParams& params) const {
  std::vector<CLLocation> altered;
  for (const CLLocation& location : locations_) altered.push_back(Altered(location, params));
  delegate.managerDidUpdateLocations(manager, altered);
}

std::string TKVDTrackHeadingDescription(const CLHeading& heading) {
  return absl::StrFormat(R"(<heading magnetic="%f" true="%f" accuracy="%f" x="%f" y="%f" z="%f" time="%d"/>)",
                         heading.magneticHeading, heading.trueHeading, heading.headingAccuracy, heading.x, heading.y,
                         heading.z, absl::ToUnixMillis(heading.timestamp));
}

std::string TKVDHeadingTrackEvent::generateXML(const CLHeading& heading, int64_t timestamp) {
  return absl::StrFormat(
      R"(<event time="%d"><heading magnetic="%f" true="%f" accuracy="%f" x="%f" y="%f" z="%f" time="%d"/></event>)"
      "\n",
      timestamp, heading.magneticHeading, heading.trueHeading, heading.headingAccuracy, heading.x, heading.y, heading.z,
      TKVTimeMsFromNSDate(heading.timestamp));
}

std::string TKVDErrorTrackEvent::generateXML(const foundation::Error& error, int64_t timestamp) {
  return absl::StrFormat("<event time=\"%d\"><error%s code=\"%d\"/></event>\n", timestamp,
                         Attribute("domain", error.domain), error.code);
}

std::string TKVDLoggedProtoTrackEvent::generateXML(std::string_view messageName,
                                                   const std::optional<std::string>& serializedProto,
                                                   const std::optional<std::string>& protoMissingReason,
                                                   int64_t eventTimeMs) {
  std::string attributes = Attribute("messageName", messageName);
  if (serializedProto) attributes += Attribute("encoded", absl::WebSafeBase64Escape(*serializedProto));
  if (protoMissingReason) attributes += Attribute("protoMissingReason", *protoMissingReason);
  return absl::StrFormat("<event time=\"%d\"><logged-proto%s/></event>\n", eventTimeMs, attributes);
}

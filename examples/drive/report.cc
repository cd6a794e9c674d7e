#include "report.h"

#include <cmath>
#include <iostream>

#include <absl/strings/str_format.h>
#include <nlohmann/json.hpp>

#include "platform/dispatch/clock.h"

namespace drive {

struct Report::Event {
  const char* name;
  nlohmann::ordered_json fields;
  std::string text;
};

void Report::setTime(double seconds) {
  clockAtStart_ = dispatch::Now();
  secondsAtStart_ = seconds;
}

void Report::location(const CLLocation& location) const {
  const auto [latitude, longitude] = location.coordinate;
  if (json_) {
    print({"location", {{"lat", latitude}, {"lon", longitude}, {"bearing", location.course}}, ""});
  } else if (textShowsLocations_) {
    print({"location",
           {},
           absl::StrFormat("%.6f, %.6f%s", latitude, longitude,
                           location.course < 0 ? "" : absl::StrFormat("  %3.0f°", location.course))});
  }
}

void Report::route(double meters, double seconds) const {
  print({"route",
         {{"meters", meters}, {"seconds", seconds}},
         absl::StrFormat("%.1f km, %.0f min", meters / 1000, std::ceil(seconds / 60))});
}

void Report::step(const std::string& text) const { print({"step", {{"text", text}}, text}); }

void Report::speech(const std::string& text) const { print({"speech", {{"text", text}}, "“" + text + "”"}); }

void Report::reroute() const { print({"reroute", {}, "Off the route; looking for a new one"}); }

void Report::arrival() const { print({"arrival", {}, "Arrived"}); }

void Report::print(Event event) const {
  const double elapsed = absl::ToDoubleSeconds(dispatch::Now() - clockAtStart_);
  if (json_) {
    nlohmann::ordered_json line = {{"event", event.name},
                                   {"time", std::round((secondsAtStart_ + elapsed) * 1000) / 1000}};
    if (!event.fields.is_null()) line.update(event.fields);
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    const double seconds = std::floor(elapsed);
    std::cout << absl::StreamFormat("%3.0f:%02.0f  %-8s %s\n", std::floor(seconds / 60), std::fmod(seconds, 60),
                                    event.name, event.text);
  }
  if (!dispatch::IsTimeStepped()) std::cout.flush();
}

}  // namespace drive

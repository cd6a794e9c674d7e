#pragma once

#include <string>
#include <string_view>

#include <absl/time/time.h>

#include "platform/location/location.h"

namespace drive {

/// Prints what happens on standard output: as text for people, or as one JSON object a line.
class Report {
 public:
  /// The text leaves locations out unless `textShowsLocations`.
  Report(bool json, bool textShowsLocations) : json_(json), textShowsLocations_(textShowsLocations) {}

  /// Makes this moment of the process clock read as `seconds`.
  void setTime(double seconds);

  void location(const CLLocation& location) const;
  void route(double meters, double seconds) const;
  void step(const std::string& text) const;
  void speech(const std::string& text) const;
  void reroute() const;
  void arrival() const;

 private:
  struct Event;
  void print(Event event) const;

  const bool json_;
  const bool textShowsLocations_;
  absl::Time clockAtStart_;
  double secondsAtStart_ = 0;
};

}  // namespace drive

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "local_service/local_service.h"
#include "local_service/maps/drawing.h"
#include "navigation/api/vorbel_navigation.h"
#include "support/platform/test_platform.h"

/// The whole library on a drawn map, driven through its public interface with one fix a second. A character of the
/// drawing is 50 m.
///
///     Drive drive("A----B----C", {{"ABC", "High Street"}});
///     drive.navigate("A", "C");
///     drive.follow("ABC");
///     EXPECT_TRUE(drive.arrived());
class Drive {
 public:
  /// `corner` places the drawing's north-western corner on the earth.
  Drive(std::string_view drawing, const std::vector<local_service::DrawnWay>& ways,
        TKVNavigationTravelMode mode = TKVNavigationTravelMode::kDriving, std::string snappingParameters = {},
        TKVCoordinate corner = {47.37, 8.52});
  ~Drive();

  /// Stands at the node `from` and starts guidance to each node of `to` in turn. The status is the answer that came
  /// within a second, or kInternalError.
  TKVRouteStatus navigate(std::string_view from, std::string_view to);
  /// Travels straight from node to node.
  void follow(std::string_view nodes) { travel(nodes, /*withFixes=*/true); }
  void followWithoutFixes(std::string_view nodes) { travel(nodes, /*withFixes=*/false); }

  double metersPerSecond = 12;
  /// How far north of the truth the receiver puts each fix.
  double errorMetersNorth = 0;
  std::function<void(const TKVNavigationNavInfo&)> onNavInfo;
  /// What the receiver reports for the true fix numbered `index` (from 0, the fix that `navigate` stands at); by
  /// default the fix itself.
  std::function<std::vector<CLLocation>(const CLLocation& truth, int index)> receiver;

  bool arrived() const { return arrivals_ > 0 && arrivals_ == destinationCount_; }
  int arrivals() const { return arrivals_; }
  int reroutes() const { return reroutes_; }
  // Each of these lists what happened, in order and without immediate repeats.
  const std::vector<std::string>& roadNames() const { return roadNames_; }
  const std::vector<std::string>& steps() const { return steps_; }
  const std::vector<std::string>& speech() const { return speech_; }
  /// From the last location that the library reported.
  double metersTo(char node) const;
  TKVCoordinate at(char node) const { return drawing_.at(node); }
  /// For each second travelled with fixes, how far the location that the library last reported was from the truth.
  const std::vector<double>& metersOffTruth() const { return metersOffTruth_; }
  /// Reported locations with a coordinate off the earth or a course, speed or accuracy that is not a number.
  int malformedLocations() const { return malformedLocations_; }

  local_service::LocalService& service() const { return *service_; }
  const std::shared_ptr<TKVNavigationSession>& session() const { return session_; }
  TKVNavigator& navigator() const { return *session_->navigator(); }

 private:
  class Recorder;

  void travel(std::string_view nodes, bool withFixes);
  /// Returns the true fix.
  CLLocation reportFix(TKVCoordinate position, double course, double speed);

  TestPlatform platform_;
  const local_service::Drawing drawing_;
  const std::shared_ptr<local_service::LocalService> service_;
  const std::shared_ptr<Recorder> recorder_;
  std::shared_ptr<TKVNavigationSession> session_;

  int destinationCount_ = 0;
  int arrivals_ = 0;
  int reroutes_ = 0;
  int fixes_ = 0;
  int malformedLocations_ = 0;
  std::vector<double> metersOffTruth_;
  std::vector<std::string> roadNames_;
  std::vector<std::string> steps_;
  std::vector<std::string> speech_;
  CLLocation lastLocation_;
};
